add_executable(bench_render ${CMAKE_CURRENT_SOURCE_DIR}/bench_render.cpp)
target_link_libraries(bench_render PRIVATE qb_latex qb_mathlayout qb_word benchmark::benchmark)
quorblex_warnings(bench_render)
