add_executable(bench_jpeg ${CMAKE_CURRENT_SOURCE_DIR}/bench_jpeg.cpp)
target_link_libraries(bench_jpeg PRIVATE qb_documents)
quorblex_warnings(bench_jpeg)
