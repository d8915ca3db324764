# Our own targets ask for every common warning; third-party headers come in as system includes.
# Whether a warning fails the build is CMAKE_COMPILE_WARNING_AS_ERROR, which the presets (and so
# CI and scripts/test.sh) turn on; another compiler, or a packager building without the presets,
# still gets a build.
function(relfreq_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
    target_compile_options(${target} PRIVATE /W4)
  endif()
endfunction()
