#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ecmascript/builtins/math/math_object.h"
#include "ecmascript/builtins/number/number_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"
#include "runtime/test_realm.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

class LibraryScriptTest : public RealmTest {
protected:
    void SetUp() override {
        RealmTest::SetUp();
        ScriptObject* math = NewMathObject(global, StandardPrototype(global, StandardClass::kObject));
        global->PutName(InternAsciiName("Math"), ScriptValue::Object(math), global, kAttributeDontEnum);
        ScriptObject*& numberPrototype = global->prototypes[static_cast<int>(StandardClass::kNumber)];
        numberPrototype = NewNumberObject(StandardPrototype(global, StandardClass::kObject), 0);
        ScriptObject* number = InstallNumber(global, numberPrototype);
        global->PutName(InternAsciiName("Number"), ScriptValue::Object(number), global, kAttributeDontEnum);
    }

    void ExpectResults(const std::vector<std::pair<const char*, const char16_t*>>& cases) {
        for (const auto& [source, expected] : cases) {
            EXPECT_EQ(expected, Evaluate(source)) << source;
        }
    }

    // Runs the program and answers the text of its completion value.
    std::u16string Evaluate(const std::string& source) {
        std::u16string text = Utf16(source);
        SourceSegment segment{text.data(), static_cast<int>(text.size())};
        ProgramSource request;
        request.segments = &segment;
        request.count = 1;
        request.wantCompletion = true;
        std::unique_ptr<CompiledProgram> program(CompileProgram(request, nullptr));
        context->Reset();
        context->PushFrame(FrameKind::kCode, program->code);
        int status = RunToEnd();
        if (status != kRunValue) return u"status " + Utf16(std::to_string(status));
        return CompletionText();
    }
};

TEST_F(LibraryScriptTest, MathFunctions) {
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

TEST_F(LibraryScriptTest, NumberConstructorAndMethods) {
    ExpectResults({
        {"(255).toString(16)", u"ff"},
        {"(255).toString('16')", u"ff"},
        {"(-255).toString(2)", u"-11111111"},
        {"(0.5).toString(2)", u"0.5"},
        {"(255).toString(1) + (255).toString(37) + (255).toString(undefined)", u"255255255"},
        {"Math.pow(2, 40).toString(36)", u"e13wu1og"},
        {"(2.5).toFixed(0) + (1.5).toFixed(0)", u"22"},
        {"(1e21).toFixed(2)", u"1e+21"},
        {"(1.005).toFixed()", u"1"},
        {"(123.456).toExponential(2) + ' ' + (123.456).toExponential()", u"1.23e+2 1.23456e+2"},
        {"(5).toPrecision() + (5).toPrecision(3)", u"55.00"},
        {"Number() + Number('12') + Number(true)", u"13"},
        {"var v = new Number('abc').valueOf(); v != v", u"true"},
        {"Number.MIN_VALUE / 2", u"0"},
        {"Number.MAX_VALUE", u"1.7976931348623157e+308"},
        {"new Number(7) + 1", u"8"},
        {"typeof new Number(7) + typeof Number(7)", u"objectnumber"},
        {"Number.prototype.valueOf()", u"0"},
        {"Number.prototype.constructor === Number", u"true"},
        {"Number.NaN = 1; Number.NaN", u"NaN"},
        {"(7).toLocaleString === (7).toString", u"true"},
        {"Number.prototype.toFixed.length + Number.length", u"2"},
    });
    // Errors: wrong this and out-of-range digit counts.
    const std::pair<const char*, const char16_t*> errors[] = {
        {"(1.5).toFixed(21)", u"RangeError"},
        {"(1.5).toFixed(21)", u"Number.prototype.toFixed: too many decimal places requested"},
        {"(5).toPrecision(0)", u"Number.prototype.toPrecision: too many decimal places requested"},
        {"(5).toExponential(-1)", u"Number.prototype.toExponential: too many decimal places requested"},
        {"Number.prototype.valueOf.call({})", u"TypeError"},
        {"Number.prototype.toString.call('1')", u"Number.prototype.toString requires a Number object"},
    };
    for (const auto& [source, message] : errors) {
        reports.clear();
        EXPECT_EQ(u"status 3", Evaluate(source)) << source;
        ASSERT_EQ(1u, reports.size()) << source;
        EXPECT_NE(std::u16string::npos, reports[0].find(message)) << source;
    }
}

}  // namespace
}  // namespace velka
