#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "layout/layout_module.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/paint_walker.h"
#include "style/cascade/cascaded_props.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

// Paragraphs laid out through the box factory and walked from their root
// box, as a document walks its page: the words are met on their lines at
// the places the line building gave them.
class TextBoxTraversalTest : public DocumentLayoutTest {
protected:
    void SetUp() override {
        DocumentLayoutTest::SetUp();
        LayoutModule::Init();
        c_ = CharWidth(16);
    }

    // Lays out a DIV of the width holding a P of the style with the text,
    // and walks it: the trace of the words.
    std::string Words(const std::u16string& style, const std::u16string& text, int width) {
        MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
        Text(Element(kTagP, root, u"display:block;" + style), text);
        return Walk(root, width);
    }
    std::string Walk(MarkupElement* root, int width) {
        std::string dump = Layout(root, width);
        if (dump.rfind("status", 0) == 0) return dump;
        return WalkWords(root);
    }
    // "word@x,y" with x in characters of the monospace face.
    std::string At(const std::string& word, int chars, int y) const {
        return word + "@" + std::to_string(chars * c_) + "," + std::to_string(y);
    }

    int c_ = 0;
};

TEST_F(TextBoxTraversalTest, EachWordOnceAtItsPlaceOnItsLine) {
    // Ten characters a line: "one two " (the space hangs at the end),
    // "three four ", "five six". Baselines 15 pixels below each 20-pixel
    // line's top.
    EXPECT_EQ(Words(u"", u"one two three four five six", 10 * c_),
              At("one", 0, 15) + " " + At("two", 4, 15) + " " + At("three", 0, 35) + " " + At("four", 6, 35) + " " +
                  At("five", 0, 55) + " " + At("six", 5, 55));
    // Collapsed runs of white space take no room; the margins and padding
    // of the paragraph move the words.
    EXPECT_EQ(Words(u"padding-left:7px;margin-top:3px", u"  a   b  ", 10 * c_),
              "a@7,18 b@" + std::to_string(7 + 2 * c_) + ",18");
}

TEST_F(TextBoxTraversalTest, TextOfInlineElementsFollowsOnTheLines) {
    // "aa " then a SPAN whose words run over the break into the next line,
    // then "ee" after it.
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"aa ");
    Text(Element(kTagSpan, p, u"display:inline"), u"bb cc dd");
    Text(p, u" ee");
    // The space before "ee" comes as an empty word: it ends the second
    // line.
    EXPECT_EQ(Walk(root, 7 * c_), At("aa", 0, 15) + " " + At("bb", 3, 15) + " " + At("cc", 0, 35) + " " +
                                      At("dd", 3, 35) + " " + At("", 5, 35) + " " + At("ee", 0, 55));
}

TEST_F(TextBoxTraversalTest, AWalkThatComesBackToALineMeetsItsWordsAgain) {
    // The walker remembers where it left a text node, to go on from there on
    // the next line; a walk that comes back to an earlier line starts again
    // from the node's first word.
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    Text(Element(kTagP, root, u"display:block"), u"one two three");
    ASSERT_EQ(Layout(root, 5 * c_).substr(0, 4), "DIV ");
    WordWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    std::string once = At("one", 0, 15) + " " + At("two", 0, 35) + " " + At("three", 0, 55);
    EXPECT_EQ(walker.trace, once + " " + once);
}

TEST_F(TextBoxTraversalTest, JustifiedLinesSpreadTheirWords) {
    // "aa bb cc " leaves two characters free on its ten-character line (the
    // hanging space counts as free), shared by its two gaps; the last line
    // keeps its words where they are.
    EXPECT_EQ(Words(u"text-align:justify", u"aa bb cc dd ee", 10 * c_),
              At("aa", 0, 15) + "+" + std::to_string(c_) + " " + At("bb", 4, 15) + "+" + std::to_string(c_) + " " +
                  At("cc", 8, 15) + " " + At("dd", 0, 35) + " " + At("ee", 3, 35));
}

TEST_F(TextBoxTraversalTest, RightAndCentredLinesEndWhereTheirWordsEnd) {
    // "aaa bbb " fills its eight-character line but for the space that
    // hangs at its end, which counts as free: right-aligned, "bbb" ends at
    // the right edge, centred it stands half a space from it.
    EXPECT_EQ(Words(u"text-align:right", u"aaa bbb ccc", 8 * c_),
              At("aaa", 1, 15) + " " + At("bbb", 5, 15) + " " + At("ccc", 5, 35));
    int half = c_ / 2;
    EXPECT_EQ(Words(u"text-align:center", u"aaa bbb ccc", 8 * c_),
              "aaa@" + std::to_string(half) + ",15 bbb@" + std::to_string(4 * c_ + half) + ",15 ccc@" +
                  std::to_string(5 * c_ / 2) + ",35");
}

TEST_F(TextBoxTraversalTest, SoftHyphensShowOnlyWhereTheLineBreaks) {
    // On a wide line the soft hyphen is not drawn; where the line breaks
    // at it, it ends the line.
    EXPECT_EQ(Words(u"", u"aaaa\u00ADbbbb", 20 * c_), At("aaaa", 0, 15) + " " + At("bbbb", 4, 15));
    EXPECT_EQ(Words(u"", u"aaaa\u00ADbbbb", 6 * c_),
              At("aaaa", 0, 15) + " " + At("\xAD", 4, 15) + " " + At("bbbb", 0, 35));
}

TEST_F(TextBoxTraversalTest, PreformattedTextKeepsItsSpacesTabsAndBreaks) {
    // In pre the spaces stay in the words, a tab moves to the next stop of
    // eight characters and a line break starts a new line.
    EXPECT_EQ(Words(u"white-space:pre", u"a  b\tc\nd", 30 * c_),
              At("a  b", 0, 15) + " " + At("", 4, 15) + " " + At("c", 8, 15) + " " + At("d", 0, 35));
}

TEST_F(TextBoxTraversalTest, HiddenTextIsWalkedOnlyWhenTheWalkerAsks) {
    MarkupElement* root = Element(kTagDiv, nullptr, kRoot);
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(Element(kTagSpan, p, u"display:inline;visibility:hidden"), u"secret ");
    Text(p, u"shown");
    ASSERT_EQ(Layout(root, 20 * c_).substr(0, 4), "DIV ");
    WordWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_EQ(walker.trace, At("shown", 7, 15));
    WordWalker hidden(&tree_);
    hidden.SetHiddenText(true);
    ASSERT_EQ(WalkRoot(root, hidden), 1);
    EXPECT_EQ(hidden.trace, At("secret", 0, 15) + " " + At("shown", 7, 15));
}

// A laid-out page painted by the paint walker on a headless device view:
// the text boxes hand it their words.
class TextBoxPaintTest : public TextBoxTraversalTest {
protected:
    void SetUp() override {
        TextBoxTraversalTest::SetUp();
        // The device view needs the windows of a shown browser frame.
        fonts_.windows.reset();
        device_windows_ = std::make_unique<test::DeviceWindows>();
    }
    void TearDown() override {
        view_.reset();
        device_windows_.reset();
        TextBoxTraversalTest::TearDown();
    }

    host::Surface Paint(MarkupElement* root, int width, int height) {
        view_.reset(DrawingDevice::CreateForWindow(device_windows_->GetFrame(), nullptr, width, height, &document_,
                                                   kScrollbarsNever));
        EXPECT_TRUE(view_);
        view_->SetDocumentExtent(width, height);
        document_.sketch = [&](DrawingDevice* device) {
            PaintWalker walker(nullptr, device, {0, 0, width, height}, nullptr, TextContrast{});
            walker.Context().tree = &tree_;
            walker.SetPass(0);
            EXPECT_EQ(WalkRoot(root, walker), 1);
            EXPECT_EQ(walker.failed, 0);
        };
        view_->RequestUpdate();
        test::DeviceWindows::Drain();
        return test::DeviceWindows::ViewSurface(view_->GetViewWindow());
    }

    std::unique_ptr<test::DeviceWindows> device_windows_;
    test::SketchDocument document_;
    std::unique_ptr<DrawingDevice> view_;
};

TEST_F(TextBoxPaintTest, ParagraphsArePaintedWordByWord) {
    // A heading-sized first paragraph, a justified one in dark blue with an
    // underlined SPAN running over its line break, and a centred one.
    MarkupElement* root = Element(kTagDiv, nullptr, u"display:block;font-family:monospace;font-size:12px;"
                                                    u"line-height:16px;margin:4px;color:#000000");
    Text(Element(kTagP, root, u"display:block;font-size:20px;line-height:24px"), u"Painted words");
    MarkupElement* p = Element(kTagP, root, u"display:block;text-align:justify;color:#000080");
    Text(p, u"Each word of the text is drawn where its ");
    Text(Element(kTagSpan, p, u"display:inline;text-decoration:underline"), u"line put it, spread");
    Text(p, u" on justified lines.");
    Text(Element(kTagP, root, u"display:block;text-align:center"), u"in the middle");
    ASSERT_EQ(Layout(root, 200).substr(0, 4), "DIV ");
    EXPECT_TRUE(MatchesGolden(Paint(root, 208, 112), "layout", "text_box_paint", kGlyphEdgeTolerance));
}

// An underline keeps the colour of the element that set it: under the red
// B inside the blue underlined paragraph it is drawn blue, with no red row.
// The same B's own line-through is red.
TEST_F(TextBoxPaintTest, ADecorationKeepsTheColourOfTheElementThatSetIt) {
    MarkupElement* root = Element(kTagDiv, nullptr, u"display:block;font-family:monospace;font-size:16px;"
                                                    u"line-height:20px;color:#000000");
    MarkupElement* p = Element(kTagP, root, u"display:block;text-decoration:underline;color:#0000ff");
    Text(p, u"ab ");
    Text(Element(kTagB, p, u"display:inline;color:#ff0000"), u"cd");
    Text(p, u" ef ");
    Text(Element(kTagS, p, u"display:inline;color:#ff0000;text-decoration:line-through"), u"gh");
    ASSERT_EQ(Layout(root, 200).substr(0, 4), "DIV ");
    host::Surface surface = Paint(root, 200, 20);
    // The full rows under the characters from x to x + 20.
    auto full_rows = [&surface](int x, std::uint32_t colour) {
        int rows = 0;
        for (int y = 0; y < 20; ++y) {
            bool full = true;
            for (int at = x + 1; at < x + 19 && full; ++at) full = surface.GetPixel(at, y) == colour;
            if (full) ++rows;
        }
        return rows;
    };
    EXPECT_GT(full_rows(30, 0x0000FFu), 0) << "the paragraph's underline under the B";
    EXPECT_EQ(full_rows(30, 0xFF0000u), 0) << "no underline in the B's colour";
    EXPECT_GT(full_rows(90, 0x0000FFu), 0) << "the underline goes on under the S";
    EXPECT_GT(full_rows(90, 0xFF0000u), 0) << "the S's own line-through";
}

}  // namespace
}  // namespace velka
