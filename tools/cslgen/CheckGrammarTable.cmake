# Regenerates the script grammar table twice into a scratch folder: both runs
# must give the same bytes, and those must be the committed table's.
# Arguments: GENERATOR, GRAMMAR, TABLE, SCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
foreach(run first second)
  execute_process(COMMAND "${GENERATOR}" "${GRAMMAR}" "${SCRATCH}/${run}.cgt" RESULT_VARIABLE result
                  OUTPUT_VARIABLE summary)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quor_cslgen failed: ${result}")
  endif()
  if(NOT summary MATCHES " 109 rules,")
    message(FATAL_ERROR "the script grammar must have 109 rules: ${summary}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/first.cgt" "${SCRATCH}/second.cgt"
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "two runs of quor_cslgen wrote different tables")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/first.cgt" "${TABLE}"
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "game/data/ai/csl.cgt is not what quor_cslgen writes from csl/grammar/csl.grm; rebuild")
endif()
