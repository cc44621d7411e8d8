vitanor_add_fuzzer(dbt SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_dbt.cpp LIBS vitanor_engine)
