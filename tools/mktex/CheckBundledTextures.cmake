# Writes the textures into a scratch folder and compares every file with the
# committed one in the game folder. Arguments: GENERATOR, GAME_DIR,
# DESCRIPTION, SCRATCH; the models' generator, which works the same way,
# names itself and its folder in NAME and FOLDER.
if(NOT NAME)
  set(NAME quor_mktex)
  set(FOLDER tools/mktex)
endif()
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${DESCRIPTION}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NAME} failed: ${result}")
endif()
file(GLOB_RECURSE written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "${NAME} wrote nothing")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${GAME_DIR}/${name}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "game/${name} is not what ${NAME} writes; run it again (see ${FOLDER})")
  endif()
endforeach()
