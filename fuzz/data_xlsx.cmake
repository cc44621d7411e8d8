# The BLS 4.0 spreadsheet reader over arbitrary zip containers and arbitrary sheet XML.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
vitanor_add_fuzzer(xlsx SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/xlsx_fuzz.cpp LIBS vitanor_data PkgConfig::LIBZIP)
