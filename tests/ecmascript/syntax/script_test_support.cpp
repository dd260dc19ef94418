/*
 * Helpers shared by the syntax tests: a conversion from UTF-8 to UTF-16, and a scope object that
 * starts the engine when constructed and shuts it down when destroyed.
 */
#include "syntax/script_test_support.h"

#include <gtest/gtest.h>

#include "core/allocation.h"
#include "ecmascript/embedding/engine_lifecycle.h"

namespace velka {

// The first byte tells how many bytes follow: C3 A9 gives 3, then 3 << 6 | 0x29, which is U+00E9.
std::u16string Utf16(const std::string& text) {
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t code;
        int extra;
        if (byte < 0x80) {
            code = byte;
            extra = 0;
        } else if (byte < 0xE0) {
            code = byte & 0x1F;
            extra = 1;
        } else if (byte < 0xF0) {
            code = byte & 0x0F;
            extra = 2;
        } else {
            code = byte & 0x07;
            extra = 3;
        }
        ++i;
        // The second condition stops at the end of a text that breaks off inside a character.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) code = (code << 6) | (text[i] & 0x3F);
        if (code >= 0x10000) {
            code -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (code >> 10));
            result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

ScriptTestEngine::ScriptTestEngine() {
    EXPECT_EQ(0, EsInitEngine());
}

ScriptTestEngine::~ScriptTestEngine() {
    // Removed first, so that a failure hook left by a test cannot affect the shutdown or later
    // tests.
    SetAllocationFailureHook(nullptr);
    EsShutdownEngine();
}

}  // namespace velka
