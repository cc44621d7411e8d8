vitanor_add_fuzzer(dbf SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_dbf.cpp LIBS vitanor_engine)
