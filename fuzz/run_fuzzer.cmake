# Runs one fuzz target for a short time, as a test: the regression inputs are
# replayed first, then the target fuzzes a fresh copy of its seed corpus.
#   cmake -DFUZZER=exe "-DCORPUS=dir;dir..." -DREGRESSIONS=dir -DWORK=dir -DSECONDS=n
#         -DTIMEOUT=n [-DDICT=file] [-DDATA_SEEDS=data dir] -P run_fuzzer.cmake

foreach(var FUZZER CORPUS REGRESSIONS WORK SECONDS TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzzer.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
foreach(dir ${CORPUS})
  file(GLOB seeds ${dir}/*)
  if(seeds)
    file(COPY ${seeds} DESTINATION ${WORK}/corpus)
  endif()
endforeach()
if(DEFINED DATA_SEEDS)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDATA=${DATA_SEEDS} -DOUT=${WORK}/corpus
                          -P ${CMAKE_CURRENT_LIST_DIR}/data_seeds.cmake
                  RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot make the seeds from ${DATA_SEEDS}")
  endif()
endif()
set(dictionary)
if(DEFINED DICT AND EXISTS ${DICT})
  set(dictionary -dict=${DICT})
endif()

# Every input that once crashed runs first, each on its own, so that a
# returning fault names its file.
file(GLOB regressions ${REGRESSIONS}/*)
list(FILTER regressions EXCLUDE REGEX "/README[^/]*$")
if(regressions)
  execute_process(COMMAND ${FUZZER} -timeout=${TIMEOUT} ${regressions}
    RESULT_VARIABLE replayed)
  if(NOT replayed EQUAL 0)
    message(FATAL_ERROR "a regression input of ${FUZZER} fails again (exit ${replayed})")
  endif()
endif()

# A fixed seed makes the short run try the same inputs from one run to the
# next (as far as the time allows), so that a new failure points at a change
# of the tree rather than at a lucky draw; scripts/fuzz.sh explores freely.
execute_process(COMMAND ${FUZZER} -seed=1
    -max_total_time=${SECONDS} -timeout=${TIMEOUT} -rss_limit_mb=2560
    -artifact_prefix=${WORK}/artifacts/ -print_final_stats=1 ${dictionary}
    ${WORK}/corpus
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(GLOB found ${WORK}/artifacts/*)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${status}): ${found}")
endif()
