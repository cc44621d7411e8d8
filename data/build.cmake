# Generates the shipped data into the program directory each time a source or the builder changes.
file(GLOB_RECURSE vitanor_datenquellen CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.csv ${CMAKE_CURRENT_SOURCE_DIR}/*.felder ${CMAKE_CURRENT_SOURCE_DIR}/*.html)
# The BLS 4.0 extract beside the clone lets the builder check the BLS-keyed foods against it.
set(vitanor_bls_auszug ${CMAKE_SOURCE_DIR}/../shared/data/bls40-auszug.csv)
if(EXISTS ${vitanor_bls_auszug})
    set(vitanor_auszug_argument ${vitanor_bls_auszug})
else()
    set(vitanor_auszug_argument "")
    set(vitanor_bls_auszug "")
endif()
set(vitanor_daten_stempel ${CMAKE_CURRENT_BINARY_DIR}/starterdaten.stempel)
add_custom_command(
    OUTPUT ${vitanor_daten_stempel}
    COMMAND starterdaten ${CMAKE_CURRENT_SOURCE_DIR} ${VITANOR_STAGE_DIR} ${vitanor_auszug_argument}
    COMMAND ${CMAKE_COMMAND} -E touch ${vitanor_daten_stempel}
    DEPENDS starterdaten ${vitanor_datenquellen} ${vitanor_bls_auszug}
    COMMENT "Mitgelieferte Daten werden gebaut und geprüft"
    VERBATIM)
add_custom_target(starterdaten_bauen ALL DEPENDS ${vitanor_daten_stempel})
