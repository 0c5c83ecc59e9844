add_executable(bench_preview ${CMAKE_CURRENT_SOURCE_DIR}/bench_preview.cpp)
target_link_libraries(bench_preview PRIVATE qb_graph_dialog benchmark::benchmark)
add_dependencies(bench_preview quorblex-latexgif)
quorblex_warnings(bench_preview)
