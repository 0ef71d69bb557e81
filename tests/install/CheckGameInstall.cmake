# Installs BUILD into WORK/prefix with a plain `cmake --install`, then runs the
# installed game from WORK/elsewhere, a folder that has nothing of the game.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
set(elsewhere "${WORK}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")

# run(<what> <expected status> <command...>): output and errors in run_out and run_err.
function(run what expected)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: expected status ${expected}, got ${status}:\n${output}${errors}")
  endif()
  set(run_out "${output}" PARENT_SCOPE)
  set(run_err "${errors}" PARENT_SCOPE)
endfunction()

run("the install" 0 ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}")

# The game and the package alike: a plain install leaves out no component.
foreach(file
    bin/quellbank
    share/quellbank/content/scene.json
    share/applications/quellbank.desktop
    share/icons/hicolor/256x256/apps/quellbank.png
    include/quellbank/ecs/World.h
    lib/cmake/Quellbank/QuellbankConfig.cmake)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

# The entry starts the installed program by name and shows the installed icon.
file(STRINGS "${prefix}/share/applications/quellbank.desktop" entry)
list(GET entry 0 group)
foreach(wanted "Type=Application" "Name=Quellbank" "Exec=quellbank" "Icon=quellbank")
  if(NOT group STREQUAL "[Desktop Entry]" OR NOT wanted IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks \"${wanted}\" in [Desktop Entry]:\n${entry}")
  endif()
endforeach()
# A PNG whose header says 256 x 256, the size of the folder it is in.
file(READ "${prefix}/share/icons/hicolor/256x256/apps/quellbank.png" icon HEX LIMIT 24)
if(NOT icon STREQUAL "89504e470d0a1a0a0000000d494844520000010000000100")
  message(FATAL_ERROR "the icon is no 256 x 256 PNG: ${icon}")
endif()

run("--version" 0 "${prefix}/bin/quellbank" --version)
if(NOT run_out STREQUAL "quellbank ${VERSION}\n")
  message(FATAL_ERROR "--version printed \"${run_out}\", not \"quellbank ${VERSION}\"")
endif()

run("the installed game" 0 "${prefix}/bin/quellbank" --headless --frames 10 --level 2
    --press-start --report report.json)
file(READ "${elsewhere}/report.json" report)
string(JSON frames GET "${report}" frames)
string(JSON level GET "${report}" currentLevel)
if(NOT frames EQUAL 10 OR NOT level EQUAL 2)
  message(FATAL_ERROR "the installed game ran ${frames} frames of level ${level}:\n${report}")
endif()

# Without a display the installed game suggests itself by the name it is
# installed under, first thing on the terminal.
run("the installed game without a display" 1 ${CMAKE_COMMAND} -E env --unset=DISPLAY
    --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
    "${prefix}/bin/quellbank" --prefs "${WORK}/prefs.json" --frames 1)
if(NOT run_err MATCHES "^quellbank: no display was found[^\n]*`quellbank --headless --frames N`")
  message(FATAL_ERROR "the installed game without a display said:\n${run_err}")
endif()

# The content it ran was the installed one, found from where the executable
# really is: started through a link in another folder, it loads the installed
# scene, now broken, rather than the source tree's.
file(WRITE "${prefix}/share/quellbank/content/scene.json" "{")
file(CREATE_LINK "${prefix}/bin/quellbank" "${elsewhere}/quellbank" SYMBOLIC)
run("the game with broken installed content" 1 "${elsewhere}/quellbank" --headless --frames 1)
# The executable's own path has every link resolved, the prefix's too.
file(REAL_PATH "${prefix}" real_prefix)
string(FIND "${run_err}" "${real_prefix}/share/quellbank/content" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the failed run does not name the installed content:\n${run_err}")
endif()
