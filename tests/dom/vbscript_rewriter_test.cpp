// The VBScript rewriting function of every global object, and the text
// that hands a VBScript element to it.

#include <gtest/gtest.h>

#include <string>

#include "core/allocation.h"
#include "core/text/text_buffer.h"
#include "dom/script/vbscript_rewriter.h"
#include "dom/script/vbscript_source.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/global_extension.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/regexp/compiled_pattern.h"
#include "ecmascript/values/string_value.h"
#include "tests/ecmascript/engine/script_host_fixture.h"

namespace velka {
namespace {

// The segments only point into the strings of the braced list, which live until the call's full
// expression ends, so the pieces must not be kept. The finished text is returned as a string of
// its own, independent of the local buffer. An empty list passes a count of zero and still yields
// the head and the tail.
std::u16string Wrap(std::initializer_list<std::u16string> pieces) {
    std::vector<SourceSegment> segments;
    for (const std::u16string& piece : pieces) {
        segments.push_back({piece.data(), static_cast<int>(piece.size())});
    }
    TextBuffer buffer;
    EXPECT_EQ(WrapVbScriptSource(segments.data(), static_cast<int>(segments.size()), buffer), 0);
    return buffer.Storage();
}

// The doubled backslash leaves a backslash and an n in the script text. The line break after the
// marker therefore appears only when the script engine evaluates the literal; a real line break
// here would end the string literal early.
constexpr char16_t kHead[] = u"__Velka_Internal_VHVBS(\"VHVBS::BEGIN\\n";
constexpr char16_t kTail[] = u"\\nVHVBS::END\");";

TEST(VbScriptSourceTest, ElementTextBecomesOneStringArgument) {
    EXPECT_EQ(Wrap({u"a\"b"}), std::u16string(kHead) + u"a\\\"b" + kTail);
    // Segments are joined with nothing between them, and each special character is escaped: the
    // carriage return and line feed of the first piece become \r\n as four characters, and the
    // single backslash of the second piece is doubled.
    EXPECT_EQ(Wrap({u"x\r\n", u"y\\z"}), std::u16string(kHead) + u"x\\r\\ny\\\\z" + kTail);
    EXPECT_EQ(Wrap({}), std::u16string(kHead) + kTail);
}

// Wrapping replaces what the buffer held rather than appending to it, so one buffer can serve
// several elements in turn.
TEST(VbScriptSourceTest, BufferIsEmptiedFirst) {
    TextBuffer buffer;
    ASSERT_EQ(buffer.Append(u"old text"), 0);
    SourceSegment piece{u"b", 1};
    ASSERT_EQ(WrapVbScriptSource(&piece, 1, buffer), 0);
    EXPECT_EQ(std::u16string(buffer.Storage()), std::u16string(kHead) + u"b" + kTail);
}

// Every global object the fixture makes has the browser's rewriting function.
class VbScriptRewriterTest : public ScriptHostTest {
protected:
    void SetUp() override {
        // Registration must come before the base set-up, which makes the global object; a global
        // made earlier would lack the function.
        RegisterVbScriptRewriter();
        ScriptHostTest::SetUp();
    }
    void TearDown() override {
        ScriptHostTest::TearDown();
        // The extension is process-wide state, so it is cleared once the base is torn down;
        // otherwise globals made by later tests would still receive the function.
        SetGlobalObjectExtension(nullptr);
    }
};

TEST_F(VbScriptRewriterTest, WrappedTextEvaluatesToTheElementTextBetweenMarkers) {
    std::u16string call = Wrap({u"a\"b\\c\r\nd'e"});
    std::u16string prefix = u"__Velka_Internal_VHVBS(";
    ASSERT_EQ(call.substr(0, prefix.size()), prefix);
    // The two units taken off the end are the closing parenthesis and the semicolon. What remains
    // is the quoted literal alone, so evaluating it shows that escaping and unescaping give back
    // the original text, without running the rewriter.
    std::u16string literal = call.substr(prefix.size(), call.size() - prefix.size() - 2);
    EXPECT_EQ(Eval(literal), u"VHVBS::BEGIN\na\"b\\c\r\nd'e\nVHVBS::END");
}

// Stand-ins for what the rewriter uses of the library and the browser: a
// RegExp whose n-th construction answers answers[n] (or null) from exec and
// records its flags and text, a Boolean, a window, and a navigator whose
// Flash plug-in (when flash is set) describes itself as "<flash>.0 r1".
constexpr char16_t kPrelude[] =
    u"var window = this; var answers = {}; var made = 0; var flags = ''; var texts = '';"
    u"RegExp = function (pattern, f) { this.n = ++made; flags += f; };"
    u"RegExp.prototype.exec = function (s) { texts += s; return answers[this.n] ? answers[this.n] : null; };"
    u"Boolean = function (x) { return x ? true : false; };"
    u"function Description(version) {"
    u"  return { indexOf: function (c) { return c == '.' ? 1 : -1; },"
    u"           substring: function (i) { return i == 0 ? version + '.0 r1' : 'x'; } };"
    u"}"
    u"function Plugin(name) { return { name: { indexOf: function (t) { return t == name ? 3 : -1; } } }; }"
    u"var navigator = { mimeTypes: {}, plugins: { length: 0 } };"
    u"function SetFlash(version) {"
    u"  navigator.mimeTypes['application/x-shockwave-flash'] ="
    u"      { enabledPlugin: { description: Description(version) } };"
    u"}"
    u"function Rewrite() { return "
    u"__Velka_Internal_VHVBS('VHVBS::BEGIN\\nsnippet\\nVHVBS::END'); }"
    u"'ready'";

// Because the prelude replaces RegExp, these tests choose which recogniser succeeds by
// construction number and never exercise the real patterns. The real patterns are matched
// separately through MatchingPatterns.
class VbScriptRecognisersTest : public VbScriptRewriterTest {
protected:
    void SetUp() override {
        VbScriptRewriterTest::SetUp();
        ASSERT_EQ(Eval(kPrelude), u"ready");
    }
};

// With no answers set, each of the six recognisers builds one RegExp with the flag g and searches
// the whole argument, markers included. Hence made is 6, and the recorded text is the argument six
// times over. The thrown value converts to the bare marker VHVBS.
TEST_F(VbScriptRecognisersTest, UnrecognisedTextThrowsTheMarkerAfterTryingEveryPattern) {
    std::u16string call = Wrap({u"MsgBox \"hello\""});
    EXPECT_EQ(Eval(u"try { " + call + u" 'no exception' } catch (e) { 'caught ' + e }"), u"caught VHVBS");
    EXPECT_EQ(Eval(u"made + ':' + flags"), u"6:gggggg");
    std::u16string argument = u"VHVBS::BEGIN\nMsgBox \"hello\"\nVHVBS::END";
    std::u16string searched;
    for (int i = 0; i < 6; ++i) searched += argument;
    EXPECT_EQ(Eval(u"texts"), searched);
}

TEST_F(VbScriptRecognisersTest, FirstRecognisedSnippetEndsTheSearch) {
    // The first answer has length 2, one capture short, so the search goes on. The third is
    // accepted, which leaves made at 3 and the fourth answer unused.
    EXPECT_EQ(Eval(u"answers[1] = { length: 2 }; answers[3] = {}; answers[4] = { length: 3 };"
                   u"typeof Rewrite() + ':' + made"),
              u"undefined:3");
}

TEST_F(VbScriptRecognisersTest, FlashVariableIsSetFromTheFlashVersion) {
    // Capture 1 names the global variable to set and capture 2 is the version it asks for. Answers
    // are keyed by construction number, so the later runs reset made to 0; without that the next
    // RegExp would be number 2 and get null.
    const char16_t* script = u"answers[1] = { length: 3, 1: 'hasFlash6', 2: '6' }; Rewrite(); '' + hasFlash6";
    EXPECT_EQ(Eval(script), u"false");  // no Flash MIME type
    EXPECT_EQ(Eval(u"SetFlash(5); made = 0;" + std::u16string(script)), u"false");
    // The comparison is at least, not equal: for a wanted version of 6, an installed 5 gives false
    // while 6 and 11 give true.
    EXPECT_EQ(Eval(u"SetFlash(6); made = 0;" + std::u16string(script)), u"true");
    EXPECT_EQ(Eval(u"SetFlash(11); made = 0;" + std::u16string(script)), u"true");
    // The MIME type entry still exists here, but its null plug-in must count as no Flash instead
    // of raising an error.
    EXPECT_EQ(Eval(u"navigator.mimeTypes['application/x-shockwave-flash'].enabledPlugin = null; made = 0;" +
                   std::u16string(script)),
              u"false");
}

TEST_F(VbScriptRecognisersTest, FlashVariableNeedsBothCaptures) {
    // A length of 2 means the whole match and one capture. The variable must stay undefined and
    // the search must move on to the third recogniser.
    EXPECT_EQ(Eval(u"answers[1] = { length: 2, 1: 'hasFlash' }; answers[3] = {};"
                   u"Rewrite(); typeof hasFlash + ':' + made"),
              u"undefined:3");
}

TEST_F(VbScriptRecognisersTest, FlashActXBecomesAFunctionOfTheVersion) {
    // With version 6 installed, the generated function returns an object for 5 and 6 and undefined
    // for 7.
    EXPECT_EQ(Eval(u"SetFlash(6); answers[2] = {}; Rewrite();"
                   u"typeof flashActX(5) + ':' + typeof flashActX(6) + ':' + typeof flashActX(7)"),
              u"object:object:undefined");
}

TEST_F(VbScriptRecognisersTest, FsCommandHandlerIsAcceptedWithoutEffect) {
    EXPECT_EQ(Eval(u"answers[3] = {}; typeof Rewrite() + ':' + made"), u"undefined:3");
}

TEST_F(VbScriptRecognisersTest, VersionLoopCountsDownToTheInstalledVersion) {
    const char16_t* script =
        u"made = 0; answers[4] = { length: 3, 1: '7', 2: '3' }; Rewrite();"
        u"plugin + ':' + dcmaxversion + ':' + dcminversion";
    // Counting starts at 7 and stops at 5, the first version the plug-in satisfies, so the maximum
    // ends at 5.
    EXPECT_EQ(Eval(u"SetFlash(5);" + std::u16string(script)), u"true:5:3");
    // Without Flash, 7 down to 3 all fail, and the loop ends once the maximum has dropped to 2,
    // below the minimum of 3.
    EXPECT_EQ(Eval(u"navigator.mimeTypes = {};" + std::u16string(script)), u"false:2:3");
}

TEST_F(VbScriptRecognisersTest, FlashInstalledListFollowsTheVersion) {
    EXPECT_EQ(Eval(u"SetFlash(5); answers[5] = {}; Rewrite();"
                   u"'' + flash2Installed + flash3Installed + flash4Installed + flash5Installed + "
                   u"flash6Installed + flash7Installed"),
              u"truetruetruetruefalsefalse");
}

TEST_F(VbScriptRecognisersTest, RealPlayerPresenceIsFoundAmongThePlugins) {
    EXPECT_EQ(Eval(u"answers[6] = {}; Rewrite(); typeof ssit_RealPresent"), u"undefined");
    // The plug-in list is searched by name, and the match at index 1 sets ssit_RealPresent to 1.
    // The variables for single player versions stay undefined.
    EXPECT_EQ(Eval(u"navigator.plugins = { length: 2, 0: Plugin('Flash'), 1: Plugin('RealPlayer') };"
                   u"made = 0; Rewrite(); ssit_RealPresent + ':' + typeof ssit_RealPlayerG2"),
              u"1:undefined");
}

// The pattern of recogniser n (1 to 6) as the rewriter holds it.
std::u16string RecogniserPattern(int n) {
    FunctionTemplate* rewriter = EngineState().cached_templates[kRewriterTemplateSlot];
    auto* recogniser = static_cast<FunctionTemplate*>(rewriter->code->constants->Items()[n]);
    auto* pattern = static_cast<StringValue*>(recogniser->code->constants->Items()[1]);
    return std::u16string(StringChars(pattern), pattern->length);
}

// Which recognisers' patterns match the element text (as the rewriter
// receives it), each as "n" followed by its captures.
std::string MatchingPatterns(const std::u16string& snippet) {
    std::u16string text = u"VHVBS::BEGIN\n" + snippet + u"\nVHVBS::END";
    std::string found;
    for (int n = 1; n <= 6; ++n) {
        CompiledPattern pattern;
        InitPattern(pattern);
        std::u16string source = RecogniserPattern(n);
        EXPECT_EQ(CompilePattern(pattern, source.c_str(), nullptr, 0, 0), 0) << "pattern " << n;
        int* results = nullptr;
        int pairs = ExecutePattern(pattern, text.c_str(), static_cast<int>(text.size()), 0, results);
        if (pairs) {
            found += std::to_string(n);
            // Pair 0 is the whole match, so captures start at 1.
            for (int group = 1; group < pairs; ++group) {
                int start = results[2 * group];
                int end = results[2 * group + 1];
                // The stored end is the index of the last matched unit, hence the added one: a
                // capture of the single digit 6 has equal start and end. A negative start marks a
                // group that took no part and is written as a tilde.
                found += " " + (start < 0 ? std::string("~")
                                          : std::string(text.begin() + start, text.begin() + end + 1));
            }
        }
        Deallocate(results);
        FreePattern(pattern);
    }
    return found.empty() ? "none" : found;
}

TEST_F(VbScriptRewriterTest, PatternsMatchOnlyTheirWholeSnippets) {
    struct Case {
        const char16_t* snippet;
        const char* expected;
    };
    // The rows expecting none sit close to the first snippet: a missing space in "on error", an
    // extra statement after it, and capital letters. They keep the patterns from accepting scripts
    // whose effect the rewriter would not reproduce.
    const Case cases[] = {
        {u"on error resume next\nhasFlash6 = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.6\")))",
         "1 hasFlash6 6"},
        {u"  on error resume next\r\n\r\n$f_1=( IsObject ( CreateObject "
         u"(\"ShockwaveFlash.ShockwaveFlash.10\") ) )\r\n",
         "1 $f_1 10"},
        {u"onerror resume next\nhasFlash6 = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.6\")))",
         "none"},
        {u"on error resume next\nhasFlash6 = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.6\")))\n"
         u"MsgBox hasFlash6",
         "none"},
        {u"ON ERROR RESUME NEXT\nhasFlash6 = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.6\")))",
         "none"},
        {u"Function flashActX(flashVer)\nOn Error Resume Next\n\nDim FlashObj\n"
         u"FlashObj = IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.\" & flashVer))\n"
         u"flashActX = FlashObj\nEnd Function",
         "2"},
        {u"<!--\r\n// handle all the FSCommand messages\r\nSub eas_FSCommand(ByVal command, ByVal args)\r\n"
         u"  call eas_DoFSCommand(command, args)\r\nend sub\r\n\r\n// -->\r\n",
         "3"},
        {u"dcmaxversion = 7\ndcminversion = 3\nDo\n  On Error Resume Next\n"
         u"  plugin = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.\" & dcmaxversion & \"\")))\n"
         u"  If plugin = true Then Exit Do\n  dcmaxversion = dcmaxversion - 1\n"
         u"Loop While dcmaxversion >= dcminversion\n",
         "4 7 3"},
        {u"on error resume next\n"
         u"flash2Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.2\")))\n"
         u"flash3Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.3\")))\n"
         u"flash4Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.4\")))\n"
         u"flash5Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.5\")))\n"
         u"flash6Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.6\")))\n"
         u"flash7Installed = (IsObject(CreateObject(\"ShockwaveFlash.ShockwaveFlash.7\")))\n",
         "5"},
        {u"on error resume next\n"
         u"ssit_RealPlayerG2 = (NOT IsNull(CreateObject(\"rmocx.RealPlayer G2 Control\")))\n"
         u"ssit_RealPlayer5 = (NOT IsNull(CreateObject(\"RealPlayer.RealPlayer(tm) ActiveX Control "
         u"(32-bit)\")))\n"
         u"ssit_RealPlayer4 = (NOT IsNull(CreateObject(\"RealVideo.RealVideo(tm) ActiveX Control "
         u"(32-bit)\")))\n",
         "6"},
        {u"MsgBox \"hello\"", "none"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(MatchingPatterns(row.snippet), row.expected) << "row " << (&row - cases);
    }
}

TEST_F(VbScriptRewriterTest, RewriterIsAFixedHiddenGlobalFunction) {
    EXPECT_EQ(Eval(u"typeof __Velka_Internal_VHVBS"), u"function");
    // The name must not turn up when a page enumerates its window.
    EXPECT_EQ(
        Eval(u"var seen = 'none'; for (var name in this) if (name == '__Velka_Internal_VHVBS') seen = name;"
             u"seen"),
        u"none");
    // Both the assignment and the delete are ignored without an exception, so a page cannot
    // replace or remove the function.
    EXPECT_EQ(
        Eval(u"__Velka_Internal_VHVBS = 1; delete __Velka_Internal_VHVBS; typeof __Velka_Internal_VHVBS"),
        u"function");
}

// The function objects differ, so properties a script sets on one do not show up in another
// window, while the compiled template behind them is shared.
TEST_F(VbScriptRewriterTest, EveryGlobalObjectGetsItsOwnFunctionOfOneTemplate) {
    ScriptObject* second = EsCreateGlobalObject("Window");
    ASSERT_NE(second, nullptr);
    HostValue first;
    HostValue other;
    ASSERT_EQ(EsGetProperty(global_, kVbScriptRewriterName, &first), kPropertyFound);
    ASSERT_EQ(EsGetProperty(second, kVbScriptRewriterName, &other), kPropertyFound);
    EXPECT_NE(first.payload.object, other.payload.object);
    EXPECT_EQ(static_cast<ScriptFunction*>(first.payload.object)->function_template,
              static_cast<ScriptFunction*>(other.payload.object)->function_template);
}

}  // namespace
}  // namespace velka
