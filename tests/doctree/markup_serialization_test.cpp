/*
 * Checks what SerializeMarkup writes for element trees, both trees built by hand and trees parsed
 * from source. Tests call it through Serialize, choosing markup or plain text with one flag and
 * with or without the element's own tags with the other. The round-trip test parses the written
 * markup again and compares the two trees through MarkupView, which strips from a dump what markup
 * cannot express. Trees that come from ParseInto are deleted by the test that parsed them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/text/text_buffer.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/text/attribute_text.h"
#include "element_fixture.h"
#include "text_style_services.h"
#include "token_dump.h"
#include "tree_builder_fixtures.h"
#include "tree_dump.h"

namespace velka {
namespace {

// A failed call is recorded without ending the test, and whatever the buffer holds is still
// returned. A buffer with no storage yields an empty string, so callers can compare with u"" when
// nothing was written.
std::u16string Serialize(const MarkupElement* element, bool text_only, bool outer) {
    TextBuffer buffer;
    EXPECT_EQ(element->SerializeMarkup(buffer, text_only, outer), 0);
    return buffer.Storage() ? std::u16string(buffer.Storage(), buffer.Length()) : std::u16string();
}

std::string Narrowed(const std::u16string& text) { return Narrow(text.data(), static_cast<int>(text.size())); }

// A tree dump without the marks of implied and linked elements, with the
// texts of neighbouring text nodes joined: what markup can say of a tree.
std::string MarkupView(const std::string& dump) {
    // Works line by line on the dump. For example, the neighbouring lines "ab" and "cd" at one
    // indent become the single line "abcd", since a parser may split a text where the first tree
    // did not.
    std::istringstream lines(dump);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        // The link mark is cut off first, so that a '*' standing before it becomes the last
        // character and is dropped by the next step.
        if (const auto link = line.find(" ~"); link != std::string::npos) line.erase(link);
        if (!line.empty() && line.back() == '*') line.pop_back();
        const auto indent = line.find_first_not_of(' ');
        const bool text = line[indent] == '"';
        if (text && !out.empty()) {
            std::string& last = out.back();
            // Equal indent means the same depth. Only the line just before is looked at, so texts
            // with an element between them stay apart.
            if (last.find_first_not_of(' ') == indent && last[indent] == '"') {
                // Drops the closing quote of the earlier text; the opening quote of the next one
                // is skipped by indent + 1.
                last.pop_back();
                last += line.substr(indent + 1);
                continue;
            }
        }
        out.push_back(line);
    }
    std::string joined;
    for (const std::string& line : out) joined += line + "\n";
    return joined;
}

class MarkupSerializationTest : public ElementFixture {
protected:
    // Outlives the elements, which release their declarations through it.
    TextStyleServices style_;
};

TEST_F(MarkupSerializationTest, ElementsTextsAndComments) {
    MarkupElement* image = Make(kTagImg, {{u"src", u"a.png"}, {u"alt", u"say \"hi\" & go"}});
    EXPECT_EQ(Narrowed(Serialize(image, false, true)), "<IMG src=\"a.png\" alt=\"say &quot;hi&quot; &amp; go\"/>");
    EXPECT_EQ(Serialize(image, false, false), u"") << "an element without content has no inner markup";

    MarkupElement* paragraph = Make(kTagP, {{u"class", u"x"}});
    MakeText(u"a<b")->AppendTo(paragraph);
    EXPECT_EQ(Narrowed(Serialize(paragraph, false, true)), "<P class=\"x\">a&lt;b</P>");
    EXPECT_EQ(Narrowed(Serialize(paragraph, false, false)), "a&lt;b");

    MarkupElement* division = Make(kTagDiv);
    MakeText(u"x")->AppendTo(division);
    // In text mode the BR becomes a line feed, while the ampersand of the next text is still
    // escaped.
    Make(kTagBr)->AppendTo(division);
    MakeText(u"y & z")->AppendTo(division);
    EXPECT_EQ(Serialize(division, true, false), u"x\ny &amp; z") << "innerText";
    EXPECT_EQ(Serialize(division, true, true), u"x\ny &amp; z") << "outerText writes no tags";

    MarkupElement* comment = Make(kElementComment, {{u"content", u" note "}});
    EXPECT_EQ(Narrowed(Serialize(comment, false, true)), "<!-- note -->");
    EXPECT_EQ(Serialize(comment, false, false), u"");
    EXPECT_EQ(Serialize(comment, true, true), u"") << "comments are no text";

    MarkupElement* unknown = Make(kElementUnknown, {{u"Data-X", u"1"}});
    // The element type says only that the name is unknown; the name that gets written comes from
    // the tag name attribute. Unlike IMG above, the empty element gets a closing tag.
    char16_t* name = MakeAttributeText(u"foO", 3, false, ReferenceMode::kLenient, false);
    ASSERT_EQ(unknown->SetAttr(kAttrTagName, kValueText, reinterpret_cast<std::intptr_t>(name), true, kNsHtml, false), 0);
    EXPECT_EQ(Narrowed(Serialize(unknown, false, true)), "<foO Data-X=\"1\"></foO>")
        << "unknown names keep their case";
}

TEST_F(MarkupSerializationTest, InternalAttributesCdataAndLayoutElements) {
    MarkupElement* division = Make(kTagDiv, {{u"id", u"d"}});
    // Neither the scroll position nor the layout's SPAN may show in the markup, but the SPAN's
    // child must. The CDATA text keeps its bare ampersand.
    ASSERT_EQ(division->SetAttr(kAttrScrollX, kValueNumber, 5, false, kNsHtml, false), 0);
    MarkupElement* wrapper = Make(kTagSpan, {}, kNsHtml, kInsertedByLayout);
    wrapper->AppendTo(division);
    MarkupElement* cdata = MakeText(u"a&b");
    cdata->SetCdata();
    cdata->AppendTo(wrapper);
    EXPECT_EQ(Narrowed(Serialize(division, false, true)), "<DIV id=\"d\"><![CDATA[a&b]]></DIV>");
}

TEST_F(MarkupSerializationTest, StyleAttributeInApostrophes) {
    // The style is written first, with an upper-case name and in apostrophes, so apostrophes
    // inside it must become &#39; or they would end the value early.
    MarkupElement* span = Make(kTagSpan, {{u"style", u"font-family: 'A B'; color: red"}, {u"title", u"t"}});
    EXPECT_EQ(Narrowed(Serialize(span, false, true)),
              "<SPAN STYLE='font-family: &#39;A B&#39;; color: red' title=\"t\"></SPAN>");
}

TEST_F(MarkupSerializationTest, RawTextStaysRaw) {
    // XMP and PLAINTEXT content is not decoded when read, so escaping it on output would turn
    // &amp; into &amp;amp;. TEXTAREA content is escaped as usual.
    MarkupElement* root = ParseInto(tree_, u"<xmp>a<b>&amp;</xmp><textarea>1 < 2</textarea><plaintext><i>&amp;");
    EXPECT_EQ(Narrowed(Serialize(root, false, false)),
              "<HTML><BODY><XMP>a<b>&amp;</XMP><TEXTAREA>1 &lt; 2</TEXTAREA><PLAINTEXT><i>&amp;</PLAINTEXT></BODY></HTML>");
    DeleteElementSubtree(root);
}

// The markup of every tree-builder fixture parses into the same tree, and
// writes the same markup again. PLAINTEXT is left out: nothing ends it, so
// no markup can close it and go on.
TEST_F(MarkupSerializationTest, FixturesRoundTrip) {
    std::vector<TreeCase> cases = AllTreeCases();
    cases.push_back({"escapes", u"<p title='a \"b\" &amp; <c>' style='color: red'>1 &lt; 2 &amp;&amp; 3 &gt; 2</p><!--c--><br>", ""});
    for (const TreeCase& c : cases) {
        if (c.source.find(u"<plaintext>") != std::u16string::npos) continue;
        // Each parse gets a document tree of its own, declared in the loop body so that it still
        // exists when its elements are deleted below.
        DocumentTree first_tree;
        MarkupElement* first = ParseInto(first_tree, c.source);
        const std::u16string markup = Serialize(first, false, false);
        DocumentTree second_tree;
        MarkupElement* second = ParseInto(second_tree, markup);
        EXPECT_EQ(MarkupView(DumpTree(second)), MarkupView(DumpTree(first))) << c.name << ": " << Narrowed(markup);
        // Writing the second tree must give the identical string, so the markup is already stable
        // after one pass.
        EXPECT_EQ(Serialize(second, false, false), markup) << c.name;
        DeleteElementSubtree(first);
        DeleteElementSubtree(second);
    }
}

TEST_F(MarkupSerializationTest, DeepTreesNeedNoRecursion) {
    std::u16string source;
    // The spans are left open, so the text ends up 400 levels deep. The checks look at the
    // innermost level and at the text, to which the spans add nothing.
    for (int i = 0; i < 400; ++i) source += u"<span>";
    source += u"x";
    MarkupElement* root = ParseInto(tree_, source);
    const std::u16string markup = Serialize(root, false, false);
    EXPECT_NE(markup.find(u">x</SPAN>"), std::u16string::npos);
    EXPECT_EQ(Serialize(root, true, false), u"x");
    DeleteElementSubtree(root);
}

}  // namespace
}  // namespace velka
