target_sources(vitanor_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dbt.cpp)
