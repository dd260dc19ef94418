/*
 * Checks what the reading DOM accessors of MarkupElement return for attributes, text and
 * namespaces. The first two tests parse a small page and pick elements by type, with an index when
 * they need a later one of the same type. They compare written values with implied ones, and the
 * text gathered from a subtree with the text of a single node. The namespace test parses nothing
 * and uses only the static lookups between an index and its URI and prefix.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/text_buffer.h"
#include "core/text/uni_string.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "parsed_tree_fixture.h"
#include "tree_dump.h"

namespace velka {
namespace {

class DomAccessTest : public ParsedTreeFixture {
protected:
    // An empty result may leave the buffer without storage, and a string cannot be built from a
    // null pointer, so that case is turned into an empty string.
    static std::u16string TextContent(const MarkupElement* element) {
        TextBuffer buffer;
        EXPECT_EQ(element->DomGetTextContent(buffer), 0);
        return buffer.Storage() ? std::u16string(buffer.Storage()) : u"";
    }
};

TEST_F(DomAccessTest, AttributesWithTheirImpliedValues) {
    Parse(u"<a href='http://a.org/' id=i data-x=y>a</a><img src=i.png width=50% height=30>"
          u"<form><input disabled checked=false maxlength=5><input></form><ol><li>x</ol>"
          u"<table><td colspan=3>c</td><td>d</td></table>");
    MarkupElement* anchor = Find(kTagA);
    UniString result;
    // The source gives the anchor no SHAPE; "rect" is the implied value. The calls below show that
    // names match in either case and that the third argument of DomHasAttribute hides implied
    // values.
    EXPECT_EQ(Text(anchor->DomGetAttribute(u"shape", kNsHtml, false, result)), u"rect");
    EXPECT_EQ(anchor->DomHasAttribute(u"SHAPE", kNsHtml, false, false), 1);
    EXPECT_EQ(anchor->DomHasAttribute(u"shape", kNsHtml, true, false), 0) << "no defaults";
    EXPECT_EQ(anchor->DomHasAttribute(u"shape", kNsHtml, false, true), 1);
    EXPECT_EQ(Text(anchor->DomGetAttribute(u"ID", kNsHtml, false, result)), u"i");
    EXPECT_EQ(Text(anchor->DomGetAttribute(u"data-x", kNsHtml, false, result)), u"y");
    // A missing attribute without an implied value gives null, and its namespace is -1.
    EXPECT_EQ(anchor->DomGetAttribute(u"title", kNsHtml, false, result), nullptr);
    EXPECT_EQ(anchor->DomGetAttributeNamespace(u"href", kNsHtml, false), kNsHtml);
    EXPECT_EQ(anchor->DomGetAttributeNamespace(u"title", kNsHtml, false), -1);

    // Three written attributes, href, id and data-x, plus the implied SHAPE make four. The written
    // ones take indexes 0 to 2, the implied one takes 3, and index 4 is past the end and gives
    // null.
    ASSERT_EQ(anchor->DomCountAttributes(), 4);
    UniString name;
    int namespace_index = -1;
    EXPECT_EQ(Text(anchor->DomGetAttributeAt(0, name, namespace_index, false)), u"HREF");
    EXPECT_EQ(Text(anchor->DomGetAttributeAt(0, name, namespace_index, true)), u"href") << "XML names in lower case";
    EXPECT_EQ(Text(anchor->DomGetAttributeAt(2, name, namespace_index, false)), u"data-x");
    EXPECT_EQ(Text(anchor->DomGetAttributeAt(3, name, namespace_index, false)), u"SHAPE") << "then the implied ones";
    EXPECT_EQ(anchor->DomGetAttributeAt(4, name, namespace_index, false), nullptr);

    MarkupElement* image = Find(kTagImg);
    // The percentage is read as text and keeps its sign, while the plain height is read as a
    // number.
    EXPECT_EQ(Text(image->DomGetReflectedAttribute(kAttrWidth)), u"50%");
    EXPECT_EQ(image->DomGetImageSize(&tree_, kAttrHeight), 30);
    MarkupElement* input = Find(kTagInput);
    EXPECT_EQ(input->DomGetBooleanAttribute(kAttrDisabled), 1);
    EXPECT_EQ(Find(kTagInput, 1)->DomGetBooleanAttribute(kAttrDisabled), 0);
    EXPECT_EQ(Text(Find(kTagInput, 1)->DomGetReflectedAttribute(kAttrType)), u"text");
    EXPECT_EQ(input->DomGetImageSize(&tree_, kAttrMaxlength), 5);
    // What a missing number gives depends on the attribute: -1 for MAXLENGTH, but 1 for START of a
    // list and COLSPAN of a cell.
    EXPECT_EQ(Find(kTagInput, 1)->DomGetImageSize(&tree_, kAttrMaxlength), -1);
    EXPECT_EQ(Find(kTagOl)->DomGetImageSize(&tree_, kAttrStart), 1);
    EXPECT_EQ(Find(kTagTd)->DomGetImageSize(&tree_, kAttrColspan), 3);
    EXPECT_EQ(Find(kTagTd, 1)->DomGetImageSize(&tree_, kAttrColspan), 1);
    EXPECT_EQ(Text(Find(kTagForm)->DomGetReflectedAttribute(kAttrMethod)), u"get");
}

TEST_F(DomAccessTest, TextContent) {
    Parse(u"<div>a<!--c--><b>b</b></div><select><option>  x \u00a0 y  </option></select>"
          u"<script>var s = 1;</script><script src=s.js>ignored</script>");
    EXPECT_EQ(TextContent(Find(kTagDiv)), u"ab") << "comments are left out";
    EXPECT_EQ(TextContent(Find(kElementComment)), u"c");
    // White space at both ends is dropped and the run in the middle, no-break space included,
    // becomes one space.
    EXPECT_EQ(TextContent(Find(kTagOption)), u"x y");
    EXPECT_EQ(TextContent(Find(kTagScript)), u"var s = 1;");
    EXPECT_EQ(TextContent(Find(kTagScript, 1)), u"") << "a script with a SRC";
    // GetTextContent returns the text of a text node itself and does not descend, so the B element
    // around it gives null although DomGetTextContent would find "b".
    EXPECT_EQ(Text(Find(kTagB)->FirstChildElement()->GetTextContent()), u"b");
    EXPECT_EQ(Find(kTagB)->GetTextContent(), nullptr);
}

TEST_F(DomAccessTest, Namespaces) {
    const char16_t* uri = nullptr;
    const char16_t* prefix = nullptr;
    EXPECT_EQ(MarkupElement::DomGetNamespaceStrings(0, uri, prefix), 0);
    ASSERT_EQ(MarkupElement::DomGetNamespaceStrings(kNsWml, uri, prefix), 1);
    // Copied because the second DomGetNamespaceStrings call below overwrites uri.
    const std::u16string wml_uri = uri;
    const bool prefixed = prefix && *prefix;
    // A lookup without a prefix may land on another index than kNsWml when that one carries a
    // prefix, so equality is only required when it has none.
    const int unprefixed = MarkupElement::DomLookupNamespace(wml_uri.c_str(), nullptr);
    ASSERT_GE(unprefixed, 0);
    if (!prefixed) {
        EXPECT_EQ(unprefixed, kNsWml);
    }
    ASSERT_EQ(MarkupElement::DomGetNamespaceStrings(unprefixed, uri, prefix), 1);
    EXPECT_EQ(Text(uri), wml_uri);
    EXPECT_TRUE(!prefix || !*prefix) << "the unprefixed twin";
    // An unknown URI gives -2, which cannot be mistaken for an index because those are 0 or more.
    EXPECT_EQ(MarkupElement::DomLookupNamespace(u"urn:nowhere", nullptr), -2);
}

}  // namespace
}  // namespace velka
