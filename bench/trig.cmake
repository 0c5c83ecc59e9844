add_executable(bench_trig ${CMAKE_CURRENT_SOURCE_DIR}/bench_trig.cpp)
target_link_libraries(bench_trig PRIVATE qb_graph_functions benchmark::benchmark)
quorblex_warnings(bench_trig)
