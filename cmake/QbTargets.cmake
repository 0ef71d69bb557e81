# House defaults for our own targets: warnings in our code only; third-party
# headers come in as system includes through their imported targets.

# Warnings are errors only where we ask for them (scripts/test, which CI runs):
# any other build, whatever its compiler and standard library, still succeeds
# and shows its warnings.
option(QB_WERROR "Treat warnings in our own code as errors" OFF)

function(qb_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # In optimised builds GCC 12 warns inside libstdc++'s own comparison of
    # two vectors of bytes (a std::set<std::vector<unsigned char>> in the
    # renderer's tests) that memcmp's bound exceeds any object's size: a range
    # it makes up after inlining, which no call can reach. There it stays a
    # warning; a Debug build, scripts/test's, never inlines that far.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE
        $<$<NOT:$<CONFIG:Debug>>:-Wno-error=stringop-overread>)
    endif()
  endif()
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
  # A parameterized case is named by its suite's name generator. CTest's
  # "pretty values" would glue the printed parameter onto that name instead:
  # a struct prints as its bytes, pointers and padding included, so the name
  # would change from one build to the next.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "${T_ENV}")
endfunction()
