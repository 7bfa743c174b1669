# The game's debug lines go to the log file and, with --verbose, to the console; a default run
# keeps them off the console. Otherwise the console and the file hold the same lines.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# Cards, past its first game over: cap intervals, the time-up numbers, the advert lines.
function(play name)
  execute_process(COMMAND ${APP} --headless --autoplay --scene Cards --frames 6000 --seed 3
                          --data-dir ${OUT}/${name}-data --log ${OUT}/${name}.txt ${ARGN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}\n${err}")
  endif()
  file(READ ${OUT}/${name}.txt log)
  set(${name}_console "${err}" PARENT_SCOPE)
  set(${name}_file "${log}" PARENT_SCOPE)
endfunction()

play(quiet)
play(verbose --verbose)

foreach(line "debug: AD TRIED" "debug: rewardedVideo" "debug: Cap Spawn Time: " "Scene: Cards")
  if(NOT quiet_file MATCHES "${line}")
    message(FATAL_ERROR "the log file lacks '${line}':\n${quiet_file}")
  endif()
endforeach()
if(quiet_console MATCHES "(^|\n)debug: " OR quiet_console MATCHES "AD TRIED")
  message(FATAL_ERROR "a default run shows debug lines on the console:\n${quiet_console}")
endif()
string(REGEX REPLACE "debug: [^\n]*\n" "" file_without_debug "${quiet_file}")
if(NOT quiet_console STREQUAL file_without_debug)
  message(FATAL_ERROR "console and log file differ beyond the debug lines:\n"
                      "console:\n${quiet_console}\nfile:\n${file_without_debug}")
endif()
if(NOT verbose_console STREQUAL verbose_file)
  message(FATAL_ERROR "--verbose does not show every line of the log file:\n${verbose_console}")
endif()
if(NOT verbose_file STREQUAL quiet_file)
  message(FATAL_ERROR "--verbose changed what the game wrote")
endif()

execute_process(COMMAND ${APP} --help OUTPUT_VARIABLE help)
if(NOT help MATCHES "--verbose")
  message(FATAL_ERROR "--help lacks --verbose:\n${help}")
endif()
