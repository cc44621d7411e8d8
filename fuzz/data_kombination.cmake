# The combination import over an arbitrary table, memo and group file.
vitanor_add_fuzzer(kombination SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/data_kombination.cpp
                   LIBS vitanor_data vitanor_platform_fakes)
