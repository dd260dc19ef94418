/*
 * Runs short scripts against a Math object and compares the text of their completion values. The
 * fixture puts the object on the global object; a case is then compiled, run in a reset context
 * and turned into text. This reaches what direct calls on doubles cannot: argument conversion,
 * absent arguments, property attributes and function lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ecmascript/builtins/math/math_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"
#include "runtime/test_realm.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

class MathObjectTest : public RealmTest {
protected:
    void SetUp() override {
        RealmTest::SetUp();
        ScriptObject* math = NewMathObject(global, StandardPrototype(global, StandardClass::kObject));
        global->PutName(InternAsciiName("Math"), ScriptValue::Object(math), global, kAttributeDontEnum);
    }

    // Runs the program and answers the text of its completion value.
    std::u16string Evaluate(const std::string& source) {
        std::u16string text = Utf16(source);
        // The segment points into text without owning it, so text must stay alive and unchanged
        // while the program compiles.
        SourceSegment segment{text.data(), static_cast<int>(text.size())};
        ProgramSource request;
        request.segments = &segment;
        request.count = 1;
        request.wantCompletion = true;
        std::unique_ptr<CompiledProgram> program(CompileProgram(request, nullptr));
        // The cases of a test share one context, so it is reset before the new code frame is
        // pushed.
        context->Reset();
        context->PushFrame(FrameKind::kCode, program->code);
        int status = RunToEnd();
        // A run that ends in another way yields text starting with "status", which matches no
        // expected value and so shows up in the failure message.
        if (status != kRunValue) return u"status " + Utf16(std::to_string(status));
        return CompletionText();
    }
};

// Two cases add several results into one number: 4 + -2 + 2 for sqrt, floor and ceil, and 2 + 0 +
// 2 for the lengths. Math.pow(2) is NaN because the absent exponent is undefined, which converts
// to NaN.
TEST_F(MathObjectTest, FunctionsFromScripts) {
    struct Case {
        const char* source;
        const char16_t* expected;
    } cases[] = {
        {"Math.max()", u"-Infinity"},
        {"Math.min()", u"Infinity"},
        {"Math.max(3)", u"3"},
        {"Math.max(1, NaN, 5)", u"NaN"},
        {"1 / Math.max(-0, 0)", u"-Infinity"},
        {"Math.max('7', 2, {valueOf: function () { return 9; }})", u"9"},
        {"Math.min(4, -7, 9, 2)", u"-7"},
        {"1 / Math.round(-0.5)", u"-Infinity"},
        {"Math.round(2.5) + ',' + Math.round(-2.5)", u"3,-2"},
        {"Math.pow(1, Infinity)", u"NaN"},
        {"Math.pow(-8, 1/3)", u"NaN"},
        {"Math.pow(NaN, 0)", u"1"},
        {"Math.pow(2)", u"NaN"},
        {"Math.atan2(0, -0) == Math.PI", u"true"},
        {"Math.atan2(Infinity, -Infinity)", u"2.356194490192345"},
        {"Math.abs()", u"NaN"},
        {"Math.abs('-3')", u"3"},
        {"Math.sqrt(16) + Math.floor(-1.5) + Math.ceil(1.2)", u"4"},
        {"var r = Math.random(); r >= 0 && r < 1", u"true"},
        {"Math.PI = 3; Math.PI", u"3.141592653589793"},
        {"delete Math.E", u"false"},
        {"var n = 0; for (var k in Math) n++; n", u"0"},
        {"Math.max.length + Math.random.length + Math.atan2.length", u"4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Evaluate(c.source)) << c.source;
    }
}

}  // namespace
}  // namespace velka
