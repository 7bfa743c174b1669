# A player's autoplay stopped by SIGTERM mid-run exits cleanly, and the saves it made are on
# disk: a second run on the same data folder reads back the scores the first one reported.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND timeout --preserve-status -s TERM 4 ${APP} --headless --autoplay
                        --seconds 100000 --seed 3 --data-dir ${OUT}/data --report ${OUT}/a.json
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the stopped run exited with ${rc}: ${err}")
endif()
file(READ ${OUT}/a.json json_a)
string(JSON seconds GET "${json_a}" seconds)
string(JSON over GET "${json_a}" gamesOver)
if(seconds GREATER_EQUAL 100000 OR over LESS 1)
  message(FATAL_ERROR "the run was not stopped mid-way after a game over: ${json_a}")
endif()
execute_process(COMMAND ${APP} --headless --frames 2 --data-dir ${OUT}/data --report ${OUT}/b.json
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the second run exited with ${rc}: ${err}")
endif()
file(READ ${OUT}/b.json json_b)
foreach(key highScore highScoreHard adsCounter)
  string(JSON va GET "${json_a}" ${key})
  string(JSON vb GET "${json_b}" ${key})
  if(NOT va STREQUAL vb)
    message(FATAL_ERROR "${key}: the stopped run reported ${va}, its save holds ${vb}")
  endif()
endforeach()

# A closed terminal (SIGHUP) ends the run the same way: the report is written, exit 0.
execute_process(COMMAND timeout --preserve-status -s HUP 2 ${APP} --headless --autoplay
                        --seconds 100000 --seed 3 --data-dir ${OUT}/data --report ${OUT}/c.json
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/c.json)
  message(FATAL_ERROR "the run hung up exited with ${rc} and no report: ${err}")
endif()
