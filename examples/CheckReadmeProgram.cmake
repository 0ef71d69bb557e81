# The first ```cpp block of README must be the text of EXAMPLE, unchanged.
file(READ "${README}" readme)
file(READ "${EXAMPLE}" example)
string(FIND "${readme}" "```cpp\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no ```cpp block")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "\n```" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${README}: the first ```cpp block does not end")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${rest}" 0 ${end} block)
if(NOT block STREQUAL example)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/readme-block.cpp" "${block}")
  execute_process(COMMAND diff -u "${EXAMPLE}" "${CMAKE_CURRENT_BINARY_DIR}/readme-block.cpp"
    OUTPUT_VARIABLE difference)
  message(FATAL_ERROR
    "the first program of ${README} differs from ${EXAMPLE}; copy the file into the "
    "README:\n${difference}")
endif()
