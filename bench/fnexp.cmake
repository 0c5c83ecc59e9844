add_executable(bench_fnexp ${CMAKE_CURRENT_SOURCE_DIR}/bench_fnexp.cpp)
target_link_libraries(bench_fnexp PRIVATE qb_graph_functions benchmark::benchmark)
quorblex_warnings(bench_fnexp)
