# Fuzzing. Each target is one LLVMFuzzerTestOneInput in fuzz/NAME_fuzzer.cc:
#
#   field_reader  the field reader over arbitrary bytes
#   compile       the whole compile: line and train description, placement
#                 pass, header step, the three binary files in memory
#   check         the check pass over the same input: the warnings of both
#                 descriptions and the faults found past the compile's first
#
# Every build makes fuzz_replay_NAME, the entry point under a plain driver
# (fuzz/replay_main.cc), and fuzz_seeds, which writes the seeds taken from
# the embedded scenario. With the tests, ctest replays the seeds, the corpus
# of fuzz/corpus/NAME, the regression inputs of fuzz/regressions/NAME and a
# fixed set of mutations of them under the sanitizers: the fuzz smoke of
# `make test`, a few seconds per target.
#
# With SCENGEN_FUZZ=ON (clang only; `make fuzz` configures build/fuzz so, see
# fuzz/run_fuzzers.sh) each target also becomes a libFuzzer program fuzz_NAME.

set(SCENGEN_FUZZ_TARGETS field_reader compile check)
option(SCENGEN_FUZZ "Build the libFuzzer programs (needs clang)" OFF)
# Mutations of each input that the smoke runs; the compile target's inputs
# are whole scenarios, so it gets fewer.
set(SCENGEN_FUZZ_SMOKE_MUTATIONS_field_reader 1500)
set(SCENGEN_FUZZ_SMOKE_MUTATIONS_compile 25)
set(SCENGEN_FUZZ_SMOKE_MUTATIONS_check 25)

add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/write_seeds.cc)
target_link_libraries(fuzz_seeds PRIVATE scengen_lib)

foreach(SCENGEN_FUZZ_TARGET ${SCENGEN_FUZZ_TARGETS})
  add_executable(fuzz_replay_${SCENGEN_FUZZ_TARGET}
    ${CMAKE_SOURCE_DIR}/fuzz/${SCENGEN_FUZZ_TARGET}_fuzzer.cc
    ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cc)
  target_link_libraries(fuzz_replay_${SCENGEN_FUZZ_TARGET} PRIVATE scengen_lib)
endforeach()

if(SCENGEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SCENGEN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback from the code under test, not only from the target.
  target_compile_options(scengen_lib PRIVATE -fsanitize=fuzzer-no-link)
  # The per-point loops of the plan and the writers run a million times for a
  # long route; tracing their comparisons would slow every run many times
  # over and tells the fuzzer nothing about the input.
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/compiler/track_plan.cc
    ${CMAKE_SOURCE_DIR}/output/binary_writers.cc
    PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  foreach(SCENGEN_FUZZ_TARGET ${SCENGEN_FUZZ_TARGETS})
    add_executable(fuzz_${SCENGEN_FUZZ_TARGET} ${CMAKE_SOURCE_DIR}/fuzz/${SCENGEN_FUZZ_TARGET}_fuzzer.cc)
    target_compile_options(fuzz_${SCENGEN_FUZZ_TARGET} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${SCENGEN_FUZZ_TARGET} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${SCENGEN_FUZZ_TARGET} PRIVATE scengen_lib)
  endforeach()
endif()

if(SCENGEN_TESTS)
  set(SCENGEN_FUZZ_SEEDS ${CMAKE_BINARY_DIR}/fuzz_seed_inputs)
  add_test(NAME fuzz_smoke.seeds
    COMMAND fuzz_seeds ${SCENGEN_FUZZ_SEEDS}/compile ${SCENGEN_FUZZ_SEEDS}/field_reader ${SCENGEN_FUZZ_SEEDS}/check)
  set_tests_properties(fuzz_smoke.seeds PROPERTIES FIXTURES_SETUP scengen_fuzz_seeds)
  foreach(SCENGEN_FUZZ_TARGET ${SCENGEN_FUZZ_TARGETS})
    add_test(NAME fuzz_smoke.${SCENGEN_FUZZ_TARGET}
      COMMAND fuzz_replay_${SCENGEN_FUZZ_TARGET}
        --mutations ${SCENGEN_FUZZ_SMOKE_MUTATIONS_${SCENGEN_FUZZ_TARGET}}
        --dict ${CMAKE_SOURCE_DIR}/fuzz/scenario.dict
        ${SCENGEN_FUZZ_SEEDS}/${SCENGEN_FUZZ_TARGET}
        ${CMAKE_SOURCE_DIR}/fuzz/corpus/${SCENGEN_FUZZ_TARGET}
        ${CMAKE_SOURCE_DIR}/fuzz/regressions/${SCENGEN_FUZZ_TARGET}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(fuzz_smoke.${SCENGEN_FUZZ_TARGET} PROPERTIES
      FIXTURES_REQUIRED scengen_fuzz_seeds
      TIMEOUT 120)
  endforeach()
endif()
