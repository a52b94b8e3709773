# Writes the bundled GUI files into a scratch folder and compares every one
# byte for byte with the committed file below GAME_DIR, so changed drawing
# code or tables cannot leave stale files in the game folder. Arguments:
# GENERATOR, GAME_DIR, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quor_guidata failed: ${result}")
endif()
file(GLOB_RECURSE written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
if(NOT written)
  message(FATAL_ERROR "quor_guidata wrote no file")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${GAME_DIR}/${name}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "game/${name} is not what quor_guidata writes; run it again (see GUIDataGenerator.cpp)")
  endif()
endforeach()
