# The shipped content with one scene script broken: the application root has
# lost its reference to the gameplay root, so it throws as the scene loads and
# the game never starts. The run goes on, and must still fail with exit status
# 1 after writing its report (and, for MODE picture, its picture).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}/content")
file(READ "${WORK}/content/scene.json" scene)

string(JSON count LENGTH "${scene}" objects)
math(EXPR last "${count} - 1")
set(broken "")
foreach(object RANGE ${last})
  string(JSON type ERROR_VARIABLE none GET "${scene}" objects ${object} components 0 type)
  if(type STREQUAL "Quellbank.ApplicationRoot")
    string(JSON scene SET "${scene}" objects ${object} components 0 fields gameplayRoot null)
    set(broken ${object})
  endif()
endforeach()
if(broken STREQUAL "")
  message(FATAL_ERROR "the shipped scene has no Quellbank.ApplicationRoot to break")
endif()
file(WRITE "${WORK}/content/scene.json" "${scene}")

set(run "${QUELLBANK}" --content "${WORK}/content" --prefs "${WORK}/prefs.json"
        --report "${WORK}/report.json")
if(MODE STREQUAL "headless")
  list(APPEND run --headless --frames 10)
else()
  list(APPEND run --screenshot "${WORK}/shots" --at 3,10)
endif()
execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "quellbank exited with ${status}, not 1:\n${output}${errors}")
endif()
if(NOT errors MATCHES "ApplicationRoot[^\n]*failed in OnCreate" OR
   NOT errors MATCHES "quellbank: the run logged 1 error\n")
  message(FATAL_ERROR "the script's error and the count should be on standard error:\n"
                      "${errors}")
endif()

file(READ "${WORK}/report.json" report)
# The whole report, of a game that never started.
foreach(key_value "errors;1" "frames;10" "crowd;current;0" "notifications;[]")
  list(POP_BACK key_value expected)
  string(JSON actual ERROR_VARIABLE problem GET "${report}" ${key_value})
  if(problem OR NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "report ${key_value} is ${actual} (${problem}), expected ${expected}\n"
                        "${report}")
  endif()
endforeach()
if(MODE STREQUAL "picture")
  string(JSON pictures LENGTH "${report}" screenshots)
  if(NOT pictures EQUAL 2 OR NOT EXISTS "${WORK}/shots/frame-00003.png" OR
     NOT EXISTS "${WORK}/shots/frame-00010.png")
    message(FATAL_ERROR "both pictures should be written and reported:\n${report}")
  endif()
endif()
