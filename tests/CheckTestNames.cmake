# Every test CTest lists has a short name that reads the same in every build:
# no printed parameter ("GetParam() = ...", a struct's bytes "<20-6C ...>"), no
# blanks, no bare index where a parameterized suite lacks its name generator.
execute_process(COMMAND ${CTEST} -N --test-dir "${BUILD}" RESULT_VARIABLE status
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status}):\n${errors}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" tests "${listing}")
list(LENGTH tests count)
if(count LESS 100)
  message(FATAL_ERROR "ctest -N listed only ${count} tests:\n${listing}")
endif()
set(bad "")
foreach(test IN LISTS tests)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${test}")
  if(name MATCHES "GetParam|TypeParam|<[0-9A-F][0-9A-F]-|[ \t]|/[0-9]+$")
    string(APPEND bad "  ${name}\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "tests whose names are not short and readable:\n${bad}")
endif()
