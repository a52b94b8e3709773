# Regenerates the bundled sounds and their database into a scratch folder and
# compares them with the committed files both ways, so a changed sound, a
# changed database writer or a file left behind cannot go unnoticed.
# Arguments: GENERATOR, SOUND_DIR, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quor_soundgen failed: ${result}")
endif()
file(GLOB written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(GLOB committed RELATIVE "${SOUND_DIR}" "${SOUND_DIR}/*")
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "game/data/sound holds ${committed}, quor_soundgen writes ${written}; run it again (see SoundGenerator.cpp)")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${SOUND_DIR}/${name}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "game/data/sound/${name} is not what quor_soundgen writes; run it again (see SoundGenerator.cpp)")
  endif()
endforeach()
