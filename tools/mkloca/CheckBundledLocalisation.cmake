# Writes the localisation folders into a scratch folder and compares every
# file byte for byte with the committed one below GAME_DIR, and the committed
# folders hold no file the generator no longer writes. Arguments: GENERATOR,
# GAME_DIR, LANGUAGES, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${GAME_DIR}" "${LANGUAGES}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quor_mkloca failed: ${result}")
endif()
file(GLOB_RECURSE written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
if(NOT written)
  message(FATAL_ERROR "quor_mkloca wrote no file")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${GAME_DIR}/${name}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "game/${name} is not what quor_mkloca writes; run it again (see MakeLocalisation.cpp)")
  endif()
endforeach()
file(GLOB_RECURSE committed RELATIVE "${GAME_DIR}" "${GAME_DIR}/data/loca/*")
# The spoken recordings are quor_soundgen's and checked with the sounds.
list(FILTER committed EXCLUDE REGEX "^data/loca/[^/]+/speech/")
foreach(name IN LISTS committed)
  if(NOT EXISTS "${SCRATCH}/${name}")
    message(FATAL_ERROR "game/${name} is no longer written by quor_mkloca; remove it")
  endif()
endforeach()
