# A headless run writes its last frame as a PNG.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${APP} --headless --scene EngineDemo --frames 60 --screenshot ${OUT}/s.png
                        --data-dir ${OUT}/data RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lyric-arcade exited with ${rc}: ${err}")
endif()
if(NOT EXISTS ${OUT}/s.png)
  message(FATAL_ERROR "no screenshot written: ${err}")
endif()
file(READ ${OUT}/s.png magic LIMIT 8 HEX)
file(SIZE ${OUT}/s.png size)
if(NOT magic STREQUAL "89504e470d0a1a0a" OR size LESS 10000)
  message(FATAL_ERROR "s.png is not a full PNG frame (${magic}, ${size} bytes)")
endif()

# Through a pipe: the whole PNG, however small the pipe's buffer.
execute_process(COMMAND ${APP} --headless --scene EngineDemo --frames 60 --screenshot /dev/stdout
                        --data-dir ${OUT}/data
                COMMAND cat OUTPUT_FILE ${OUT}/piped.png RESULT_VARIABLE rc ERROR_VARIABLE err)
file(SIZE ${OUT}/piped.png piped)
if(NOT rc EQUAL 0 OR NOT piped EQUAL size)
  message(FATAL_ERROR "the piped screenshot is ${piped} bytes of ${size} (exit ${rc}): ${err}")
endif()
