vitanor_add_fuzzer(set SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_set.cpp LIBS vitanor_engine)
