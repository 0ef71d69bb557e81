# The reusable libraries as the CMake package "Quellbank": static libraries,
# their headers under include/quellbank/ with the folder paths our sources use
# ("ecs/World.h"), and QuellbankConfig.cmake with the targets Quellbank::<name>.
#
#   find_package(Quellbank REQUIRED)
#   target_link_libraries(mygame PRIVATE Quellbank::bridge)
#
# Everything here installs as the component Quellbank_Development, so
# `cmake --install <build> --component Quellbank_Development` installs the
# package alone, without the game and its content. The game is the component
# Quellbank_Runtime (qb_install_game); a plain `cmake --install` installs both.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QB_INSTALL_COMPONENT Quellbank_Development)
set(QB_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quellbank)
set(QB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quellbank)

# qb_install_library(<target>): installs a library made by qb_library, with the
# headers of the folder that declares it (not of its subfolders), and exports
# it as Quellbank::<target>. Call it from the library's own CMakeLists.txt.
function(qb_install_library target)
  add_library(Quellbank::${target} ALIAS ${target})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    # A target that only gathers others (engine: all its modules).
    install(TARGETS ${target} EXPORT QuellbankTargets COMPONENT ${QB_INSTALL_COMPONENT})
    set_property(GLOBAL APPEND PROPERTY QB_INSTALLED_LIBRARIES ${target})
    return()
  endif()
  # An installed "libengine.a" would clash with any other project's engine.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quellbank-${target})

  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(${target} PUBLIC
    FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${headers})

  # Code compiled with the sanitizers needs their runtime in every program
  # that links it: an installed sanitized build hands its options on.
  get_directory_property(compile_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  get_directory_property(link_options DIRECTORY ${PROJECT_SOURCE_DIR} LINK_OPTIONS)
  foreach(option IN LISTS compile_options)
    string(REPLACE "," "$<COMMA>" option "${option}")
    target_compile_options(${target} INTERFACE $<INSTALL_INTERFACE:${option}>)
  endforeach()
  foreach(option IN LISTS link_options)
    string(REPLACE "," "$<COMMA>" option "${option}")
    target_link_options(${target} INTERFACE $<INSTALL_INTERFACE:${option}>)
  endforeach()

  install(TARGETS ${target} EXPORT QuellbankTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${QB_INSTALL_COMPONENT}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${QB_INSTALL_COMPONENT}
    FILE_SET HEADERS DESTINATION ${QB_INSTALL_INCLUDEDIR} COMPONENT ${QB_INSTALL_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY QB_INSTALLED_LIBRARIES ${target})
endfunction()

# qb_install_package(): the export set and the package files. Called once, after
# every qb_install_library.
function(qb_install_package)
  get_property(QB_INSTALLED_LIBRARIES GLOBAL PROPERTY QB_INSTALLED_LIBRARIES)
  install(EXPORT QuellbankTargets
    NAMESPACE Quellbank::
    DESTINATION ${QB_INSTALL_CMAKEDIR}
    COMPONENT ${QB_INSTALL_COMPONENT})
  configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/QuellbankConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QuellbankConfig.cmake
    INSTALL_DESTINATION ${QB_INSTALL_CMAKEDIR})
  # 0.x: a minor version may change the interface.
  write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/QuellbankConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMinorVersion)
  install(FILES
      ${PROJECT_BINARY_DIR}/QuellbankConfig.cmake
      ${PROJECT_BINARY_DIR}/QuellbankConfigVersion.cmake
    DESTINATION ${QB_INSTALL_CMAKEDIR}
    COMPONENT ${QB_INSTALL_COMPONENT})
endfunction()

set(QB_RUNTIME_COMPONENT Quellbank_Runtime)

# qb_install_game(<target>): the game as a desktop application: the executable
# in bin/, its content in share/quellbank/content (where the host looks, from
# the executable's own place, when no --content is given), the desktop entry
# and its icon where desktops look for them. Text is drawn with a system font
# that fontconfig finds, so no font is installed.
function(qb_install_game target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT ${QB_RUNTIME_COMPONENT})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quellbank/content
    COMPONENT ${QB_RUNTIME_COMPONENT})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quellbank.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT ${QB_RUNTIME_COMPONENT})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quellbank.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
    COMPONENT ${QB_RUNTIME_COMPONENT})
endfunction()
