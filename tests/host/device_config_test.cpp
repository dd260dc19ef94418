#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/device_config.h"
#include "platform/host/virtual_keys.h"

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

// Keys named as the key setup files name them: a character that is a
// key's shifted one is that key with Shift held.
TEST(DeviceConfig, KeysAreNamedAsTheKeySetupFilesNameThem) {
    struct Case {
        const char* text;
        unsigned key;
        bool shift;
        bool control;
    };
    const Case cases[] = {
        {"U", 'U', false, false},
        {"ctrl r", 'R', false, true},
        {"Shift TAB", host::kVkTab, true, false},
        {"F5", host::kVkF1 + 4, false, false},
        {"PLUS", host::kVkOemPlus, true, false},
        {"Ctrl PLUS", host::kVkOemPlus, true, true},
        {"Ctrl -", host::kVkOemMinus, false, true},
        {"COMMA", host::kVkOemComma, false, false},
        {"semicolon", host::kVkOemSemicolon, false, false},
        {"*", '8', true, false},
        {"?", host::kVkOemSlash, true, false},
    };
    for (const Case& c : cases) {
        host::KeyPress press;
        ASSERT_TRUE(host::ParseKeyPress(c.text, press)) << c.text;
        EXPECT_EQ(press.virtual_key, c.key) << c.text;
        EXPECT_EQ(press.shift, c.shift) << c.text;
        EXPECT_EQ(press.control, c.control) << c.text;
    }
    host::KeyPress press;
    for (const char* text : {"", "Ctrl", "PLUS U", "F13", "\xA3", "PLUSES"})
        EXPECT_FALSE(host::ParseKeyPress(text, press)) << text;
}

}  // namespace
