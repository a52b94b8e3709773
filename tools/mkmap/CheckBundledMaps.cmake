# Regenerates the bundled maps into a scratch folder and compares them with
# the committed files, so a changed stored form or description cannot leave
# stale maps in the game folder. Arguments: GENERATOR, GAME_DIR, DESCRIPTION,
# SCRATCH and, for files outside the maps folder, TARGET (a folder below
# GAME_DIR, default data/maps).
if(NOT TARGET)
  set(TARGET data/maps)
endif()
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${GAME_DIR}" "${DESCRIPTION}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quor_mapgen failed: ${result}")
endif()
file(GLOB written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${GAME_DIR}/${TARGET}/${name}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "game/${TARGET}/${name} is not what quor_mapgen writes; run it again (see MapGenerator.cpp)")
  endif()
endforeach()
