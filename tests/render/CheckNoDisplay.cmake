# With no display, SDL's fallback drivers show nothing: quellbank refuses to
# open an invisible window and says so in one line that points to a headless
# run, as the first thing on the terminal: nothing that SDL or the libraries
# it tries print comes before it. A video driver that does not exist fails the
# same way, for pictures too.
function(expect_refusal)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  # Semicolons would split the lines of a CMake list.
  string(REPLACE ";" "," flat "${errors}")
  string(REGEX MATCHALL "quellbank:[^\n]*\n" lines "${flat}")
  list(LENGTH lines count)
  # The game runs from its build tree, where scripts/play starts it.
  if(NOT status EQUAL 1 OR NOT count EQUAL 1
     OR NOT errors MATCHES "^quellbank: no display was found[^\n]*`scripts/play --headless --frames N`")
    message(FATAL_ERROR "expected one line about the missing display, first, got status "
                        "${status}:\n${errors}")
  endif()
endfunction()

expect_refusal("${QUELLBANK}" --content "${CONTENT}" --frames 1)
# The shipped scene logs as it loads; the refusal still comes before it.
expect_refusal("${QUELLBANK}" --content "${GAME_CONTENT}" --frames 1)
expect_refusal(${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=no-such-driver
  "${QUELLBANK}" --content "${CONTENT}" --screenshot picture.png --frames 1)
