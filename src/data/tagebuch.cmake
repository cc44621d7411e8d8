#Diary routines of the data layer(included by src / data / CMakeLists.txt).
target_sources(vitanor_data PRIVATE ${CMAKE_CURRENT_LIST_DIR} / tagebuch.cpp)
