// Entry point of every unit test program: a fixed locale, time zone and private settings and program
// directories, so no test depends on the developer's environment. Values set outside win.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("LC_ALL", "C.UTF-8", 0);
    setenv("TZ", "Europe/Berlin", 0);
    setenv("VITANOR_CONFIG_DIR", VITANOR_BINARY_DIR "/test-config", 0);
    setenv("VITANOR_STAGE_DIR", VITANOR_BINARY_DIR "/programmverzeichnis", 0);
    tzset();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
