#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/values/string_value.h"

namespace velka {

// Each test runs with a freshly started engine that is shut down after it,
// so leaks and dangling cells show under the sanitizers.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(EsInitEngine(), 0); }
    void TearDown() override {
        SetAllocationFailureHook(nullptr);
        EsShutdownEngine();
    }

    static std::u16string Text(const StringValue* string) {
        return std::u16string(StringChars(string), string->length);
    }
};

}  // namespace velka
