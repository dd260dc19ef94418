#include <gtest/gtest.h>

#include "factory_layout_fixture.h"

namespace velka {
namespace {

// The first line of a paragraph with ::first-line rules is set with its own
// properties (32 pixels, 19 a character, on a line 40 high); the pass then
// starts again where it ended and the rest follows at 16 pixels. Through
// the box factory the restart reaches the paragraph's container from a
// text whose box is made in the same pass, the text goes on after the
// words of the first line, and a walk finds each word on its own line.
TEST_F(FactoryLayoutTest, TheFirstLineRestartGoesOnAfterItsWords) {
    AddSheet(u"p::first-line { font-size: 32px; line-height: 40px }");
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    MarkupElement* text = Text(p, u"aa bb cc dd ee ff gg hh ii jj");
    // A document's first layout: every element below the root is marked
    // for a new box.
    for (MarkupElement* element : {p, text}) element->SetFlags(element->Flags() | MarkupElement::kRebuildFlag);
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x60\n"
              "    line 0,0 209/240 h40 b31\n"
              "    line 0,40 170/240 h20 b15\n");
    EXPECT_EQ(WalkWords(root),
              "aa@0,31 bb@57,31 cc@114,31 dd@171,31 "
              "ee@0,55 ff@30,55 gg@60,55 hh@90,55 ii@120,55 jj@150,55");
}

}  // namespace
}  // namespace velka
