add_executable(bench_algebra ${CMAKE_CURRENT_SOURCE_DIR}/bench_algebra.cpp)
target_link_libraries(bench_algebra PRIVATE qb_algebra benchmark::benchmark)
target_compile_definitions(bench_algebra PRIVATE QUORBLEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
quorblex_warnings(bench_algebra)
