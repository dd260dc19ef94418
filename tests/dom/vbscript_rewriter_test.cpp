// The VBScript rewriting function of every global object, and the text
// that hands a VBScript element to it.

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_buffer.h"
#include "dom/script/vbscript_source.h"
#include "ecmascript/engine/context_interface.h"
#include "ecmascript/engine/property_interface.h"
#include "ecmascript/functions/script_function.h"
#include "tests/ecmascript/engine/script_host_fixture.h"

namespace velka {
namespace {

std::u16string Wrap(std::initializer_list<std::u16string> pieces) {
    std::vector<SourceSegment> segments;
    for (const std::u16string& piece : pieces) {
        segments.push_back({piece.data(), static_cast<int>(piece.size())});
    }
    TextBuffer buffer;
    EXPECT_EQ(WrapVbScriptSource(segments.data(), static_cast<int>(segments.size()), buffer), 0);
    return buffer.Storage();
}

constexpr char16_t kHead[] = u"__Velka_Internal_VHVBS(\"VHVBS::BEGIN\\n";
constexpr char16_t kTail[] = u"\\nVHVBS::END\");";

TEST(VbScriptSourceTest, ElementTextBecomesOneStringArgument) {
    EXPECT_EQ(Wrap({u"a\"b"}), std::u16string(kHead) + u"a\\\"b" + kTail);
    EXPECT_EQ(Wrap({u"x\r\n", u"y\\z"}), std::u16string(kHead) + u"x\\r\\ny\\\\z" + kTail);
    EXPECT_EQ(Wrap({}), std::u16string(kHead) + kTail);
}

TEST(VbScriptSourceTest, BufferIsEmptiedFirst) {
    TextBuffer buffer;
    ASSERT_EQ(buffer.Append(u"old text"), 0);
    SourceSegment piece{u"b", 1};
    ASSERT_EQ(WrapVbScriptSource(&piece, 1, buffer), 0);
    EXPECT_EQ(std::u16string(buffer.Storage()), std::u16string(kHead) + u"b" + kTail);
}

class VbScriptRewriterTest : public ScriptHostTest {};

TEST_F(VbScriptRewriterTest, WrappedTextEvaluatesToTheElementTextBetweenMarkers) {
    std::u16string call = Wrap({u"a\"b\\c\r\nd'e"});
    std::u16string prefix = u"__Velka_Internal_VHVBS(";
    ASSERT_EQ(call.substr(0, prefix.size()), prefix);
    std::u16string literal = call.substr(prefix.size(), call.size() - prefix.size() - 2);
    EXPECT_EQ(Eval(literal), u"VHVBS::BEGIN\na\"b\\c\r\nd'e\nVHVBS::END");
}

TEST_F(VbScriptRewriterTest, UnrecognisedTextThrowsTheMarker) {
    std::u16string call = Wrap({u"MsgBox \"hello\""});
    EXPECT_EQ(Eval(u"try { " + call + u" 'no exception' } catch (e) { 'caught ' + e }"), u"caught VHVBS");
}

TEST_F(VbScriptRewriterTest, RewriterIsAFixedHiddenGlobalFunction) {
    EXPECT_EQ(Eval(u"typeof __Velka_Internal_VHVBS"), u"function");
    EXPECT_EQ(
        Eval(u"var seen = 'none'; for (var name in this) if (name == '__Velka_Internal_VHVBS') seen = name;"
             u"seen"),
        u"none");
    EXPECT_EQ(
        Eval(u"__Velka_Internal_VHVBS = 1; delete __Velka_Internal_VHVBS; typeof __Velka_Internal_VHVBS"),
        u"function");
}

TEST_F(VbScriptRewriterTest, EveryGlobalObjectGetsItsOwnFunctionOfOneTemplate) {
    ScriptObject* second = EsCreateGlobalObject("Window");
    ASSERT_NE(second, nullptr);
    HostValue first;
    HostValue other;
    ASSERT_EQ(EsGetProperty(global, kVbScriptRewriterName, &first), kEsPropertyFound);
    ASSERT_EQ(EsGetProperty(second, kVbScriptRewriterName, &other), kEsPropertyFound);
    EXPECT_NE(first.payload.object, other.payload.object);
    EXPECT_EQ(static_cast<ScriptFunction*>(first.payload.object)->functionTemplate,
              static_cast<ScriptFunction*>(other.payload.object)->functionTemplate);
}

}  // namespace
}  // namespace velka
