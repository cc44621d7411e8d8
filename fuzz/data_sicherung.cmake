# The backup reader: zip, manifest and the engine's check of the tables inside.
vitanor_add_fuzzer(sicherung SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/data_sicherung.cpp LIBS vitanor_data)
