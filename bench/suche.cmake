# The food search (prefix over ten areas and "*" over 7,140 foods), a nutrient search with three
# criteria over one area, and a plan insertion.
vitanor_add_bench(bench_suche SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/suche_bench.cpp LIBS vitanor_screens_logik)
