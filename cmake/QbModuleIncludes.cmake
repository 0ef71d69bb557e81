# qb_check_module_includes(<module> <folder> <reach...>): fails with a message
# naming the file and the line when a source of the engine module in <folder>
# includes an engine header outside <reach> (the module itself and the modules
# below it), or one that stands directly in engine/. Used when the build is
# configured and by a test that reads the sources as they are now.
function(qb_check_module_includes module folder)
  set(reach ${ARGN})
  file(GLOB sources "${folder}/*.h" "${folder}/*.cpp")
  set(faults "")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"engine/([^\"]*)\"" quoted "${line}")
      set(path "${CMAKE_MATCH_1}")
      get_filename_component(name "${source}" NAME)
      if(NOT path MATCHES "^([a-z0-9]+)/")
        string(APPEND faults "\n  engine/${module}/${name}: ${line} (no module holds it)")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      if(NOT included IN_LIST reach)
        string(APPEND faults
          "\n  engine/${module}/${name}: ${line} (${included} is not below ${module})")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "engine module ${module} includes from above it:${faults}\n"
      "A module uses only itself and the modules it depends on (engine/${module}/CMakeLists.txt).")
  endif()
endfunction()
