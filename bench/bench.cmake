# Benchmarks: `make bench` builds these in build/bench (Release, no
# sanitizers) and runs them; `make test` only builds them.
#
# scengen_make_scenario  writes a synthetic scenario of any route length
# scengen_measure        times one process and reads its peak memory
# scengen_microbench     Google Benchmark microbenchmarks, when the library
#                        is installed (a machine without it still configures)

add_library(scengen_synthetic STATIC ${CMAKE_SOURCE_DIR}/bench/synthetic_scenario.cc)
target_include_directories(scengen_synthetic PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(scengen_make_scenario ${CMAKE_SOURCE_DIR}/bench/make_scenario.cc)
target_link_libraries(scengen_make_scenario PRIVATE scengen_synthetic)

add_executable(scengen_measure ${CMAKE_SOURCE_DIR}/bench/measure_run.cc)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(scengen_microbench
    ${CMAKE_SOURCE_DIR}/bench/bench_fixtures.cc
    ${CMAKE_SOURCE_DIR}/bench/compiler_bench.cc
    ${CMAKE_SOURCE_DIR}/bench/output_bench.cc)
  target_link_libraries(scengen_microbench PRIVATE scengen_lib scengen_synthetic benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found: scengen_microbench is not built")
endif()
