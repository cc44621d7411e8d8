vitanor_add_fuzzer(ndx SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_ndx.cpp LIBS vitanor_engine)
