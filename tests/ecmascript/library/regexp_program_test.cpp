#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/bytecode/constant_table.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/source/function_source.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"
#include "library_test_realm.h"

namespace velka {

namespace {

using RegExpLibraryTest = LibraryTest;

constexpr ProgramCase kRegExpObjects[] = {
    {u"var r = new RegExp(); r.test('') + r.toString()", u"true//"},
    {u"var r = new RegExp(/a/g); r.source + r.global + r.ignoreCase", u"atruefalse"},
    {u"new RegExp(/a/g, undefined).toString()", u"/a/g"},
    {u"try { new RegExp(/a/g, 'i') } catch (e) { e.name }", u"TypeError"},
    {u"var r = /a/; RegExp(r) === r", u"true"},
    {u"RegExp('a', 'i').toString()", u"/a/i"},
    {u"try { RegExp() } catch (e) { e.name }", u"TypeError"},
    {u"try { RegExp(1, 2, 3) } catch (e) { e.name }", u"TypeError"},
    {u"try { new RegExp('a', 'gg') } catch (e) { e.name }", u"SyntaxError"},
    {u"try { new RegExp('a', 'x') } catch (e) { e.name }", u"SyntaxError"},
    {u"try { new RegExp('(') } catch (e) { e.name }", u"SyntaxError"},
    {u"/x/gim.toString() + new RegExp('x', 'mig')", u"/x/gim/x/gim"},
    {u"RegExp.prototype.source + RegExp.prototype.test('x')", u"(?:)true"},
    {u"var r = /a/; r.source = 'b'; delete r.source; r.source + typeof r.lastIndex", u"anumber"},
    // A literal evaluates to the same object each time.
    {u"function f() { return /a/ } f() === f()", u"true"},
};

TEST_F(RegExpLibraryTest, ObjectsAndConstructor) {
    ExpectTable(kRegExpObjects, std::size(kRegExpObjects));
}

constexpr ProgramCase kExecAndTest[] = {
    {u"var r = /a/g; var s = 'aXa'; r.exec(s).index + ':' + r.lastIndex + ':' + r.exec(s).index + ':' + "
     u"r.exec(s) + ':' +"
     u" r.lastIndex",
     u"0:1:2:null:0"},
    {u"var r = /a/; r.lastIndex = 5; r.exec('xa').index + ':' + r.lastIndex + ':' + r.exec('x') + "
     u"r.lastIndex",
     u"1:5:null0"},
    // lastIndex is found again after its table changed its layout and after
    // collections freed and reused segments; no other object's slot is
    // written in its place.
    {u"var r = /a/g; r.test('aa'); for (var i = 0; i < 20; ++i) r['p' + i] = i; var keep = [];"
     u"for (var i = 0; i < 20000; ++i) keep[i % 50] = {s: 0, g: 0, i: 0, m: 0, lastIndex: -1};"
     u"var hit = r.test('aa') + ':' + r.lastIndex; r.lastIndex = 0; r.test('a'); var bad = 0;"
     u"for (var k = 0; k < 50; ++k) if (keep[k].lastIndex !== -1) ++bad; hit + ':' + bad + ':' + r.lastIndex",
     u"true:2:0:1"},
    {u"var m = /(a)|(b)/.exec('b'); m.length + ':' + (1 in m) + ':' + m[2] + ':' + RegExp.$1 + ':' + "
     u"RegExp.$2",
     u"3:false:b::b"},
    {u"var m = /b(c)?/.exec('abd'); m.index + ':' + m.input + ':' + m[0] + ':' + m[1]", u"1:abd:b:undefined"},
    // The match array is an ordinary array: its groups, then index and
    // input, enumerable and deletable; a group that took no part is absent.
    {u"var m = /(a)(x)?(b)/.exec('zab'); var k = []; for (var p in m) k.push(p); k.join() + ':' + "
     u"m.hasOwnProperty(2) + ':' + m.length + ':' + m.propertyIsEnumerable('index') + ':' + (delete m.input) + "
     u"':' + m.input + ':' + m.index + ':' + (m.length = 2) + ':' + m[3] + ':' + m.concat([1]).length",
     u"0,1,3,index,input:false:4:true:true:undefined:1:2:undefined:3"},
    {u"/(x)/.exec('x'); /y/.exec('z'); RegExp.$1", u"x"},
    // The groups of an exec, a replace and a split with an offset.
    {u"var m = /(a)(b)?(c)/.exec('xacy'); var r = m[1] + m[3] + RegExp.$1 + RegExp.$2 + RegExp.$3; "
     u"'xaby'.replace(/(a)(b)/, '-'); r += RegExp.$1 + RegExp.$2; 'a1b2c'.split(/(\\d)/); r + RegExp.$1",
     u"acacab2"},
    // Each match sets all nine groups, also those a script changed or deleted.
    {u"/(a)/.exec('a'); /b/.exec('b'); var r = '[' + RegExp.$1 + ']'; RegExp.$1 = 'z'; RegExp.$3 = 'y'; "
     u"/b/.exec('b'); r += '[' + RegExp.$1 + RegExp.$3 + ']'; delete RegExp.$2; /(a)(b)/.exec('ab'); "
     u"r + RegExp.$1 + RegExp.$2",
     u"[][]ab"},
    {u"try { /a/.test() } catch (e) { e.name }", u"TypeError"},
    {u"try { /a/.test('a', 'b') } catch (e) { e.name }", u"TypeError"},
    {u"/^$/.exec().length", u"1"},
    {u"/A/i.test('a') + ':' + /^b/m.test('a\\nb') + ':' + /^b/.test('a\\nb')", u"true:true:false"},
    {u"try { RegExp.prototype.exec.call({}, 'a') } catch (e) { e.name }", u"TypeError"},
    // Only RegExp objects are: the prototype is one, other objects (a String
    // object, functions, an array) are not.
    {u"RegExp.prototype.exec.call(RegExp.prototype, 'a').length + ':' + RegExp.prototype.test.call(/a/, 'ba')",
     u"1:true"},
    {u"var r = ''; var o = [new String('a'), RegExp, function () {}, [/a/]]; for (var i = 0; i < 4; i++) "
     u"try { RegExp.prototype.test.call(o[i], 'a') } catch (e) { r += e.name.charAt(0) } r",
     u"TTTT"},
    {u"var r = /a/g; r.lastIndex = -1; r.test('a') + ':' + r.lastIndex", u"false:0"},
    {u"var r = /a/g; r.lastIndex = '1'; r.test('aa') + ':' + r.lastIndex", u"true:2"},
    {u"var r = /a/g; r.lastIndex = {valueOf: function () { return 2 }}; r.exec('aaa').index", u"2"},
    {u"var r = /a/g; r.lastIndex = {valueOf: function () { throw 'no' }}; try { r.test('a') } catch (e) { e "
     u"}",
     u"no"},
    {u"var r = /a/; r.lastIndex = {valueOf: function () { throw 'no' }}; r.test('a')", u"true"},
    // A search past the matcher's limits is the engine's implementation-limit error (the
    // text holds the c every match needs, so the search runs).
    {u"var s = 'a'; while (s.length < 1100000) s = s + s; "
     u"try { /(?:a|b)*c/.exec(s + 'c') } catch (e) { e.name }",
     u"MemoryError"},
};

TEST_F(RegExpLibraryTest, ExecAndTest) {
    ExpectTable(kExecAndTest, std::size(kExecAndTest));
}

constexpr ProgramCase kCompile[] = {
    {u"var r = /a/g; r.compile('b', 'i'); r.toString() + r.lastIndex", u"/b/i0"},
    {u"var r = /a/g; try { r.compile('(') } catch (e) { } r.toString() + r.test('a')", u"/a/gtrue"},
    {u"var r = /a/g; r.compile() === r", u"true"},
    {u"var r = /a/; r.compile(/b/g); r.source", u"/b/g"},
    {u"try { RegExp.prototype.compile.call({}) } catch (e) { e.name }", u"TypeError"},
};

// Each match writes the groups where the constructor keeps them while
// the constructor's table grows (the places move) and collections run
// between the slices; a group a script changed is still reset.
TEST_F(RegExpLibraryTest, GroupsAreWrittenWhereverTheConstructorKeepsThem) {
    uint32_t collections = EngineState().heap.statistics.collections;
    ASSERT_EQ(RunSource(u"var out = ''; var junk = [];"
                        u"for (var i = 0; i < 300; i++) {"
                        u"  RegExp['p' + i] = i; junk.push(new Array(60).join('ab' + i));"
                        u"  /(\\d)(\\d)?/.exec('x' + i); out += RegExp.$1 + RegExp.$2 + RegExp.$3 + ',';"
                        u"  if (i == 150) { RegExp.$2 = 'w'; RegExp.$5 = 'v'; /(z)?/.exec(''); "
                        u"    out += '[' + RegExp.$1 + RegExp.$2 + RegExp.$5 + ']' }"
                        u"}"
                        u"out.substring(0, 24) + '|' + out.length + '|' + out.substring(436, 452) + '|' + RegExp.$1 + "
                        u"RegExp.$2 + RegExp.$9",
                        50),
              RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"0,1,2,3,4,5,6,7,8,9,10,1|892|,14,15,[]15,15,1|29");
    EXPECT_GT(EngineState().heap.statistics.collections, collections + 2);
}

TEST_F(RegExpLibraryTest, Compile) {
    ExpectTable(kCompile, std::size(kCompile));
}

constexpr ProgramCase kStringMethods[] = {
    {u"var m = 'abcb'.match(/b(c)?/); m.index + ':' + m.join()", u"1:bc,c"},
    {u"'abab'.match(/b/g).join() + ':' + 'ab'.match(/x/g)", u"b,b:null"},
    {u"'abc'.match(/x*/g).length", u"4"},
    {u"'a.c'.match('.').index", u"0"},
    {u"try { 'a'.match() } catch (e) { e.name }", u"TypeError"},
    {u"try { 'a'.match('(') } catch (e) { e.name }", u"SyntaxError"},
    {u"var r = /b/g; r.lastIndex = 3; 'abc'.search(r) + ':' + r.lastIndex + ':' + 'abc'.search('x')",
     u"1:3:-1"},
    {u"'a,b,'.split(/,/).length + ':' + 'ab'.split(/(?:)/).join() + ':' + 'ab'.split(/(b)/).join('|')",
     u"3:a,b:a|b|"},
    {u"''.split(/x*/).length + ':' + ''.split(/x/).length", u"0:1"},
    {u"'a1b2c'.split(/(\\d)/, 3).join()", u"a,1,b"},
    {u"'A<B>bold</B>and<CODE>coded</CODE>'.split(/<(\\/)?([^<>]+)>/).length", u"13"},
    {u"'aaa'.replace('a', 'b') + ':' + 'aaa'.replace(/a/g, '$&$&')", u"baa:aaaaaa"},
    {u"'abc'.replace(/(b)/, '[$1]') + ':' + 'abc'.replace(/b/, '$2') + ':' + 'abc'.replace(/b/, '$$$`$\\'')",
     u"a[b]c:a$2c:a$acc"},
    {u"'abc'.replace(/(b)(c)/, '$12$0') + ':' + 'abc'.replace(/b/, '$')", u"ab2$0:a$c"},
    {u"'xaby'.replace(/a(b)/, function (m, g, i, s) { return [m, g, i, s].join('-') })", u"xab-b-1-xabyy"},
    {u"'aXbX'.replace(/X/g, function (m, i) { return i })", u"a1b3"},
    {u"'abc'.replace(/x*/g, '-')", u"-a-b-c-"},
    {u"'abc'.replace(/c/, function () { return {toString: function () { return 'z' }} })", u"abz"},
    {u"try { 'a'.replace(/a/, function () { throw 'out' }) } catch (e) { e }", u"out"},
    {u"String.prototype.replace.length", u"2"},
};

// A global RegExp with a replacement function: every match calls the
// function with the match, its groups, its index and the subject, the
// global object as this; its result joins by the conversion of `+`.
constexpr ProgramCase kReplaceEach[] = {
    {u"'a1b22c'.replace(/(\\d)(x)?/g, function (m, d, x, i, s) { return '<' + [m, d, typeof x, i, s.length].join() + "
     u"'>' })",
     u"a<1,1,undefined,1,6>b<2,2,undefined,3,6><2,2,undefined,4,6>c"},
    {u"var g = this; var seen = ''; 'ab'.replace(/./g, function () { seen += (this === g) + ',' + arguments.length + ';'; "
     u"return '' }) + seen",
     u"true,3;true,3;"},
    {u"'abc'.replace(/x*/g, function (m, i) { return '[' + i + m + ']' })", u"[0]a[1]b[2]c[3]"},
    {u"var log = ''; 'ab'.replace(/./g, function (m) { return {valueOf: function () { log += 'v'; return m + 1 }, "
     u"toString: function () { log += 't'; return 'no' }} }) + log",
     u"a1b1vv"},
    {u"'ab'.replace(/./g, function (m) { return m == 'a' ? null : m == 'b' ? 2.5 : m })", u"null2.5"},
    {u"var n = 0; try { 'aaa'.replace(/a/g, function () { if (++n == 2) throw 'stop'; return 'x' }) } "
     u"catch (e) { e + n }",
     u"stop2"},
    {u"var r = /a/g; var s = 'aaaa'.replace(r, function (m, i) { if (i == 0) r.lastIndex = 3; return i }); "
     u"s + ':' + r.lastIndex",
     u"0123:0"},
    {u"'ab'.replace(/a|b/g, function (m) { return 'xy'.replace(/x|y/g, function (n) { return n + m }) })",
     u"xaya" u"xbyb"},
    {u"'x1y'.replace(/(\\d)/g, function () { return RegExp.$1 + RegExp.$1 }) + RegExp.$1", u"x11y1"},
    {u"var r = /b/g; r.lastIndex = 2; 'abcb'.replace(r, function (m, i) { return i }) + r.lastIndex", u"a1c30"},
};

TEST_F(RegExpLibraryTest, StringMethods) {
    ExpectTable(kStringMethods, std::size(kStringMethods));
}

// A global RegExp with a replacement string: the text between the matches
// joins each match's expansion; lastIndex starts at 0 and ends at 0, and the
// last match's groups stay as RegExp.$1 to $9.
constexpr ProgramCase kReplaceAllByAString[] = {
    {u"var r = /(a)(x)?/g; r.lastIndex = 3; 'banana'.replace(r, '<$&|$1|$2|$3>') + r.lastIndex",
     u"b<a|a||$3>n<a|a||$3>n<a|a||$3>0"},
    {u"'abcb'.replace(/b/g, \"[$`|$'|$$]\")", u"a[a|cb|$]c[abc||$]"},
    {u"'a1b2'.replace(/(\\d)/g, '$1$1$') + RegExp.$1", u"a11$b22$2"},
    {u"'abc'.replace(/(?:)/g, '-') + ':' + 'abc'.replace(/$/g, '!') + ':' + ''.replace(/x*/g, 'y')",
     u"-a-b-c-:abc!:y"},
    {u"'xyz'.replace(/q/g, '-') + ':' + 'aaa'.replace(/a/g, '') + ':' + 'aXa'.replace(/x/gi, '$&$&')",
     u"xyz::aXXa"},
    // Eleven groups: $11 is the eleventh, $12 is $1 then 2.
    {u"'abcdefghijk'.replace(/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)/g, '$11$12$10')", u"ka2j"},
    {u"var s = ''; for (var i = 0; i < 2000; i++) s += 'ab'; var t = s.replace(/b/g, '$&$&'); "
     u"t.length + ':' + t.substring(0, 7)",
     u"6000:abbabba"},
    // A global search that finds nothing leaves the groups of the match before.
    {u"/(q)/.exec('q'); 'abc'.replace(/(z)/g, '-') + RegExp.$1", u"abcq"},
    {u"var r = /(\\d)/g; r.lastIndex = 1; 'a1b2'.match(r).join() + RegExp.$1 + r.lastIndex", u"1,220"},
    // The subject's and the RegExp's own methods are not called (the last case: they stay replaced).
    {u"String.prototype.substring = function () { return 'no' }; RegExp.prototype.exec = null; "
     u"'a.b.c'.replace(/\\./g, '/')",
     u"a/b/c"},
};

TEST_F(RegExpLibraryTest, ReplaceAllMatchesByAString) {
    ExpectTable(kReplaceAllByAString, std::size(kReplaceAllByAString));
}

TEST_F(RegExpLibraryTest, ReplaceEachMatchByAFunction) {
    ExpectTable(kReplaceEach, std::size(kReplaceEach));
}

// A replacement to convert runs replace's script-written body; a call
// makes its strings, its match array and the subject's wrapper, but no
// function object.
TEST_F(RegExpLibraryTest, ReplaceMakesNoFunctionOnACall) {
    ASSERT_EQ(RunSource(u"var n = 0; 'abc'.replace('b', 0); 'abc'.replace(/b/, 0)"), RunStatus::kValue);
    const GcHeap& heap = EngineState().heap;
    // Bytes allocated so far: those counted at each collection and those since.
    auto allocated = [&heap] { return heap.statistics.bytes_allocated_sum + heap.bytes_in_use - heap.live_bytes; };
    const uint64_t before = allocated();
    ASSERT_EQ(RunSource(u"for (var i = 0; i < 200; i++) n += 'abc'.replace(i % 2 ? 'b' : /b/, 0).length; n"),
              RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"600");
    // About 450 bytes a call; a function and its prototype object made on
    // each call would double that.
    EXPECT_LT((allocated() - before) / 200, 4 * sizeof(ScriptFunction));
}

// replace answers a string this with a RegExp or a string and a
// replacement string itself (no wrapper, no match array, no call of the
// body); any other call goes to the script-written body with the same
// this and arguments.
constexpr ProgramCase kReplaceCalls[] = {
    {u"String.prototype.replace.call('1234', 2, 'x') + ':' + new String('abc').replace('b', 'x') + ':' + "
     u"'abc'.replace('b', 5) + ':' + 'abc'.replace({toString: function () { return 'c' }}, 'd')",
     u"1x34:axc:a5c:abd"},
    {u"'abc'.replace('', '-') + ':' + 'abcb'.replace('b', \"[$&|$`|$'|$1]\") + ':' + 'abc'.replace('x', 'y')",
     u"-abc:a[b|a|cb|$1]cb:abc"},
    {u"'x1y'.replace(/(\\d)(z)?/, '<$1$2>') + RegExp.$1 + ':' + 'abc'.replace(/q/, 'x')", u"x<1>y1:abc"},
    {u"var r = /b/; r.lastIndex = 7; 'abc'.replace(r, 'x') + r.lastIndex + 'xyz'.replace(r, '') + r.lastIndex",
     u"axc7xyz0"},
    // The subject's own methods are not called (they stay replaced).
    {u"String.prototype.indexOf = String.prototype.substring = function () { return 'no' }; "
     u"'abc'.replace('b', 'x') + 'abc'.replace(/c/, 'y')",
     u"axcaby"},
};

TEST_F(RegExpLibraryTest, ReplaceAnswersCommonCallsItself) {
    ExpectTable(kReplaceCalls, std::size(kReplaceCalls));
    ASSERT_EQ(RunSource(u"var n = 0; 'abc'.replace('b', 'x'); 'abc'.replace(/b/, 'x')"), RunStatus::kValue);
    const GcHeap& heap = EngineState().heap;
    auto allocated = [&heap] { return heap.statistics.bytes_allocated_sum + heap.bytes_in_use - heap.live_bytes; };
    const uint64_t before = allocated();
    ASSERT_EQ(RunSource(u"for (var i = 0; i < 200; i++) n += 'abc'.replace(i % 2 ? 'b' : /b/, 'x').length; n"),
              RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"600");
    // The result and the match's text: under 100 bytes a call; the body's
    // call with the subject's wrapper and the match array took about 450.
    EXPECT_LT((allocated() - before) / 200, 100u);
}

// A global replace by a text that names no piece makes no text for the
// matches or their groups: what it allocates is the result growing.
TEST_F(RegExpLibraryTest, ReplaceAllMakesOnlyTheTextsItUses) {
    ASSERT_EQ(RunSource(u"var s = ''; for (var i = 0; i < 1000; i++) s += 'ab'; var t;"), RunStatus::kValue);
    const GcHeap& heap = EngineState().heap;
    auto allocated = [&heap] { return heap.statistics.bytes_allocated_sum + heap.bytes_in_use - heap.live_bytes; };
    const uint64_t before = allocated();
    ASSERT_EQ(RunSource(u"t = s.replace(/(a)(b)/g, '-'); t.length + RegExp.$2"), RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"1000b");
    // The result's buffers, doubling up to 1000 characters, and the call:
    // about 6 KB. Three texts a match (the match, two groups) and an empty
    // one for the expansion were over 100 KB.
    EXPECT_LT(allocated() - before, 16u * 1024);
}

// The instructions of literals and matches, as precompiled code uses them.
class RegExpInstructionTest : public LibraryTest {
protected:
    RunStatus Run(CodeObject* code) {
        context_->Reset();
        context_->PushFrame(FrameKind::kCode, code);
        return RunToEnd();
    }
};

TEST_F(RegExpInstructionTest, MatchInstructionAnswersTheMatchArrayOrNull) {
    RegExpObject* regexp =
        RegExpCreate(StandardPrototype(global_, StandardClass::kRegExp), NewAsciiString("b+"), nullptr);
    ASSERT_NE(regexp, nullptr);
    auto program = [&](const char* text) {
        return Assemble({Instruction(Opcode::kPushObject, 0), Instruction(Opcode::kPushString, 1),
                         Instruction(Opcode::kRegExpExec), Instruction(Opcode::kReturn)},
                        {regexp, NewAsciiString(text)});
    };
    ASSERT_EQ(Run(program("abbc")), RunStatus::kValue);
    ScriptValue index;
    ASSERT_TRUE(Completion().IsObject());
    Completion().AsObject()->GetName(Predefined(PredefinedName::kIndex), &index, Completion().AsObject());
    EXPECT_EQ(ValueText(index), u"1");
    ASSERT_EQ(Run(program("x")), RunStatus::kValue);
    EXPECT_TRUE(Completion().IsNull());
    // Anything but a RegExp below the string is a TypeError.
    EXPECT_NE(Run(Assemble({Instruction(Opcode::kPushString, 0), Instruction(Opcode::kPushString, 0),
                            Instruction(Opcode::kRegExpExec), Instruction(Opcode::kReturn)},
                           {NewAsciiString("a")})),
              RunStatus::kValue);
}

TEST_F(RegExpInstructionTest, LiteralIsCompiledOnceAndABadPatternIsASyntaxError) {
    StringValue* literal = NewAsciiString("/a(b)/g");
    SetCellTag(literal, kPatternTextTag);
    CodeObject* code =
        Assemble({SignedInstruction(Opcode::kPushRegExp, 0), Instruction(Opcode::kReturn)}, {literal});
    ASSERT_EQ(Run(code), RunStatus::kValue);
    ScriptObject* first = Completion().AsObject();
    ASSERT_NE(AsRegExpObject(first), nullptr);
    EXPECT_TRUE(RegExpIsGlobal(AsRegExpObject(first)));
    ASSERT_EQ(Run(code), RunStatus::kValue);
    EXPECT_EQ(Completion().AsObject(), first);

    StringValue* bad = NewAsciiString("/a(/");
    SetCellTag(bad, kPatternTextTag);
    EXPECT_NE(Run(Assemble({SignedInstruction(Opcode::kPushRegExp, 0), Instruction(Opcode::kReturn)}, {bad})),
              RunStatus::kValue);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find(u"a("), std::u16string::npos);
}

// A RegExp constant in regenerated source reads as its literal.
TEST_F(RegExpLibraryTest, SourceTextOfARegExpValue) {
    RegExpObject* regexp = RegExpCreate(nullptr, NewAsciiString("a|b"), NewAsciiString("mg"));
    ASSERT_NE(regexp, nullptr);
    StringValue* text = AppendValueSource(ScriptValue::Object(regexp), NewAsciiString("x = "));
    EXPECT_EQ(ValueText(ScriptValue::String(text)), u"x = /a|b/gm");
    EXPECT_EQ(RegExpCreate(nullptr, NewAsciiString("a"), NewAsciiString("gig")), nullptr);
}

}  // namespace

}  // namespace velka
