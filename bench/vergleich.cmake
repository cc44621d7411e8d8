# The engine beside shapelib and SQLite: the same records, interleaved runs, sizes 10,000 to
# 1,000,000, a printed table of engine / best peer. The smoke test runs 1,000 records once.
find_library(VITANOR_SHP_BIBLIOTHEK shp)
find_path(VITANOR_SHP_KOPF shapefil.h)
find_package(SQLite3)
if(NOT (VITANOR_SHP_BIBLIOTHEK AND VITANOR_SHP_KOPF AND SQLite3_FOUND))
    message(STATUS "shapelib or SQLite not found: the comparison benchmark is not built")
    return()
endif()
add_executable(bench_vergleich ${CMAKE_CURRENT_SOURCE_DIR}/vergleich_bench.cpp)
target_include_directories(bench_vergleich PRIVATE ${VITANOR_SHP_KOPF})
target_link_libraries(bench_vergleich PRIVATE vitanor_engine SQLite::SQLite3 ${VITANOR_SHP_BIBLIOTHEK})
add_test(NAME bench_vergleich_smoke COMMAND bench_vergleich)
set_tests_properties(bench_vergleich_smoke PROPERTIES LABELS bench
                     ENVIRONMENT "${VITANOR_TEST_ENV};VITANOR_BENCH_SMOKE=1")
