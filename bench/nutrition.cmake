# The diary: saving and loading a day of 80 entries, and a year of one nutrient's daily totals
# (the evaluation curve), a year's trend curve and a nutrient distribution on a diary holding ten
# years of days.
vitanor_add_bench(bench_nutrition
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/nutrition_bench.cpp
    LIBS vitanor_nutrition)
