# Indexes and memo files: building, seeking, walking; memo writes and reads; beside SQLite.
find_package(SQLite3)
if(NOT SQLite3_FOUND)
    message(STATUS "SQLite not found: the index benchmark is not built")
    return()
endif()
vitanor_add_bench(bench_engine_index
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_index_bench.cpp
    LIBS vitanor_engine SQLite::SQLite3)
