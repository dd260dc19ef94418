/*
 * Checks the device settings read from environment variables and the small languages for key
 * presses and scripted input. Each test sets its variables, builds a configuration from them and
 * unsets them again, since the environment is shared by all tests in the process. The parsers are
 * also called directly with text they must refuse.
 */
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
    // Both ends of the range, 24 and 1200, are accepted. A value just outside, a word or an empty
    // text leaves the profile's own 192.
    const Case cases[] = {{"96", 96}, {"24", 24}, {"1200", 1200}, {"23", 192}, {"1201", 192}, {"many", 192}, {"", 192}};
    setenv("VELKA_PROFILE", "vga", 1);
    for (const Case& c : cases) {
        setenv("VELKA_DPI", c.dpi, 1);
        // The configuration is built anew for each case, because it takes its values from the
        // environment at the time of the call.
        host::DeviceConfig config = host::DeviceConfig::FromEnvironment();
        EXPECT_EQ(config.dpi, c.expected) << c.dpi;
        EXPECT_EQ(config.screen_width, 480);
    }
    unsetenv("VELKA_DPI");
    unsetenv("VELKA_PROFILE");
}

TEST(DeviceConfig, ThePagesLongestWaitIsFifteenSecondsUnlessGiven) {
    // This expects the default, so it holds only if VELKA_PAGE_WAIT is not set when the tests
    // start.
    EXPECT_EQ(host::DeviceConfig::FromEnvironment().page_wait_ms, 15000u);
    setenv("VELKA_PAGE_WAIT", "120000", 1);
    EXPECT_EQ(host::DeviceConfig::FromEnvironment().page_wait_ms, 120000u);
    unsetenv("VELKA_PAGE_WAIT");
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
    // Names and modifiers match in any case. "PLUS" and "*" carry Shift without saying so, as they
    // are shifted characters: "*" comes out as the 8 key with Shift held. "F5" is four codes after
    // F1.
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
    // A modifier alone names no key, two keys are not one press, and a name must match whole, so
    // "PLUSES" is not "PLUS".
    for (const char* text : {"", "Ctrl", "PLUS U", "F13", "\xA3", "PLUSES"})
        EXPECT_FALSE(host::ParseKeyPress(text, press)) << text;
}

// The scripted input lists keys and clicks in order; a step that names
// neither ends the list.
TEST(DeviceConfig, TheScriptedInputListsKeysAndClicksInOrder) {
    // "CLICK 1" lacks its second coordinate and ends the list, so the valid "ENTER" after it is
    // dropped and four steps remain.
    setenv("VELKA_INPUT", "U,CLICK 50 93,Alt LEFT,CLICK 0 99999,CLICK 1,ENTER", 1);
    const host::DeviceConfig config = host::DeviceConfig::FromEnvironment();
    // Unset before the assertions, since a failing ASSERT leaves the test at once and would let
    // the variable reach later tests.
    unsetenv("VELKA_INPUT");
    ASSERT_EQ(config.input.size(), 4u);
    EXPECT_FALSE(config.input[0].click);
    EXPECT_EQ(config.input[0].key.virtual_key, 'U');
    EXPECT_TRUE(config.input[1].click);
    EXPECT_EQ(config.input[1].x, 50);
    EXPECT_EQ(config.input[1].y, 93);
    EXPECT_FALSE(config.input[2].click);
    EXPECT_TRUE(config.input[2].key.alt);
    EXPECT_EQ(config.input[3].y, 99999);

    host::ScriptedInput step;
    // The form is strict: capital letters, single spaces and exactly two unsigned numbers. 99999
    // was accepted above, while 100000 is refused.
    for (const char* text : {"CLICK", "CLICK ", "CLICK 1", "CLICK 1 ", "CLICK -1 2", "CLICK 1  2", "CLICK 1 2 3",
                             "CLICK 100000 2", "CLICK 1,2", "click 1 2", "CLICK x 2"})
        EXPECT_FALSE(host::ParseScriptedInput(text, step)) << text;
}

}  // namespace
