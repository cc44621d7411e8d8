# The BLS 4.0 import on a synthetic sheet of the official size (7,140 foods x 418 columns): reading
# the sheet alone, and the whole import with the index builds into a copy of the starter data.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
vitanor_add_bench(bench_bls
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bls_import_bench.cpp
    LIBS vitanor_data PkgConfig::LIBZIP)
target_include_directories(bench_bls PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_bls PRIVATE VITANOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
