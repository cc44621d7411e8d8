# Reorganisation: compacting a diary table of 29,000 rows with 10 % deleted, and a food area of 7,140
# foods with its name, key and group indexes (10 % deleted), each built beside and swapped in.
vitanor_add_bench(bench_reorganisation
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reorganisation_bench.cpp
    LIBS vitanor_data)
