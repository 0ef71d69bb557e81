# A window run of the autopilot on SDL's offscreen video driver and disk audio
# driver: the sound it writes is heard and never clipped, and with --mute the
# same run writes only silence.
#   -DQUELLBANK=... -DCHECK=... -DCONTENT=... -DWORK=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(kind sound silence)
  set(raw ${WORK}/${kind}.raw)
  set(args --autopilot --frames 300 --content ${CONTENT} --prefs ${WORK}/${kind}-prefs.json)
  if(kind STREQUAL "silence")
    list(APPEND args --mute)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk
      SDL_DISKAUDIOFILE=${raw} ${QUELLBANK} ${args}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${kind} run failed (${status}):\n${out}\n${err}")
  endif()
  if(err MATCHES "without sound")
    message(FATAL_ERROR "the ${kind} run opened no sound output:\n${err}")
  endif()
  execute_process(COMMAND ${CHECK} ${raw} ${kind}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${kind}: ${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${kind} run's audio is not what it should be: ${out}${err}")
  endif()
endforeach()
