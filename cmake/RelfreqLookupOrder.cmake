# relfreq_lookup_order(<interface target>): names first, among a program's libraries, those that define the
# symbols the dynamic linker looks up most at start.
#
# Qt's libraries are linked with -z now, so the dynamic linker resolves all of their symbols
# before main (about 11 000 lookups for our window). Each lookup walks the program's libraries
# in breadth-first order from the program itself until one defines the symbol, so a definition
# in Qt Core, the C++ runtime or the C library, found far down that walk, costs the most. Naming
# the busiest definers first cut start-up by 3.7 M instructions (a fifth of the dynamic linker's
# work). Every symbol still has one definition for the whole process; only the choice among
# identical copies moves (checked with LD_DEBUG=bindings): template statics that several Qt
# libraries instantiate now all bind to Qt Core's copy instead of Qt Widgets', and modf and
# frexp to the C library's instead of libm's, which glibc exports from both.
#
# The libraries are found through the dependencies Qt's own libraries name, so the versions are
# whatever the system has; any that is missing is left out, and the program links as it would.
function(relfreq_lookup_order target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_OBJDUMP OR RELFREQ_SANITIZE)
    return()
  endif()
  get_target_property(widgets Qt6::Widgets LOCATION)
  get_filename_component(libdir "${widgets}" DIRECTORY)

  # Every library Qt Widgets loads, by the name the dynamic linker knows it by.
  set(pending "${widgets}")
  set(seen "")
  set(found "")
  while(pending)
    list(POP_FRONT pending library)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}" OUTPUT_VARIABLE headers
                    ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      continue()
    endif()
    string(REGEX MATCHALL "NEEDED +[^\n ]+" needed "${headers}")
    foreach(entry IN LISTS needed)
      string(REGEX REPLACE "NEEDED +" "" name "${entry}")
      if(name IN_LIST seen OR NOT EXISTS "${libdir}/${name}")
        continue()
      endif()
      list(APPEND seen "${name}")
      list(APPEND found "${libdir}/${name}")
      list(APPEND pending "${libdir}/${name}")
    endforeach()
  endwhile()

  # Most-looked-up definers first (counted with LD_DEBUG=bindings on our window).
  set(order "")
  foreach(prefix libQt6Core libQt6Gui libstdc\\+\\+ libc libicuuc libdbus-1 libQt6DBus libsystemd
                 libharfbuzz libX11 libpng16 libfreetype)
    foreach(path IN LISTS found)
      get_filename_component(name "${path}" NAME)
      if(name MATCHES "^${prefix}\\.so\\.[0-9]+$")
        list(APPEND order "${path}")
      endif()
    endforeach()
  endforeach()
  if(order)
    target_link_options(${target} INTERFACE "LINKER:--push-state,--no-as-needed" ${order}
                        "LINKER:--pop-state")
  endif()
endfunction()
