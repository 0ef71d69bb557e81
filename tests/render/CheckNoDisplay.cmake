# With no display, SDL's fallback drivers show nothing: quellbank refuses to
# open an invisible window and says so in one line that points to --headless.
# A video driver that does not exist fails the same way, for pictures too.
function(expect_refusal)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  # Semicolons would split the lines of a CMake list.
  string(REPLACE ";" "," flat "${errors}")
  string(REGEX MATCHALL "quellbank:[^\n]*\n" lines "${flat}")
  list(LENGTH lines count)
  if(NOT status EQUAL 1 OR NOT count EQUAL 1 OR NOT errors MATCHES "no display"
     OR NOT errors MATCHES "--headless")
    message(FATAL_ERROR "expected one line about the missing display, got status ${status}:\n"
                        "${errors}")
  endif()
endfunction()

expect_refusal("${QUELLBANK}" --content "${CONTENT}" --frames 1)
expect_refusal(${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=no-such-driver
  "${QUELLBANK}" --content "${CONTENT}" --screenshot picture.png --frames 1)
