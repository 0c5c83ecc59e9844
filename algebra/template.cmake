# The product template in the program folder: the core's template with the
# preset fractions and radicals typeset by the formula engine as AutoText.
add_executable(zentrivo_presets ${CMAKE_CURRENT_SOURCE_DIR}/main_build_presets.cpp)
target_link_libraries(zentrivo_presets PRIVATE qb_formula qb_core)
quorblex_warnings(zentrivo_presets)
set_target_properties(zentrivo_presets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(zentrivo_base ${CMAKE_BINARY_DIR}/core/Zentrivo.base.dot)
add_custom_command(OUTPUT ${QUORBLEX_BIN_DIR}/Zentrivo.dot
  COMMAND zentrivo_presets ${zentrivo_base} ${PROJECT_SOURCE_DIR}/resources/template/presets.tsv
          ${QUORBLEX_BIN_DIR}/Zentrivo.dot
  DEPENDS zentrivo_presets zentrivo_base_dot ${zentrivo_base} ${PROJECT_SOURCE_DIR}/resources/template/presets.tsv
  COMMENT "Building the template Zentrivo.dot")
add_custom_target(zentrivo_dot ALL DEPENDS ${QUORBLEX_BIN_DIR}/Zentrivo.dot)
