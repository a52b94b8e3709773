# Runs the map generator on descriptions that differ from a sound island in
# one line each and expects every one refused with that line's message, so a
# broken line can never give a map with a part of it silently dropped.
# Arguments: GENERATOR, GAME_DIR, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(island "island 1 Isle Isle.isd 0 0 16 16 0 0 1\nland rect 2 2 14 14 1.0\n")
# name | the line | the message expected
set(cases
    "one_point|normalspline 4 8 2 2 1|normalspline"
    "partial_point|normalspline 4 8 2 2 1 12 8 2|normalspline"
    "negative_width|normalspline 4 8 2 -1 1 12 8 2 2 1|normalspline"
    "not_a_number|normalspline 4 8 2 2 1 12 8 wide 2 1|normalspline"
    "slot_without_asset|nativeslot 0 4 4 0|nativeslot"
    "slot_without_direction|nativeslot 5 4 4|nativeslot"
    "slot_partial_gate|nativeslot 5 4 4 0 6 6|nativeslot"
    "slot_trailing|nativeslot 5 4 4 0 6 6 90 1|nativeslot"
    "beach_without_width|beach 0|beach"
    "beach_too_wide|beach 0 9|beach"
    "beach_negative_texture|beach -1 1|beach")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  file(WRITE "${SCRATCH}/${name}.map" "${island}${line}\nend\n")
  execute_process(COMMAND "${GENERATOR}" "${GAME_DIR}" "${SCRATCH}/${name}.map" "${SCRATCH}/${name}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(result EQUAL 0)
    message(FATAL_ERROR "${name}: quor_mapgen wrote a map from \"${line}\"")
  endif()
  if(NOT errors MATCHES "line 3: ${expected}")
    message(FATAL_ERROR "${name}: quor_mapgen refused \"${line}\" with: ${errors}")
  endif()
endforeach()
# The same island with a sound line is written.
file(WRITE "${SCRATCH}/sound.map" "${island}normalspline 4 8 2 2 1 12 8 2 2 1\nnativeslot 5 4 4 0 6 6 90\nend\n")
execute_process(COMMAND "${GENERATOR}" "${GAME_DIR}" "${SCRATCH}/sound.map" "${SCRATCH}/sound"
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0 OR NOT EXISTS "${SCRATCH}/sound/Isle.isd")
  message(FATAL_ERROR "the sound island was not written: ${errors}")
endif()
file(READ "${SCRATCH}/sound/Isle.isd" written HEX)
string(HEX "<TerrainNormalSplines><i><Points>" splines)
if(NOT written MATCHES "${splines}")
  message(FATAL_ERROR "the sound island's file holds no spline")
endif()
string(HEX "<NativeSlots><i><ID>0</ID>\r\n<GUID>5</GUID>\r\n<BuildingSet>1</BuildingSet>" slot)
string(HEX "<GateSet>1</GateSet>" gate)
if(NOT written MATCHES "${slot}" OR NOT written MATCHES "${gate}")
  message(FATAL_ERROR "the sound island's file holds not its native slot with the gate")
endif()
