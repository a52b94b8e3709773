# Regenerates the bundled sounds and their database into a scratch folder and
# compares them with the committed files both ways, so a changed sound, a
# changed database writer or a file left behind cannot go unnoticed.
# The spoken recordings below each language's speech folder and the models'
# sequence-sound files are checked the same way. Arguments: GENERATOR,
# SOUND_DIR, DATA_DIR, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}/sound" "${SCRATCH}/data" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quor_soundgen failed: ${result}")
endif()
function(compare_folders written_dir committed_dir label pattern)
  file(GLOB_RECURSE written RELATIVE "${written_dir}" "${written_dir}/${pattern}")
  file(GLOB_RECURSE committed RELATIVE "${committed_dir}" "${committed_dir}/${pattern}")
  list(SORT written)
  list(SORT committed)
  if(NOT written STREQUAL committed)
    message(FATAL_ERROR "${label} holds ${committed}, quor_soundgen writes ${written}; run it again (see SoundGenerator.cpp)")
  endif()
  foreach(name IN LISTS written)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${written_dir}/${name}" "${committed_dir}/${name}"
                    RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
      message(FATAL_ERROR "${label}/${name} is not what quor_soundgen writes; run it again (see SoundGenerator.cpp)")
    endif()
  endforeach()
endfunction()
compare_folders("${SCRATCH}/sound" "${SOUND_DIR}" "game/data/sound" "*")
compare_folders("${SCRATCH}/data" "${DATA_DIR}" "game/data" "loca/*/speech/*")
compare_folders("${SCRATCH}/data" "${DATA_DIR}" "game/data" "graphics/*.snd")
