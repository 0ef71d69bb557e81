# Several pictures in one run of the real quellbank equal single pictures of
# the same frames, and the report lists each with its widgets.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(
    COMMAND "${QUELLBANK}" --content "${CONTENT}" --level 2 --press-start --autopilot ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quellbank ${ARGN} exited with ${status}:\n${output}${errors}")
  endif()
endfunction()

run(--screenshot "${WORK}/many" --at 90,3 --report "${WORK}/many.json")
run(--screenshot "${WORK}/single-3.png" --frames 3)
run(--screenshot "${WORK}/single-90.png" --frames 90)

foreach(frame 3 90)
  string(LENGTH "0000${frame}" length)
  math(EXPR from "${length} - 5")
  string(SUBSTRING "0000${frame}" ${from} 5 padded)
  set(many "${WORK}/many/frame-${padded}.png")
  if(NOT EXISTS "${many}")
    message(FATAL_ERROR "no picture of frame ${frame} in ${WORK}/many")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${many}" "${WORK}/single-${frame}.png"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "the picture of frame ${frame} differs from a single picture of it")
  endif()
endforeach()

file(READ "${WORK}/many.json" report)
string(JSON count LENGTH "${report}" screenshots)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the report lists ${count} pictures, not 2:\n${report}")
endif()
foreach(index 0 1)
  string(JSON frame GET "${report}" screenshots ${index} frame)
  string(JSON widgets LENGTH "${report}" screenshots ${index} ui)
  if(widgets LESS 1)
    message(FATAL_ERROR "picture ${index} (frame ${frame}) lists no widgets:\n${report}")
  endif()
endforeach()
string(JSON first GET "${report}" screenshots 0 frame)
if(NOT first EQUAL 3)
  message(FATAL_ERROR "the pictures are not listed in frame order:\n${report}")
endif()
