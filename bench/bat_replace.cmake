add_executable(bat_replace ${CMAKE_CURRENT_SOURCE_DIR}/bat_replace.cpp)
target_link_libraries(bat_replace PRIVATE qb_documents qb_word)
target_include_directories(bat_replace PRIVATE ${PROJECT_SOURCE_DIR})
quorblex_warnings(bat_replace)
