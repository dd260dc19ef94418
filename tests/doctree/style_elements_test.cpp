/*
 * Checks that an ISINDEX is expanded into generated children, that the text children of a STYLE
 * become its list of content pieces, and that a LINK can shed the children made for it. The
 * elements come from the fixture and are joined by hand with AppendTo, so no parser takes part.
 * Results are compared as tree dumps or as joined pieces.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/element/attribute_values.h"
#include "doctree/element/isindex_expansion.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"
#include "tree_dump.h"

namespace velka {
namespace {

class StyleElementsTest : public ElementFixture {
protected:
    // A bar after each piece makes the borders visible: the pieces "a" and "b" give "a|b|", while
    // one piece "ab" gives "ab|".
    static std::u16string Pieces(const MarkupElement* element) {
        std::u16string text;
        for (const ListLink* link = element->ContentPieces()->First(); link; link = link->Next()) {
            const auto* piece = static_cast<const ContentPiece*>(link);
            text += std::u16string(piece->Text(), piece->Length()) + u"|";
        }
        return text;
    }
};

TEST_F(StyleElementsTest, IsindexExpandsIntoItsForm) {
    MarkupElement* root = Make(kElementRoot);
    MarkupElement* isindex = Make(kTagIsindex, {{u"prompt", u"Search"}});
    isindex->AppendTo(root);
    ASSERT_EQ(ExpandIsindex(isindex, &tree_, isindex->GetAttrText(kAttrPrompt, 0, false, nullptr)), 0);
    EXPECT_EQ(DumpTree(root), "isindex\n  hr*\n  \"Search\"*\n  br*\n  input*\n  hr*\n");
    // The input is the fourth child: the three steps pass the hr, the prompt text and the br.
    MarkupElement* input = static_cast<MarkupElement*>(isindex->FirstChild()->NextSibling()->NextSibling()->NextSibling());
    EXPECT_EQ(input->GetInputSize(), 20);
    EXPECT_EQ(input->GetInputType(), 1);
    EXPECT_EQ(input->GetFormNumber(), 0) << "the input belongs to the ISINDEX";

    MarkupElement* plain = Make(kTagIsindex);
    ASSERT_EQ(ExpandIsindex(plain, &tree_, nullptr), 0);
    EXPECT_EQ(static_cast<MarkupElement*>(plain->FirstChild())->Type(), kTagHr);
}

TEST_F(StyleElementsTest, StyleTextIsGatheredFromTheChildren) {
    MarkupElement* style = Make(kTagStyle);
    MakeText(u"p { color: red }")->AppendTo(style);
    // The comment lies between the two texts to show that it adds no piece.
    Make(kElementComment, {{u"content", u"x"}})->AppendTo(style);
    MakeText(u"b { }")->AppendTo(style);
    ASSERT_EQ(style->RefreshStyleText(), 0);
    EXPECT_EQ(Pieces(style), u"p { color: red }|b { }|");
    ASSERT_EQ(style->RefreshStyleText(), 0);
    EXPECT_EQ(Pieces(style), u"p { color: red }|b { }|") << "the list is filled anew";

    MarkupElement* link = Make(kTagLink);
    // Not made through Make: the link deletes it.
    auto* imported = new MarkupElement;
    ASSERT_EQ(imported->Construct(&tree_, 0, kTagStyle, nullptr, 0), 0);
    // This flag marks the child as generated, and by it DropGeneratedChildren picks what to
    // remove; the text appended next has no flag and stays.
    ASSERT_EQ(imported->SetAttr(kAttrParserFlag, kValueBoolean, 1, false, 0, false), 0);
    imported->AppendTo(link);
    MakeText(u"kept")->AppendTo(link);
    link->DropGeneratedChildren(&tree_);
    EXPECT_EQ(DumpTree(link), "\"kept\"\n");
}

}  // namespace
}  // namespace velka
