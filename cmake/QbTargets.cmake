# House defaults for our own targets: warnings are errors in our code only;
# third-party headers come in as system includes through their imported targets.

function(qb_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports std::string concatenation as overlapping memcpy at -O2 and
  # above (GCC bug 105329); the warning says nothing true about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# qb_library(<name> <folder-relative sources...>): one library per layer.
function(qb_library name)
  add_library(${name} ${ARGN})
  add_library(qb::${name} ALIAS ${name})
  get_target_property(kind ${name} TYPE)
  # Headers are included by their folder ("ecs/World.h"); an installed library
  # gets its include folder from qb_install_library instead.
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  else()
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    qb_defaults(${name})
  endif()
endfunction()

# qb_test(<name> SOURCES ... LIBS ...): a GoogleTest suite registered with CTest.
function(qb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  qb_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${T_ENV}")
endfunction()
