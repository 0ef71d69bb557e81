# Runs the built quellbank for ten headless frames and checks its report.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${QUELLBANK}" --headless --frames 10 --content "${CONTENT}"
          --prefs "${WORK}/prefs.json" --report "${WORK}/report.json"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "quellbank exited with ${status}:\n${output}${errors}")
endif()
file(READ "${WORK}/report.json" report)

function(expect key expected)
  string(JSON actual ERROR_VARIABLE problem GET "${report}" ${key})
  if(problem)
    message(FATAL_ERROR "the report has no ${key}: ${problem}\n${report}")
  endif()
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "report ${key} is ${actual}, expected ${expected}\n${report}")
  endif()
endfunction()
function(expect_type key type)
  string(JSON actual ERROR_VARIABLE problem TYPE "${report}" ${key})
  if(problem OR NOT actual STREQUAL type)
    message(FATAL_ERROR "report ${key} should be a JSON ${type}\n${report}")
  endif()
endfunction()

expect(frames 10)
expect(seed 1)
expect_type(notifications ARRAY)
expect_type(preferences OBJECT)
expect_type(sceneObjects NUMBER)
string(JSON objects GET "${report}" sceneObjects)
if(objects LESS 1)
  message(FATAL_ERROR "the shipped scene has no objects in the report\n${report}")
endif()
