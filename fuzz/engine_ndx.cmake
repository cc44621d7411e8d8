vitanor_add_fuzzer(ndx SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_ndx.cpp LIBS vitanor_engine)

# The fuzzers learn from coverage inside the engine, so the fuzz build instruments the engine library
# itself; whatever links it then needs the sanitizer runtimes.
get_property(vitanor_engine_instrumentiert GLOBAL PROPERTY VITANOR_ENGINE_INSTRUMENTIERT)
if(VITANOR_FUZZ AND NOT vitanor_engine_instrumentiert)
    target_compile_options(vitanor_engine PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(vitanor_engine INTERFACE -fsanitize=address,undefined)
    set_property(GLOBAL PROPERTY VITANOR_ENGINE_INSTRUMENTIERT TRUE)
endif()
