# Applied globally so that every target, tests included, shares one runtime.
if(RELFREQ_SANITIZE)
  set(_relfreq_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_relfreq_san})
  add_link_options(${_relfreq_san})
endif()
