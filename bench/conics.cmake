add_executable(bench_conics ${CMAKE_CURRENT_SOURCE_DIR}/bench_conics.cpp)
target_link_libraries(bench_conics PRIVATE qb_graph_conics benchmark::benchmark)
quorblex_warnings(bench_conics)
