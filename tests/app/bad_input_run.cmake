# Bad command lines and folders: one clear line, no crash, non-zero only when it cannot go on.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run expect_rc expect_text)
  execute_process(COMMAND ${APP} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 120)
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

# Empty names and endless times are mistakes, not defaults.
# (A list drops empty entries, so these pass their empty string directly.)
foreach(opt --data-dir --scene --report --screenshot --log --graphics)
  execute_process(COMMAND ${APP} --headless --frames 1 ${opt} "" RESULT_VARIABLE rc
                  ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${opt} needs a value, not an empty string")
    message(FATAL_ERROR "${opt} \"\": exit ${rc}, expected 2 and one line:\n${err}")
  endif()
endforeach()
run(2 "--graphics needs auto, low, medium or high" --headless --graphics ultra)
run(0 "Graphics: Medium" --headless --scene EngineDemo --frames 2 --graphics mEdium
    --data-dir ${OUT}/d4)
run(2 "--seconds needs a finite number" --headless --seconds inf)
run(2 "--seconds needs a finite number" --headless --seconds nan)
run(2 "--frames needs a whole number" --headless --frames 99999999999999999999)
run(2 "--song needs a song's number" --headless --song 0)
run(2 "--song needs a song's number" --headless --song two)
# A frame limit far beyond the run reserves nothing up front.
run(0 "" --headless --scene EngineDemo --frames 4000000000 --seconds 0.1 --data-dir ${OUT}/d2)

# Outputs that cannot be written: one line each, exit status 1 for all three alike.
file(MAKE_DIRECTORY ${OUT}/folder)
run(1 "Report: cannot write" --headless --scene EngineDemo --frames 2 --data-dir ${OUT}/d3
    --report ${OUT}/folder)
run(1 "Log: cannot open" --headless --scene EngineDemo --frames 2 --data-dir ${OUT}/d3
    --log ${OUT}/folder)
run(1 "Screenshot: cannot write" --headless --scene EngineDemo --frames 2 --data-dir ${OUT}/d3
    --screenshot ${OUT}/folder)
# A log that opens but takes nothing (a full disk).
if(EXISTS /dev/full)
  run(1 "Log: cannot write to the log file" --headless --scene WordCircle --frames 2 --data-dir
      ${OUT}/d3 --log /dev/full)
endif()
# A FIFO nobody reads is written in place or refused, never replaced by a file.
execute_process(COMMAND mkfifo ${OUT}/fifo RESULT_VARIABLE rc)
if(rc EQUAL 0)
  run(1 "Report: cannot write" --headless --scene EngineDemo --frames 2 --data-dir ${OUT}/d3
      --report ${OUT}/fifo)
  run(1 "Log: nobody reads the FIFO" --headless --scene EngineDemo --frames 2 --data-dir
      ${OUT}/d3 --log ${OUT}/fifo)
  execute_process(COMMAND test -p ${OUT}/fifo RESULT_VARIABLE still_fifo)
  if(NOT still_fifo EQUAL 0)
    message(FATAL_ERROR "the report replaced a FIFO with a file")
  endif()
endif()

# A folder or a FIFO in place of settings.txt: logged, start-up neither aborts nor blocks.
file(MAKE_DIRECTORY ${OUT}/d4/settings.txt)
run(0 "Settings: cannot read" --headless --scene EngineDemo --frames 5 --data-dir ${OUT}/d4)
if(EXISTS ${OUT}/fifo)
  file(MAKE_DIRECTORY ${OUT}/d5)
  file(RENAME ${OUT}/fifo ${OUT}/d5/settings.txt)
  run(0 "Settings: cannot read" --headless --scene EngineDemo --frames 5 --data-dir ${OUT}/d5)
endif()

# Four players on one data folder at once: every save succeeds and the file is never torn.
set(cmds)
foreach(i 1 2 3 4)
  list(APPEND cmds COMMAND ${APP} --headless --autoplay --seconds 60 --seed ${i} --data-dir
       ${OUT}/shared --log ${OUT}/shared_${i}.log)
endforeach()
execute_process(${cmds} RESULT_VARIABLE rc TIMEOUT 300)
foreach(i 1 2 3 4)
  file(READ ${OUT}/shared_${i}.log log)
  if(log MATCHES "cannot save|damaged")
    message(FATAL_ERROR "instance ${i} of four could not save cleanly:\n${log}")
  endif()
endforeach()
file(SIZE ${OUT}/shared/playerInfo.dat size)
file(GLOB left ${OUT}/shared/*.tmp*)
if(size LESS 149 OR left)
  message(FATAL_ERROR "the shared save is ${size} bytes; temporary files left: ${left}")
endif()
