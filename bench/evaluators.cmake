# The evaluator's peer, muparser, is needed by this benchmark only.
pkg_check_modules(MUPARSER IMPORTED_TARGET muparser)
if(MUPARSER_FOUND)
  add_executable(bench_evaluators ${CMAKE_CURRENT_SOURCE_DIR}/bench_evaluators.cpp)
  target_link_libraries(bench_evaluators PRIVATE qb_script PkgConfig::MUPARSER benchmark::benchmark)
  quorblex_warnings(bench_evaluators)
else()
  message(STATUS "muparser not found: bench_evaluators is not built (scripts/bench.sh installs it)")
endif()
