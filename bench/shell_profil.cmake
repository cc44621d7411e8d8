# Reading and writing profile keys: every access parses the whole file, so its size is the figure.
vitanor_add_bench(bench_profil SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/profil_bench.cpp LIBS vitanor_shell)
