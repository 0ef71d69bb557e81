# Draws the fixture course with the real quellbank offscreen and checks the
# picture, then draws it again to see that the same options give the same one.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(draw name frames)
  execute_process(
    COMMAND "${QUELLBANK}" --content "${CONTENT}" --screenshot "${WORK}/${name}.png"
            --frames ${frames} --report "${WORK}/${name}.json"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quellbank --screenshot exited with ${status}:\n${output}${errors}")
  endif()
endfunction()

draw(first 30)
execute_process(
  COMMAND "${CHECK}" --image "${WORK}/first.png" --report "${WORK}/first.json" --size 540x960
          --button StartGameButton --text LevelNumberLabel --varied
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture's picture fails its checks:\n${errors}")
endif()

draw(again 30)
file(SHA256 "${WORK}/first.png" first)
file(SHA256 "${WORK}/again.png" again)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the same options drew two different pictures")
endif()
draw(later 31)
file(SHA256 "${WORK}/later.png" later)
if(first STREQUAL later)
  message(FATAL_ERROR "frames 30 and 31 of a running crowd drew the same picture")
endif()
