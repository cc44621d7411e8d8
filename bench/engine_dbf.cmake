# Tables: appending and reading 100 000 records, beside shapelib's DBF functions when installed.
find_library(VITANOR_SHP_BIBLIOTHEK shp)
find_path(VITANOR_SHP_KOPF shapefil.h)
vitanor_add_bench(bench_engine_dbf
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_dbf_bench.cpp
    LIBS vitanor_engine)
if(VITANOR_SHP_BIBLIOTHEK AND VITANOR_SHP_KOPF)
    target_compile_definitions(bench_engine_dbf PRIVATE VITANOR_MIT_SHAPELIB=1)
    target_include_directories(bench_engine_dbf PRIVATE ${VITANOR_SHP_KOPF})
    target_link_libraries(bench_engine_dbf PRIVATE ${VITANOR_SHP_BIBLIOTHEK})
else()
    message(STATUS "shapelib not found: the table benchmark runs without its peer")
endif()
