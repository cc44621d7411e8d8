find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs with a fixed locale, time zone and a private settings directory,
# so no test depends on the developer's home or clock.
set(VITANOR_TEST_ENV
    "LC_ALL=C.UTF-8" "TZ=Europe/Berlin" "QT_QPA_PLATFORM=offscreen"
    "VITANOR_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config"
    "VITANOR_STAGE_DIR=${CMAKE_BINARY_DIR}/programmverzeichnis")
# Users sit at a German desktop, and the toolkit takes over the user's locale: the screen tests run a
# second time under it. Without the locale installed (locale-gen) those runs are skipped.
set(VITANOR_TEST_ENV_DE ${VITANOR_TEST_ENV})
list(TRANSFORM VITANOR_TEST_ENV_DE REPLACE "^LC_ALL=.*" "LC_ALL=de_DE.UTF-8")
list(TRANSFORM VITANOR_TEST_ENV_DE REPLACE "^VITANOR_CONFIG_DIR=.*" "VITANOR_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config-de")
list(APPEND VITANOR_TEST_ENV_DE "LANG=de_DE.UTF-8")

add_library(vitanor_gtest_main STATIC ${CMAKE_CURRENT_LIST_DIR}/vitanor_gtest_main.cpp)
target_link_libraries(vitanor_gtest_main PUBLIC GTest::gmock GTest::gtest)
target_compile_definitions(vitanor_gtest_main PRIVATE VITANOR_BINARY_DIR="${CMAKE_BINARY_DIR}")

# vitanor_add_gtest(NAME SOURCES ... LIBS ...)
function(vitanor_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vitanor_gtest_main)
    target_compile_definitions(${name} PRIVATE
        VITANOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VITANOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # The environment comes from vitanor_gtest_main: discovered tests cannot carry a list of variables.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# vitanor_add_qtest(NAME SOURCES ... LIBS ...): one Qt Test program per screen class.
function(vitanor_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_compile_definitions(${name} PRIVATE
        VITANOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VITANOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VITANOR_TEST_ENV}" LABELS screens)
    add_test(NAME ${name}_de_DE COMMAND sh -c
        "locale -a 2>/dev/null | grep -qix 'de_DE\\.utf-\\?8' || { echo 'de_DE.UTF-8 fehlt: locale-gen'; exit 77; }; exec \"$0\""
        $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_de_DE PROPERTIES ENVIRONMENT "${VITANOR_TEST_ENV_DE}" LABELS "screens;de_DE"
        SKIP_RETURN_CODE 77)
endfunction()
