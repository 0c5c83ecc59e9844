add_executable(bench_view ${CMAKE_CURRENT_SOURCE_DIR}/bench_view.cpp)
target_link_libraries(bench_view PRIVATE qb_wordview benchmark::benchmark)
target_include_directories(bench_view PRIVATE ${PROJECT_SOURCE_DIR})
quorblex_warnings(bench_view)
