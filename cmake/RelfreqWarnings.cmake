# Our own targets treat every warning as an error; third-party headers come in as system includes.
function(relfreq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
