add_executable(bench_fnlines ${CMAKE_CURRENT_SOURCE_DIR}/bench_fnlines.cpp)
target_link_libraries(bench_fnlines PRIVATE qb_graph_functions benchmark::benchmark)
quorblex_warnings(bench_fnlines)
