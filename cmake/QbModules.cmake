# The engine's modules: one folder and one static library each, engine_<name>,
# linking the modules it DEPENDS on and nothing above. That a module includes
# nothing from above it is checked here as the build is configured, and again
# by the test engine.ModulesIncludeOnlyFromBelow as the sources stand.

include(${CMAKE_CURRENT_LIST_DIR}/QbModuleIncludes.cmake)

# qb_engine_module(<name> [DEPENDS <modules...>] [LINKS <libraries...>]
#                  [PRIVATE_LINKS <libraries...>] [SOURCES <files...>] [TARGET <target>]
#                  [NOT_INSTALLED])
# Called from engine/<name>/CMakeLists.txt, after the modules it depends on.
# Without SOURCES the library has every .cpp of the folder; without TARGET it
# is engine_<name>. NOT_INSTALLED keeps it out of the installed package.
function(qb_engine_module name)
  cmake_parse_arguments(M "NOT_INSTALLED" "TARGET" "DEPENDS;LINKS;PRIVATE_LINKS;SOURCES" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(target engine_${name})
  if(M_TARGET)
    set(target ${M_TARGET})
  endif()
  set_property(GLOBAL PROPERTY QB_ENGINE_TARGET_${name} ${target})
  if(M_SOURCES)
    qb_library(${target} STATIC ${M_SOURCES})
  else()
    qb_library(${target} INTERFACE)
  endif()

  # What the module may include: itself and all it reaches through its
  # dependencies.
  set(reach ${name})
  foreach(dependency IN LISTS M_DEPENDS)
    get_property(known GLOBAL PROPERTY QB_ENGINE_REACH_${dependency} SET)
    if(NOT known)
      message(FATAL_ERROR "engine module ${name} depends on \"${dependency}\", "
        "which is not an engine module made before it")
    endif()
    get_property(below GLOBAL PROPERTY QB_ENGINE_REACH_${dependency})
    list(APPEND reach ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY QB_ENGINE_REACH_${name} ${reach})
  set_property(GLOBAL APPEND PROPERTY QB_ENGINE_MODULES ${name})
  set_property(GLOBAL PROPERTY QB_ENGINE_FOLDER_${name} ${CMAKE_CURRENT_SOURCE_DIR})
  qb_check_module_includes(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${reach})

  set(dependencies "")
  foreach(dependency IN LISTS M_DEPENDS)
    get_property(dependency_target GLOBAL PROPERTY QB_ENGINE_TARGET_${dependency})
    list(APPEND dependencies ${dependency_target})
  endforeach()
  if(M_SOURCES)
    target_link_libraries(${target} PUBLIC ${dependencies} ${M_LINKS} PRIVATE ${M_PRIVATE_LINKS})
  else()
    target_link_libraries(${target} INTERFACE ${dependencies} ${M_LINKS})
  endif()
  if(NOT M_NOT_INSTALLED)
    qb_install_library(${target})
  endif()
endfunction()

# qb_engine_module_list(<file>): writes each module's folder and reach for the
# include test, one "name;folder;reach..." line each.
function(qb_engine_module_list file)
  get_property(modules GLOBAL PROPERTY QB_ENGINE_MODULES)
  set(text "")
  foreach(module IN LISTS modules)
    get_property(folder GLOBAL PROPERTY QB_ENGINE_FOLDER_${module})
    get_property(reach GLOBAL PROPERTY QB_ENGINE_REACH_${module})
    string(REPLACE ";" "," reach "${reach}")
    string(APPEND text "${module}|${folder}|${reach}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
