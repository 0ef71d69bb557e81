# Installs the package of BUILD into WORK/prefix, then configures, builds and
# runs the outside project in WORK against that prefix alone.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
endfunction()

run("the install" ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
    --component Quellbank_Development)

# Headers keep the folder paths the sources include them by; the renderer is
# not part of the package, and neither is the game.
foreach(header ecs/World.h engine/core/Runtime.h bridge/SceneBridge.h bridge/PhysicsBridge.h)
  if(NOT EXISTS "${prefix}/include/quellbank/${header}")
    message(FATAL_ERROR "the install has no include/quellbank/${header}")
  endif()
endforeach()
foreach(absent include/quellbank/engine/render include/quellbank/game bin share)
  if(EXISTS "${prefix}/${absent}")
    message(FATAL_ERROR "the package installs ${absent}, which is not part of it")
  endif()
endforeach()
file(GLOB_RECURSE package_files "${prefix}/*.cmake")
foreach(file IN LISTS package_files)
  file(READ "${file}" text)
  string(FIND "${text}" "${SOURCE}/" leak)
  if(NOT leak EQUAL -1)
    message(FATAL_ERROR "${file} names the source tree ${SOURCE}")
  endif()
endforeach()

file(COPY "${OUTSIDE}/CMakeLists.txt" "${SOURCE}/examples/ecs-basics.cpp"
     "${SOURCE}/examples/bridge-triggers.cpp" DESTINATION "${WORK}/src")
run("configuring the outside project" ${CMAKE_COMMAND} -S "${WORK}/src" -B "${WORK}/build"
    -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS "${WORK}/build/CMakeCache.txt" found REGEX "^Quellbank_DIR:")
string(FIND "${found}" "Quellbank_DIR:PATH=${prefix}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the outside project found another package: ${found}")
endif()
run("building the outside project" ${CMAKE_COMMAND} --build "${WORK}/build" --parallel 2)

foreach(program ecs-basics bridge-triggers)
  run("${program} from the outside project" ${CMAKE_COMMAND}
      "-DPROGRAM=${WORK}/build/${program}"
      "-DEXPECTED=${SOURCE}/examples/expected/${program}.txt"
      -P "${SOURCE}/examples/CheckOutput.cmake")
endforeach()
