# One library per folder: every .cpp of the folder (not of its subfolders that
# are libraries of their own) goes in; headers are included as "folder/file.h".
set(QUORBLEX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Wimplicit-fallthrough)
# GCC 12 reports -Wrestrict inside libstdc++'s own string copies (a known false
# positive on inlined basic_string assignments); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QUORBLEX_WARNINGS -Wno-restrict)
endif()

function(quorblex_warnings target)
  target_compile_options(${target} PRIVATE ${QUORBLEX_WARNINGS})
endfunction()

# quorblex_library(NAME [QT] [DEPS dep...]) builds the folder of the calling CMakeLists.
function(quorblex_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # main_*.cpp are the programs' entry points, built by the folder itself.
  list(FILTER sources EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  endif()
  quorblex_warnings(${name})
endfunction()

# quorblex_test(NAME SOURCES... DEPS ...) registers a GoogleTest executable.
# Every test runs on Qt's offscreen platform with its own data, state and
# temporary folders, so tests never touch the user's files nor each other's.
function(quorblex_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUORBLEX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    QUORBLEX_BIN_DIR="${QUORBLEX_BIN_DIR}"
    QUORBLEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  quorblex_warnings(${name})
  # LABELS and TIMEOUT mark tests that run long (a timeout of their own
  # overrides the run's --timeout). The discovered tests get their properties
  # as one flat list, so every value must be a single item: a second variable
  # in ENVIRONMENT would be read as a property name and silently dropped,
  # hence the temporary folder goes through ENVIRONMENT_MODIFICATION.
  set(extra)
  if(ARG_LABELS)
    list(APPEND extra LABELS "${ARG_LABELS}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND extra TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${extra} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "QUORBLEX_TEST_TMP=set:${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# quorblex_test_folder(DEPS ...): one test executable per test_*.cpp of the
# calling folder, named <prefix>_<file stem>, so a half-written test file never
# stops the others from building.
function(quorblex_test_folder prefix)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src ${test_sources})
    get_filename_component(stem ${src} NAME_WE)
    if(ARG_QT)
      quorblex_test(${prefix}_${stem} QT SOURCES ${src} DEPS ${ARG_DEPS})
    else()
      quorblex_test(${prefix}_${stem} SOURCES ${src} DEPS ${ARG_DEPS})
    endif()
  endforeach()
endfunction()
