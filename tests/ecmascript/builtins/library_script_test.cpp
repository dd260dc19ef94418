/*
 * Compiles and runs short scripts against Math, Number and Date, and compares the text of each
 * completion value. The fixture installs the three objects by hand into the global object that the
 * realm fixture provides, and puts a stub host behind Date so that its answers are fixed. Each
 * table pairs a source with its expected text. Scripts that end in an uncaught error give a status
 * text instead, and their message is looked up in the collected reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builtins/date_test_hooks.h"
#include "ecmascript/builtins/date/date_object.h"
#include "ecmascript/builtins/math/math_object.h"
#include "ecmascript/builtins/number/number_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"
#include "runtime/test_realm.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

// Adds the library objects and a script runner to the realm fixture. The cases of one test share
// the realm built by SetUp, so each script assigns the variables it reads.
class LibraryScriptTest : public RealmTest {
protected:
    // The base SetUp must come first, as it supplies global_ and the Object prototype that the
    // others inherit from. Each prototype is then made before its constructor, which takes it as
    // an argument, and the install call needs both.
    void SetUp() override {
        RealmTest::SetUp();
        ScriptObject* math = NewMathObject(global_, StandardPrototype(global_, StandardClass::kObject));
        global_->PutName(InternAsciiName("Math"), ScriptValue::Object(math), global_, kAttributeDontEnum);
        // This is a reference to the realm's table slot, so the assignment below also stores the
        // prototype where the engine looks up the Number prototype.
        ScriptObject*& number_prototype = global_->prototypes[static_cast<int>(StandardClass::kNumber)];
        // The prototype is itself a Number object holding 0, which the script
        // Number.prototype.valueOf() reads back.
        number_prototype = NewNumberObject(StandardPrototype(global_, StandardClass::kObject), 0);
        // The 1 is the constructor's length property, as the length case in the Number table
        // confirms; Date passes 7 in the same way.
        ScriptObject* number = NewNativeConstructor(global_, number_prototype, NumberCall, NumberConstruct,
                                                    PredefinedName::kNumber, 1, 0);
        InstallNumber(global_, number_prototype, number);
        global_->PutName(InternAsciiName("Number"), ScriptValue::Object(number), global_, kAttributeDontEnum);
        ScriptObject*& date_prototype = global_->prototypes[static_cast<int>(StandardClass::kDate)];
        // The Date prototype holds NaN, so Date.prototype.getTime() answers NaN.
        date_prototype =
            DateCreate(StandardPrototype(global_, StandardClass::kObject), EngineState().nan_value);
        ScriptObject* date = NewNativeConstructor(global_, date_prototype, DateCall, DateConstruct,
                                                  PredefinedName::kDate, 7, 0);
        InstallDate(global_, date_prototype, date);
        global_->PutName(InternAsciiName("Date"), ScriptValue::Object(date), global_, kAttributeDontEnum);
        // The stub's fields are static and keep what an earlier test wrote, so they are reset for
        // each test.
        TestDateHost::now = 0;
        TestDateHost::zone_ms = 0;
        TestDateHost::daylight_ms = 0;
        TestDateHost::locale_kind = 2;
        TestDateHost::formatter_answer = -1;
        SetDateHostHooks(TestDateHost::Hooks());
    }

    void TearDown() override {
        // The hooks are global too; the defaults go back before the realm is torn down, in the
        // reverse of the set-up order.
        SetDateHostHooks(DefaultDateHostHooks());
        RealmTest::TearDown();
    }

    void ExpectResults(const std::vector<std::pair<const char*, const char16_t*>>& cases) {
        for (const auto& [source, expected] : cases) {
            EXPECT_EQ(expected, Evaluate(source)) << source;
        }
    }

    // Runs the program and answers the text of its completion value.
    std::u16string Evaluate(const std::string& source) {
        std::u16string text = Utf16(source);
        // The segment only points into text, so text has to outlive the compilation.
        SourceSegment segment{text.data(), static_cast<int>(text.size())};
        ProgramSource request;
        request.segments = &segment;
        request.count = 1;
        // Asks the compiler to keep the value of the last statement, which CompletionText reads
        // after the run.
        request.want_completion = true;
        // The frame pushed below uses this program's code, so the program must stay alive until
        // the run has ended.
        std::unique_ptr<CompiledProgram> program(CompileProgram(request, nullptr));
        context_->Reset();
        context_->PushFrame(FrameKind::kCode, program->code);
        RunStatus status = RunToEnd();
        // Any other ending becomes a text such as "status 3", so error cases can be compared like
        // ordinary answers.
        if (status != RunStatus::kValue) return u"status " + Utf16(std::to_string(static_cast<int>(status)));
        return CompletionText();
    }
};

TEST_F(LibraryScriptTest, MathFunctions) {
    // With no arguments max and min answer their starting infinities. Dividing 1 by a result
    // exposes the sign of zero: max keeps the first of equal values, here -0, and round(-0.5) is
    // -0 as well. Ties round upwards, so -2.5 gives -2. Unlike the C function, pow(1, Infinity) is
    // NaN, and a missing argument counts as NaN. The last cases show that the constants cannot be
    // changed or deleted, that nothing is enumerable, and that the lengths add up as 2 + 0 + 2.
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

// Some answers are joined texts. A radix of 1 or 37 is out of range and falls back to decimal, as
// undefined does, so three results make 255255255. Both 2.5 and 1.5 round to 2, giving 22, and "5"
// followed by "5.00" reads 55.00. From 1e21 upwards toFixed gives the plain number text.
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
    // The message is searched for within the report, so an entry may name just the error type or
    // the full wording; toFixed(21) is listed twice to check both.
    for (const auto& [source, message] : errors) {
        // Reports pile up across runs, so they are cleared to make the count of one belong to this
        // script.
        reports.clear();
        // Status 3 is how a run ends here when an error is not caught.
        EXPECT_EQ(u"status 3", Evaluate(source)) << source;
        ASSERT_EQ(1u, reports.size()) << source;
        EXPECT_NE(std::u16string::npos, reports[0].find(message)) << source;
    }
}

// Fields that overflow roll over: 31 January moved to month 1 becomes 2 March, shown as 2/2, and
// setUTCHours(25, 1) gives 90000000 + 60000. A setter called without arguments differs by method:
// setHours() keeps 10:20, while setTime() gives NaN. On an invalid date setFullYear and setYear
// start afresh, but setMonth stays NaN. The sum 2098 is 1999 + 99, and setMinutes ignores its
// fourth argument: 60000 + 2000 + 3.
TEST_F(LibraryScriptTest, DateConstructorAndMethods) {
    ExpectResults({
        {"new Date(0).toUTCString()", u"Thu, 01 Jan 1970 00:00:00 GMT"},
        {"new Date(0).toString()", u"Thu, 01 Jan 1970 00:00:00 GMT+0000"},
        {"new Date(0).toLocaleString()", u"Thursday January 01, 00:00:00 GMT+0000 1970"},
        {"new Date(NaN).toString()", u"NaN"},
        {"new Date(8.64e15 + 1).getTime()", u"NaN"},
        {"new Date(-8.64e15).getTime()", u"-8640000000000000"},
        {"Date.parse('Thu, 01 Jan 1970 00:00:00 GMT')", u"0"},
        {"Date.parse('Jan 1 1970 00:00 GMT+0100')", u"-3600000"},
        {"new Date('1970-01-02').getTime()", u"86400000"},
        {"Date.parse('foo')", u"NaN"},
        {"new Date(99, 0).getFullYear()", u"1999"},
        {"new Date(100, 0).getFullYear()", u"100"},
        {"Date.UTC(2000, 12) == Date.UTC(2001, 0, 1)", u"true"},
        {"var d = new Date(2000, 0, 31); d.setMonth(1); d.getMonth() + '/' + d.getDate()", u"2/2"},
        {"var d = new Date(2000, 0, 1, 10, 20, 30); d.setHours(); d.getHours() + ':' + d.getMinutes()",
         u"10:20"},
        {"var d = new Date(0); d.setTime(); d.getTime()", u"NaN"},
        {"var d = new Date(NaN); d.setFullYear(2000); d.getTime() == Date.UTC(2000, 0, 1)", u"true"},
        {"var d = new Date(NaN); d.setYear(99); d.getFullYear() + d.getYear()", u"2098"},
        {"var d = new Date(NaN); d.setMonth(0)", u"NaN"},
        {"var d = new Date(0); d.setUTCHours(25, 1); d.getTime()", u"90060000"},
        {"var d = new Date(0); d.setMinutes(1, 2, 3, 4)", u"62003"},
        {"new Date(0).getDay() + new Date(0).getUTCDay()", u"8"},
        {"new Date(0).getTimezoneOffset()", u"0"},
        {"new Date(new Date(5)).getTime()", u"5"},
        {"typeof Date() + typeof new Date()", u"stringobject"},
        {"new Date(0) - 1", u"-1"},
        {"new Date(0) + ''", u"Thu, 01 Jan 1970 00:00:00 GMT+0000"},
        {"Date.prototype.constructor === Date && Date.length == 7 && Date.UTC.length == 7", u"true"},
        {"Date.prototype.getTime()", u"NaN"},
    });
    // The hook is read again after this change, so no new engine is needed. getTimezoneOffset is
    // UTC minus local time in minutes, hence -60 for GMT+0100.
    TestDateHost::zone_ms = 3600000;
    ExpectResults({
        {"new Date(0).toString()", u"Thu, 01 Jan 1970 01:00:00 GMT+0100"},
        {"new Date(0).toTimeString()", u"01:00:00 GMT+0100"},
        {"new Date(0).getTimezoneOffset()", u"-60"},
        {"new Date(1970, 0, 1).getTime()", u"-3600000"},
    });
    // Date.UTC and Date.parse reject too few arguments, while the methods reject a this value that
    // is not a Date.
    const std::pair<const char*, const char16_t*> errors[] = {
        {"Date.UTC(2000)", u"Date.UTC was called with the wrong number of arguments"},
        {"Date.parse()", u"Date.parse was called with the wrong number of arguments"},
        {"Date.prototype.getTime.call({})", u"Date.[[valueOf]] requires a Date object"},
        {"Date.prototype.getHours.call({})", u"Date.[[get]] requires a Date object"},
        {"Date.prototype.setHours.call({}, 1)", u"Date.[[set]] requires a Date object"},
        {"Date.prototype.toString.call(1)", u"Date.[[toString]] requires a Date object"},
    };
    for (const auto& [source, message] : errors) {
        reports.clear();
        EXPECT_EQ(u"status 3", Evaluate(source)) << source;
        ASSERT_EQ(1u, reports.size()) << source;
        EXPECT_NE(std::u16string::npos, reports[0].find(message))
            << source << " " << std::string(reports[0].begin(), reports[0].end());
    }
}

// One object argument becomes a primitive (valueOf first); a string answer is
// a date text, any other answer a time value.
TEST_F(LibraryScriptTest, DateOfOneObjectArgument) {
    // When valueOf returns an object, toString is tried next, and its 1970-01-03 is two days, or
    // 172800000. The value true becomes 1, a number past the limit or an unreadable text becomes
    // NaN, and an exception thrown by the conversion reaches the script's own catch.
    ExpectResults({
        {"new Date({valueOf: function () { return 'Jan 2 1970 00:00 GMT'; }}).getTime()", u"86400000"},
        {"new Date({valueOf: function () { return {}; }, toString: function () { return '1970-01-03'; "
         "}}).getTime()",
         u"172800000"},
        {"new Date({valueOf: function () { return true; }}).getTime()", u"1"},
        {"new Date({valueOf: function () { return 8.64e15 + 1; }}).getTime()", u"NaN"},
        {"new Date({valueOf: function () { return 'no date'; }}).getTime()", u"NaN"},
        {"try { new Date({valueOf: function () { throw 'raised'; }}); } catch (e) { e; }", u"raised"},
    });
}

// Answers where this engine keeps its own documented rules rather than
// ECMAScript 3's: rounding of ties to even in toFixed and of the shortest
// digits, radix conversion in double arithmetic, the first of equal values
// in min and max, a string hint for an object compared with a string, puts
// that never look at the prototype chain, only the 29 reserved words of the
// engine's vocabulary, and toLocaleString answers that must be strings.
TEST_F(LibraryScriptTest, AnswersThatFollowTheEnginesOwnRules) {
    // The literal 0x20000000000003 is 2^53 + 3, which lies halfway between two doubles and becomes
    // 2^53 + 4. Infinity from 1 / Math.min(0, -0) shows that the first zero was kept. The log "s"
    // proves that only toString ran. Setting o.PI succeeds although the inherited Math.PI is
    // read-only, and the four words used as variable names add up to 10.
    ExpectResults({
        {"(0.5).toFixed(0)", u"0"},
        {"'' + 1e23", u"9.999999999999999e+22"},
        {"1 / Math.min(0, -0)", u"Infinity"},
        {"0x20000000000003 === Math.pow(2, 53) + 4", u"true"},
        {"var log = ''; var o = {toString: function () { log += 's'; return 'abc' },"
         " valueOf: function () { log += 'v'; return 1 }}; (o == 'abc') + log",
         u"trues"},
        {"function F() {} F.prototype = Math; var o = new F(); o.PI = 3; o.PI", u"3"},
        {"var const = 1, debugger = 2, export = 3, import = 4; const + debugger + export + import", u"10"},
        {"try { [{toLocaleString: function () { return 5; }}].toLocaleString(); } catch (e) { e.name }",
         u"TypeError"},
    });
}

}  // namespace
}  // namespace velka
