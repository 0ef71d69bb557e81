# One platform set of the shipped game, drawn by the real quellbank offscreen:
# before start (the start button showing) and 60 frames after start (the level
# label showing).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${QUELLBANK}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
foreach(option --level --press-start)
  string(FIND "${help}" "${option}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR
      "quellbank does not accept ${option} yet, so platform set ${LEVEL} cannot be shown "
      "before and after start (the game's host options are still to come)")
  endif()
endforeach()

function(draw name)
  execute_process(
    COMMAND "${QUELLBANK}" --content "${CONTENT}" --level ${LEVEL} ${ARGN}
            --screenshot "${WORK}/${name}.png" --report "${WORK}/${name}.json"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quellbank (${name}, level ${LEVEL}) exited with ${status}:\n"
                        "${output}${errors}")
  endif()
endfunction()

function(check name)
  execute_process(
    COMMAND "${CHECK}" --image "${WORK}/${name}.png" --report "${WORK}/${name}.json"
            --size 540x960 --varied ${ARGN}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "platform set ${LEVEL}, ${name}:\n${errors}")
  endif()
endfunction()

draw(before --frames 1)
check(before --button "${START_BUTTON}")
# The press lands in the first frame; 60 more follow it.
draw(after --press-start --frames 61)
check(after --text "${LEVEL_LABEL}")
