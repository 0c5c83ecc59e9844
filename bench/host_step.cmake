add_executable(bench_host_step ${CMAKE_CURRENT_SOURCE_DIR}/bench_host_step.cpp)
target_link_libraries(bench_host_step PRIVATE qb_core qb_word benchmark::benchmark)
quorblex_warnings(bench_host_step)
