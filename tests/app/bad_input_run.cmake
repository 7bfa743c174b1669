# Bad command lines and folders: one clear line, no crash, non-zero only when it cannot go on.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run expect_rc expect_text)
  execute_process(COMMAND ${APP} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${expect_rc}")
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expect_rc}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${expect_text}")
    message(FATAL_ERROR "${ARGN}: output lacks '${expect_text}':\n${out}${err}")
  endif()
endfunction()

run(2 "unknown option \"--bogus\"" --headless --bogus)
run(2 "--frames needs a whole number" --headless --frames ten)
run(2 "no scene named \"Nowhere\"" --headless --scene Nowhere --frames 1 --data-dir ${OUT}/d1)
run(0 "usage: lyric-arcade" --help)
# A data folder that cannot be made (its parent is a file): logged, the run goes on.
file(WRITE ${OUT}/plainfile "x")
run(0 "DataFolder: cannot create" --headless --scene EngineDemo --frames 5 --data-dir ${OUT}/plainfile/sub)
