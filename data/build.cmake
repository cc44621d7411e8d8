# Generates the shipped data into the program directory each time a source or the builder changes.
file(GLOB_RECURSE vitanor_datenquellen CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.csv ${CMAKE_CURRENT_SOURCE_DIR}/*.felder ${CMAKE_CURRENT_SOURCE_DIR}/*.html)
set(vitanor_daten_stempel ${CMAKE_CURRENT_BINARY_DIR}/starterdaten.stempel)
add_custom_command(
    OUTPUT ${vitanor_daten_stempel}
    COMMAND starterdaten ${CMAKE_CURRENT_SOURCE_DIR} ${VITANOR_STAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${vitanor_daten_stempel}
    DEPENDS starterdaten ${vitanor_datenquellen}
    COMMENT "Mitgelieferte Daten werden gebaut und geprüft"
    VERBATIM)
add_custom_target(starterdaten_bauen ALL DEPENDS ${vitanor_daten_stempel})
