#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/device_config.h"

namespace {

TEST(DeviceConfig, ATestsDotsPerInchReplaceTheProfilesOwnWithinTheirRange) {
    struct Case {
        const char* dpi;
        int expected;
    };
    const Case cases[] = {{"96", 96}, {"24", 24}, {"1200", 1200}, {"23", 192}, {"1201", 192}, {"many", 192}, {"", 192}};
    setenv("VELKA_PROFILE", "vga", 1);
    for (const Case& c : cases) {
        setenv("VELKA_DPI", c.dpi, 1);
        host::DeviceConfig config = host::DeviceConfig::FromEnvironment();
        EXPECT_EQ(config.dpi, c.expected) << c.dpi;
        EXPECT_EQ(config.screen_width, 480);
    }
    unsetenv("VELKA_DPI");
    unsetenv("VELKA_PROFILE");
}

}  // namespace
