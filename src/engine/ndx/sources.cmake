target_sources(vitanor_engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/baum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ndx.cpp
)
