#include <gtest/gtest.h>

#include <string>

#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "layout/paint/box_decorations.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"
#include "test_document.h"

namespace velka {
namespace {

// Tables through the real box factory. A table lays itself out again while
// its columns' widths change, as the page does while an element is dirty.
class TableLayoutTest : public FactoryLayoutTest {
protected:
    MarkupElement* Table(MarkupElement* parent, const std::u16string& style = u"") {
        return Element(kTagTable, parent, u"display:table;" + style);
    }
    MarkupElement* Body(MarkupElement* table, const std::u16string& style = u"") {
        return Element(kTagTbody, table, u"display:table-row-group;" + style);
    }
    MarkupElement* Row(MarkupElement* group, const std::u16string& style = u"") {
        return Element(kTagTr, group, u"display:table-row;" + style);
    }
    MarkupElement* Cell(MarkupElement* row, const std::u16string& text, const std::u16string& style = u"") {
        MarkupElement* cell = Element(kTagTd, row, u"display:table-cell;" + style);
        if (!text.empty()) Text(cell, text);
        return cell;
    }
    static void Attr(MarkupElement* element, int key, int value) {
        ASSERT_EQ(element->SetAttr(key, kValueNumber, value, false, 0, false), 0);
    }
    // Laid out, then again until no table asks for another pass.
    std::string Settled(MarkupElement* root, int width) {
        std::string dump = LayoutAt(root, width);
        std::string again = Resettled(root);
        return again.empty() ? dump : again;
    }
    // Laid out again as the page does after a change, each element styled
    // only when it is reached, until no table asks for another pass.
    std::string Resettled(MarkupElement* root) {
        std::string dump;
        for (int pass = 0; pass < 8 && (root->Flags() & MarkupElement::kReflowDirtyFlag); ++pass) {
            Relayout(root);
            std::ostringstream out;
            DumpBox(out, root, 0);
            dump = out.str();
        }
        return dump;
    }
    std::string BelowRoot(MarkupElement* root, int width) {
        std::string dump = Settled(root, width);
        return dump.substr(dump.find('\n') + 1);
    }
};

// Cells without padding in tables without spacing, so that the columns
// are the widths of their content.
constexpr char16_t kBare[] = u"padding:0";
constexpr char16_t kTight[] = u"border-spacing:0";

// The dump below the root at both screen widths, which must agree for a
// table whose width does not depend on the screen.
#define EXPECT_AT_BOTH_WIDTHS(root, expected)                     \
    do {                                                          \
        EXPECT_EQ(BelowRoot(root, 240), expected) << "at 240";    \
        EXPECT_EQ(BelowRoot(root, 480), expected) << "at 480";    \
    } while (0)

TEST_F(TableLayoutTest, TwoCellsShareARow) {
    // The default spacing of 2 and the cell padding of 1: the table is as
    // wide as its content.
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root)));
    Cell(row, u"ab");
    Cell(row, u"cdef");
    EXPECT_EQ(Settled(root, 240), "DIV 0,0 240x26\n"
              "  TABLE 0,0 70x26\n"
              "    TBODY 0 h24\n"
              "      TR 2 h22\n"
              "        TD 2 w22 h22 +0\n"
              "          line 1,1 20/20 h20 b15\n"
              "        TD 26 w42 h22 +0\n"
              "          line 1,1 40/40 h20 b15\n");
}

TEST_F(TableLayoutTest, FlexibleColumnsReachTheirMaximaThenShareTheRest) {
    // Maxima 100, 100 and 200 in 500: each reaches its maximum, and the
    // 100 left goes 1 : 1 : 2.
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root, std::u16string(kTight) + u";width:500px")));
    Cell(row, u"aaaa aaaaa", kBare);
    Cell(row, u"aaaa aaaaa", kBare);
    Cell(row, u"aaaaaaaaa aaaaaaaaaa", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 500x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w125 h20 +0\n"
              "          line 0,0 100/125 h20 b15\n"
              "        TD 125 w125 h20 +0\n"
              "          line 0,0 100/125 h20 b15\n"
              "        TD 250 w250 h20 +0\n"
              "          line 0,0 200/250 h20 b15\n");
}

TEST_F(TableLayoutTest, RoundingGivesTheFirstEqualFractionThePixel) {
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root, std::u16string(kTight) + u";width:100px")));
    for (int i = 0; i < 3; ++i) Cell(row, u"", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 100x0\n"
              "    TBODY 0 h0\n"
              "      TR 0 h0\n"
              "        TD 0 w34 h0 +0\n"
              "        TD 34 w33 h0 +0\n"
              "        TD 67 w33 h0 +0\n");
}

TEST_F(TableLayoutTest, PercentagesAboveAHundredAreCut) {
    // 50 % and 60 %: the second keeps only the 50 % left.
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root, std::u16string(kTight) + u";width:200px")));
    Cell(row, u"a", std::u16string(kBare) + u";width:50%");
    Cell(row, u"b", std::u16string(kBare) + u";width:60%");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 200x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w100 h20 +0\n"
              "          line 0,0 10/100 h20 b15\n"
              "        TD 100 w100 h20 +0\n"
              "          line 0,0 10/100 h20 b15\n");
}

TEST_F(TableLayoutTest, ASpanningCellGrowsItsColumns) {
    MarkupElement* root = Root();
    MarkupElement* body = Body(Table(root, kTight));
    MarkupElement* first = Row(body);
    Cell(first, u"a", kBare);
    Cell(first, u"bbb", kBare);
    MarkupElement* wide = Cell(Row(body), u"cccccccccccccccccccc", kBare);
    Attr(wide, kAttrColspan, 2);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 200x40\n"
              "    TBODY 0 h40\n"
              "      TR 0 h20\n"
              "        TD 0 w90 h20 +0\n"
              "          line 0,0 10/90 h20 b15\n"
              "        TD 90 w110 h20 +0\n"
              "          line 0,0 30/110 h20 b15\n"
              "      TR 20 h20\n"
              "        TD 0 w200 h20 +0\n"
              "          line 0,0 200/200 h20 b15\n");
}

TEST_F(TableLayoutTest, AColumnWidthTakesTheCellPaddingAndBorder) {
    // A COL of width 100 with CELLPADDING 4 and BORDER 1 fixes 110.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kTight);
    Attr(table, kAttrCellpadding, 4);
    Attr(table, kAttrBorder, 1);
    Element(kTagCol, table, u"display:table-column;width:100px");
    Cell(Row(Body(table)), u"a");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 112x32\n"
              "    TBODY 1 h30\n"
              "      TR 0 h30\n"
              "        TD 1 w110 h30 +0\n"
              "          line 5,5 10/100 h20 b15\n");
}

TEST_F(TableLayoutTest, ARowspanEndsWithItsGroup) {
    // ROWSPAN 3 in the last row of a group covers that row only; the next
    // group's first row starts at column 0.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kTight);
    MarkupElement* first = Body(table);
    MarkupElement* spanning = Cell(Row(first), u"a\nb", std::u16string(kBare) + u";white-space:pre");
    Attr(spanning, kAttrRowspan, 3);
    MarkupElement* second = Row(Body(table));
    Cell(second, u"c", kBare);
    Cell(second, u"d", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 20x60\n"
              "    TBODY 0 h40\n"
              "      TR 0 h40\n"
              "        TD 0 w10 h40 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "          line 0,20 10/10 h20 b15\n"
              "    TBODY 40 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "        TD 10 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n");
}

TEST_F(TableLayoutTest, MiddleAlignmentCentresTheContent) {
    // Content 21 high in a row of 40 starts 9 down.
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root, kTight)), u"height:40px");
    Cell(row, u"a", u"padding:1px 0 0 0;vertical-align:middle");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 10x40\n"
              "    TBODY 0 h40\n"
              "      TR 0 h40\n"
              "        TD 0 w10 h40 +9\n"
              "          line 0,1 10/10 h20 b15\n");
}

TEST_F(TableLayoutTest, ASpecifiedHeightIsSharedAmongTheRows) {
    // Height 300 with two rows of 50 (and a 10-pixel border outside the
    // height): both rows grow by equal shares. A table without rows is as
    // high as asked.
    MarkupElement* root = Root();
    MarkupElement* body = Body(Table(root, std::u16string(kTight) + u";height:300px;border:10px solid"));
    Row(body, u"height:50px");
    Row(body, u"height:50px");
    Table(root, u"height:50px;width:50px;border:25px solid");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 20x320\n"
              "    TBODY 10 h300\n"
              "      TR 0 h150\n"
              "      TR 150 h150\n"
              "  TABLE 0,320 100x100\n");
}

TEST_F(TableLayoutTest, APercentageHeightIsAPartOfTheEnclosingHeight) {
    // Half of the 200 given to the DIV (its 10 of padding outside it) goes
    // to the rows; inside a DIV without a height the percentage is unset
    // and the table is as high as its row.
    MarkupElement* root = Root();
    MarkupElement* sized = Element(kTagDiv, root, u"display:block;height:200px;padding:5px 0");
    Row(Body(Table(sized, std::u16string(kTight) + u";height:50%")), u"height:20px");
    MarkupElement* open = Element(kTagDiv, root, u"display:block");
    Row(Body(Table(open, std::u16string(kTight) + u";height:50%")), u"height:20px");
    const std::string dump = BelowRoot(root, 240);
    EXPECT_NE(dump.find("    TABLE 0,5 0x100\n      TBODY 0 h100\n        TR 0 h100\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    TABLE 0,0 0x20\n      TBODY 0 h20\n        TR 0 h20\n"), std::string::npos) << dump;
}

TEST_F(TableLayoutTest, APercentageRowTakesItsPartOfTheSpecifiedHeight) {
    // 25 % of 200 for the first row, the rest for the row without a height.
    // Below, 10 % and 50 % of 100 scaled to the whole: the first row's text
    // is higher than its part, so it keeps its 20 and the second gets the
    // 80 left.
    MarkupElement* root = Root();
    MarkupElement* body = Body(Table(root, std::u16string(kTight) + u";height:200px"));
    Row(body, u"height:25%");
    Cell(Row(body), u"a", kBare);
    MarkupElement* scaled = Body(Table(root, std::u16string(kTight) + u";height:100px"));
    Cell(Row(scaled, u"height:10%"), u"a", kBare);
    Row(scaled, u"height:50%");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 10x200\n"
              "    TBODY 0 h200\n"
              "      TR 0 h50\n"
              "      TR 50 h150\n"
              "        TD 0 w10 h150 +65\n"
              "          line 0,0 10/10 h20 b15\n"
              "  TABLE 0,200 10x100\n"
              "    TBODY 0 h100\n"
              "      TR 0 h20\n"
              "        TD 0 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "      TR 20 h80\n");
}

TEST_F(TableLayoutTest, PercentageHeightsInCellsCountFromTheSettledRows) {
    // A table of height 200 and a row of height 60: the blocks inside their
    // cells take their percentages of the rows' heights once the rows are
    // settled (100 % of the first row's 140, 50 % of 60), less the cells'
    // paddings of 2.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kTight) + u";height:200px");
    MarkupElement* body = Body(table);
    MarkupElement* first = Cell(Row(body), u"", u"padding:1px");
    Text(Element(kTagDiv, first, u"display:block;height:100%"), u"ab");
    MarkupElement* second = Cell(Row(body, u"height:60px"), u"", u"padding:1px");
    Text(Element(kTagDiv, second, u"display:block;height:50%"), u"cd");
    EXPECT_EQ(BelowRoot(root, 240), "  TABLE 0,0 22x200\n"
              "    TBODY 0 h200\n"
              "      TR 0 h140\n"
              "        TD 0 w22 h140 +0\n"
              "          DIV 1,1 20x138\n"
              "            line 0,0 20/20 h20 b15\n"
              "      TR 140 h60\n"
              "        TD 0 w22 h60 +14\n"
              "          DIV 1,1 20x29\n"
              "            line 0,0 20/20 h20 b15\n");
}

TEST_F(TableLayoutTest, NestedPercentageTablesSettleInTheOutermostPass) {
    // Tables of height 100 % nested 50 deep in a table of 300: the block at
    // the bottom takes the outer row's 300 once the outer table's rows are
    // settled, not one more pass per level.
    MarkupElement* root = Root();
    MarkupElement* at = root;
    for (int i = 0; i < 50; ++i) {
        MarkupElement* table = Table(at, std::u16string(kTight) + (i == 0 ? u";height:300px" : u";height:100%"));
        at = Cell(Row(Body(table)), u"", kBare);
    }
    Text(Element(kTagDiv, at, u"display:block;height:100%"), u"ab");
    std::string dump = BelowRoot(root, 240);
    EXPECT_NE(dump.find("DIV 0,0 20x300\n"), std::string::npos) << dump.substr(dump.rfind("TABLE"));
}

TEST_F(TableLayoutTest, AFloatAroundATableTakesTheTableWidth) {
    // A box that shrinks to its content wants the table's width without
    // line breaks, not the width the table was first offered.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
    MarkupElement* side = Element(kTagDiv, root, u"display:block;float:left");
    MarkupElement* row = Row(Body(Table(side, kTight)));
    Cell(row, u"ab cd", kBare);
    Cell(row, u"efgh", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  DIV 0,0 90x20\n"
              "    TABLE 0,0 90x20\n"
              "      TBODY 0 h20\n"
              "        TR 0 h20\n"
              "          TD 0 w50 h20 +0\n"
              "            line 0,0 50/50 h20 b15\n"
              "          TD 50 w40 h20 +0\n"
              "            line 0,0 40/40 h20 b15\n");
}

TEST_F(TableLayoutTest, AFloatGrowsToTheCellWidthsOfItsTable) {
    // Cells of width 60 and 40 give a table of 100 inside a float that
    // first fitted itself to the table before its columns were known.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
    MarkupElement* side = Element(kTagDiv, root, u"display:block;float:left");
    MarkupElement* row = Row(Body(Table(side, kTight)));
    Cell(row, u"ab", u"padding:0;width:60px");
    Cell(row, u"c", u"padding:0;width:40px");
    std::string dump = BelowRoot(root, 240);
    EXPECT_NE(dump.find("  DIV 0,0 100x20\n    TABLE 0,0 100x20\n"), std::string::npos) << dump;
}

TEST_F(TableLayoutTest, ASmallScreenMakesTheTableLinear) {
    // With "ttt" 0 a small screen makes every table linear, even one that
    // fits: every cell is as wide as the table and starts a line of its own
    // in its row.
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 1;
    document_ = &document;
    table_text_ = 0;
    MarkupElement* root = Root();
    MarkupElement* row = Row(Body(Table(root, kTight)));
    Cell(row, u"ab", kBare);
    Cell(row, u"cd", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 40x40\n"
              "    TBODY 0 h40\n"
              "      TR 0 h40\n"
              "        TD 0 w40 h20 +0\n"
              "          line 0,0 20/40 h20 b15\n"
              "        TD 0 w40 h20 +20\n"
              "          line 0,0 20/40 h20 b15\n");
    document_ = nullptr;
    table_text_ = -1;
}

TEST_F(TableLayoutTest, NarrowFitShrinksATableOfAGivenWidth) {
    // A page laid out at half the width it needs: on a small screen a
    // table of width 300 keeping its columns is 150 wide; a word 200 wide
    // keeps the other from getting narrower than that.
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 1;
    document_ = &document;
    table_text_ = 2;
    facts_.narrow_fit_numerator = 1;
    facts_.narrow_fit_denominator = 2;
    MarkupElement* root = Root();
    Cell(Row(Body(Table(root, std::u16string(kTight) + u";width:300px"))), u"ab", kBare);
    Cell(Row(Body(Table(root, std::u16string(kTight) + u";width:300px"))), u"abcdefghijklmnopqrst", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 150x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w150 h20 +0\n"
              "          line 0,0 20/150 h20 b15\n"
              "  TABLE 0,20 200x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w200 h20 +0\n"
              "          line 0,0 200/200 h20 b15\n");
    document_ = nullptr;
    table_text_ = -1;
}

TEST_F(TableLayoutTest, OnASmallScreenATableKeepsToTheTopWhereItsContainersWidthHasRoom) {
    // A container of width 400 held to 200: the table's preferred width of
    // 170 finds no room beside the 100-wide float, but would within 400.
    // On the small screen (mode 1) the table then stays at the top beside
    // the float, as narrow as its least width allows, where the page's own
    // layout (mode 0) puts it too; it used to drop below the float there.
    for (int mode : {0, 1}) {
        TestDocument document(fonts_.device.get(), &tree_, &facts_);
        document.mode = mode;
        document_ = &document;
        MarkupElement* root = Root();
        MarkupElement* block = Element(kTagDiv, root, u"display:block;width:400px;max-width:200px;overflow:hidden");
        Element(kTagDiv, block, u"display:block;float:left;width:100px;height:50px");
        Cell(Row(Body(Table(block, kTight))), u"abcde fghij klmno", kBare);
        for (int width : {240, 480}) {
            std::ostringstream out;
            Settled(root, width);
            DumpBox(out, block, 0);
            EXPECT_EQ(out.str(), "DIV 0,0 200x60\n"
                      "  DIV 0,0 100x50\n"
                      "  TABLE 100,0 100x60\n"
                      "    TBODY 0 h60\n"
                      "      TR 0 h60\n"
                      "        TD 0 w100 h60 +0\n"
                      "          line 0,0 50/100 h20 b15\n"
                      "          line 0,20 50/100 h20 b15\n"
                      "          line 0,40 50/100 h20 b15\n") << "mode " << mode << " at " << width;
        }
        document_ = nullptr;
    }
}

TEST_F(TableLayoutTest, CaptionsGoAboveAndBelowTheTableBox) {
    // A bottom caption given first and a top caption given after the rows:
    // the top caption comes first, then the table's border, its rows and
    // border, then the bottom caption. The table is as wide as its widest
    // caption's least width.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kTight) + u";border:2px solid");
    Element(kTagCaption, table, u"display:table-caption;caption-side:bottom");
    Text(table->LastChildElement(), u"below");
    Cell(Row(Body(table)), u"ab", kBare);
    Text(Element(kTagCaption, table, u"display:table-caption"), u"above it");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 50x84\n"
              "    CAPTION 0,0 50x40\n"
              "      line 0,0 50/50 h20 b15\n"
              "      line 0,20 20/50 h20 b15\n"
              "    TBODY 42 h20\n"
              "      TR 0 h20\n"
              "        TD 2 w46 h20 +0\n"
              "          line 0,0 20/46 h20 b15\n"
              "    CAPTION 0,64 50x20\n"
              "      line 0,0 50/50 h20 b15\n");
    auto* content = static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent();
    EXPECT_EQ(content->BoxTop(), 40);
    EXPECT_EQ(content->BoxHeight(), 24);
}

TEST_F(TableLayoutTest, ACaptionIsTheTableWidthLessItsMargins) {
    // Width auto, margins 5 and 5, border 1 and padding 2 in a table 300
    // wide: 290. The margins between captions collapse; the ones next to
    // the table box stay whole.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kTight) + u";width:300px");
    Text(Element(kTagCaption, table, u"display:table-caption;margin:4px 5px 8px;border:1px solid;padding:2px"), u"a");
    Text(Element(kTagCaption, table, u"display:table-caption;margin:6px 0 3px;padding:0"), u"b");
    Cell(Row(Body(table)), u"c", kBare);
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 300x81\n"
              "    CAPTION 5,4 290x26\n"
              "      line 3,3 10/284 h20 b15\n"
              "    CAPTION 0,38 300x20\n"
              "      line 0,0 10/300 h20 b15\n"
              "    TBODY 61 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w300 h20 +0\n"
              "          line 0,0 10/300 h20 b15\n");
}

TEST_F(TableLayoutTest, ACaptionReportsTheMarginBelowIt) {
    // A bottom caption keeps its content's margins inside; its own bottom
    // margin is what it reports below it: 10 of a positive one, the
    // magnitude of a negative one.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kTight);
    Cell(Row(Body(table)), u"c", kBare);
    MarkupElement* positive = Element(kTagCaption, table, u"display:table-caption;caption-side:bottom;margin-bottom:10px");
    Text(Element(kTagP, positive, u"display:block;margin:0 0 4px"), u"p");
    MarkupElement* negative =
        Element(kTagCaption, table, u"display:table-caption;caption-side:bottom;margin-bottom:-10px");
    Text(Element(kTagP, negative, u"display:block;margin:0 0 -3px"), u"n");
    Settled(root, 240);
    auto* first = static_cast<TableCaptionBox*>(positive->GetLayoutBox());
    auto* second = static_cast<TableCaptionBox*>(negative->GetLayoutBox());
    EXPECT_EQ(first->MarginBottomPositive(), 10);
    EXPECT_EQ(first->MarginBottomNegative(), 0);
    EXPECT_EQ(second->MarginBottomPositive(), 0);
    EXPECT_EQ(second->MarginBottomNegative(), 10);
    // 20 of rows, the first caption 24 high with its 10 below, the second
    // caption 17 high, and -10 below it.
    EXPECT_EQ(first->Y(), 20);
    EXPECT_EQ(second->Y(), 54);
    EXPECT_EQ(table->GetLayoutBox()->GetHeight(), 61);
}

TEST_F(TableLayoutTest, CaptionsWidenTheirTable) {
    // A caption 100 wide makes its table with one empty column as wide; in a
    // float that shrinks to its content a table without columns is as wide
    // as its caption without line breaks.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
    MarkupElement* fixed = Table(root, kTight);
    Element(kTagCaption, fixed, u"display:table-caption;width:100px;padding:0");
    Cell(Row(Body(fixed)), u"", kBare);
    MarkupElement* side = Element(kTagDiv, root, u"display:block;float:left");
    Text(Element(kTagCaption, Table(side, kTight), u"display:table-caption"), u"ab cd");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 100x0\n"
              "    CAPTION 0,0 100x0\n"
              "    TBODY 0 h0\n"
              "      TR 0 h0\n"
              "        TD 0 w100 h0 +0\n"
              "  DIV 0,0 50x20\n"
              "    TABLE 0,0 50x20\n"
              "      CAPTION 0,0 50x20\n"
              "        line 0,0 50/50 h20 b15\n");
}

// Tables whose borders collapse: the cells have no padding, the edges
// their own borders and those of the table.
constexpr char16_t kCollapsed[] = u"border-collapse:collapse";

TEST_F(TableLayoutTest, TheWiderEdgeWinsAndIsSplitBetweenItsCells) {
    // A right border 3 solid against a left border 1 dashed: the edge is 3
    // solid, the left cell keeps 1 of it and the right cell 2; the table
    // paints it once, centred on the cells' boundary.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kCollapsed);
    MarkupElement* row = Row(Body(table));
    Cell(row, u"a", u"padding:0;border-right:3px solid");
    Cell(row, u"b", u"padding:0;border-left:1px dashed");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 23x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w11 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "        TD 11 w12 h20 +0\n"
              "          line 2,0 10/10 h20 b15\n");
    auto* content = static_cast<CollapsedTableContent*>(static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent());
    ASSERT_EQ(content->PaintedEdges().size(), 1u);
    const CollapsedTableContent::PaintedEdge& edge = content->PaintedEdges()[0];
    EXPECT_FALSE(edge.horizontal);
    EXPECT_EQ(edge.x, 10);
    EXPECT_EQ(edge.width, 3);
    EXPECT_EQ(edge.length, 20);
    EXPECT_EQ(edge.style, kCssKeywordSolid);
}

TEST_F(TableLayoutTest, AHiddenBorderHidesTheEdgeForBothCells) {
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kCollapsed);
    MarkupElement* row = Row(Body(table));
    Cell(row, u"a", u"padding:0;border-right:4px solid");
    Cell(row, u"b", u"padding:0;border-left:hidden");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 20x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 0 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "        TD 10 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n");
    auto* content = static_cast<CollapsedTableContent*>(static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent());
    EXPECT_TRUE(content->PaintedEdges().empty());
}

TEST_F(TableLayoutTest, TheTableBorderWinsOverThinnerCellBorders) {
    // A table bottom of 5 over cells whose bottom is 1: their bottom edge is
    // 5, of which each cell keeps 2 and the table 3 below them.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kCollapsed) + u";border-bottom:5px solid");
    MarkupElement* row = Row(Body(table));
    Cell(row, u"a", u"padding:0;border-bottom:1px solid");
    Cell(row, u"b", u"padding:0;border-bottom:1px solid");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 20x25\n"
              "    TBODY 0 h22\n"
              "      TR 0 h22\n"
              "        TD 0 w10 h22 +0\n"
              "          line 0,0 10/10 h20 b15\n"
              "        TD 10 w10 h22 +0\n"
              "          line 0,0 10/10 h20 b15\n");
    auto* content = static_cast<CollapsedTableContent*>(static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent());
    EXPECT_EQ(content->OuterEdges(), (EdgeWidths{0, 0, 0, 5}));
}

TEST_F(TableLayoutTest, AWideFirstColumnBorderWidensTheTable) {
    // A first-column cell with a left border of 6: the table's left edge
    // becomes 6; the table keeps 3 of it outside the columns and the
    // cell's content starts 3 into the cell. A restyled neighbour brings
    // the shared edge along on the next layout.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kCollapsed);
    MarkupElement* row = Row(Body(table));
    Cell(row, u"a", u"padding:0;border-left:6px solid");
    MarkupElement* second = Cell(row, u"b", u"padding:0");
    EXPECT_AT_BOTH_WIDTHS(root, "  TABLE 0,0 26x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 3 w13 h20 +0\n"
              "          line 3,0 10/10 h20 b15\n"
              "        TD 16 w10 h20 +0\n"
              "          line 0,0 10/10 h20 b15\n");
    SetStyle(second, u"display:table-cell;padding:0;border-left:5px double");
    second->MarkDirty(&tree_, false, false);
    EXPECT_EQ(BelowRoot(root, 240), "  TABLE 0,0 31x20\n"
              "    TBODY 0 h20\n"
              "      TR 0 h20\n"
              "        TD 3 w15 h20 +0\n"
              "          line 3,0 10/10 h20 b15\n"
              "        TD 18 w13 h20 +0\n"
              "          line 3,0 10/10 h20 b15\n");
}

// The painted edges of a collapsed table as "- x,y length width" for
// horizontal ones and "| x,y length width" for vertical ones, in the order
// they are painted, with "*" after those drawn from their far side.
std::string PaintedEdgesOf(MarkupElement* table) {
    auto* content = static_cast<CollapsedTableContent*>(static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent());
    std::ostringstream out;
    for (const CollapsedTableContent::PaintedEdge& edge : content->PaintedEdges())
        out << (edge.horizontal ? "- " : "| ") << edge.x << "," << edge.y << " " << edge.length << " " << edge.width
            << (edge.first_side ? "" : "*") << "\n";
    return out.str();
}

TEST_F(TableLayoutTest, ALinearTableCollapsesTheEdgesOfItsStackedCells) {
    // A linear table stacks the cells of a row: the bottom of the first
    // (3 solid) meets the top of the second (1 dashed), the edge is 3 solid
    // and split 1 above, 2 below; the table's border of 2 is every cell's
    // left and right edge and the first's top and the last's bottom, each
    // cell keeping 1 of it and the table the other outside.
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 1;
    document_ = &document;
    table_text_ = 0;
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kCollapsed) + u";border:2px solid");
    MarkupElement* row = Row(Body(table));
    Cell(row, u"ab", u"padding:0;border-bottom:3px solid");
    Cell(row, u"cd", u"padding:0;border-top:1px dashed");
    EXPECT_EQ(BelowRoot(root, 240), "  TABLE 0,0 46x47\n"
              "    TBODY 1 h45\n"
              "      TR 0 h45\n"
              "        TD 1 w44 h22 +0\n"
              "          line 1,1 20/42 h20 b15\n"
              "        TD 1 w44 h23 +22\n"
              "          line 1,2 20/42 h20 b15\n");
    // The sides and the table's top and bottom reach into the corners; the
    // thickest edge is painted last.
    EXPECT_EQ(PaintedEdgesOf(table), "- 0,0 46 2\n"
              "| 0,0 23 2\n"
              "| 45,0 23 2*\n"
              "| 0,23 24 2\n"
              "| 45,23 24 2*\n"
              "- 0,46 46 2*\n"
              "- 1,22 44 3\n");
    document_ = nullptr;
    table_text_ = -1;
}

TEST_F(TableLayoutTest, WrappedColumnsCollapseTheEdgesWhereTheirCellsMeet) {
    // Columns too wide for the small screen wrap: the third cell starts a
    // second line under the first. The first two meet side by side (2
    // dashed against 4 solid: 4), the third lies under the first only.
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document.mode = 1;
    document_ = &document;
    table_text_ = 2;
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kCollapsed);
    MarkupElement* row = Row(Body(table));
    Cell(row, u"aaaaaaaaaa", u"padding:0;border:1px solid;border-right:2px dashed");
    Cell(row, u"bbbbbbbbbb", u"padding:0;border-left:4px solid");
    Cell(row, u"cccccccccccc", u"padding:0;border-top:6px solid");
    // The first keeps 1 of its top and left, 2 of the shared 4 and 3 of the
    // 6 below it; the second 2 of the 4 on its left and, where the third
    // lies under it (x 103 to 120), 3 of the 6.
    EXPECT_EQ(BelowRoot(root, 240), "  TABLE 0,0 240x47\n"
              "    TBODY 0 h47\n"
              "      TR 0 h47\n"
              "        TD 0 w103 h24 +0\n"
              "          line 1,1 100/100 h20 b15\n"
              "        TD 103 w102 h23 +0\n"
              "          line 2,0 100/100 h20 b15\n"
              "        TD 0 w120 h23 +24\n"
              "          line 0,3 120/120 h20 b15\n");
    EXPECT_EQ(PaintedEdgesOf(table), "- 0,0 103 1\n"
              "| 0,0 24 1\n"
              "| 101,0 24 4\n"
              "- 0,21 103 6\n"
              "- 103,21 17 6\n");
    document_ = nullptr;
    table_text_ = -1;
}

// The area a cell of the colour (-1 for none) places a background image
// in, given the levels of its group and row, as "x,y wxh" relative to the
// cell, "-" when the cell keeps its own box less its borders.
std::string ImageAreaOf(MarkupElement* cell, CascadeEntry* group_level, CascadeEntry* row_level,
                        std::int32_t cell_color = -1) {
    ListHead chain;
    CascadeEntry table_level;
    CascadeEntry cell_level;
    CascadeEntry* levels[] = {&table_level, group_level, row_level, &cell_level};
    table_level.element = cell->ParentElement()->ParentElement()->ParentElement();
    cell_level.element = cell;
    table_level.properties.Reset(nullptr, nullptr);
    cell_level.properties.Reset(nullptr, nullptr);
    cell_level.properties.background.color = cell_color;
    for (CascadeEntry* level : levels) level->AppendTo(&chain);
    BoxDecorations decorations;
    static_cast<TableCellBox*>(cell->GetLayoutBox())->PositionBackgroundArea(&cell_level, decorations);
    for (CascadeEntry* level : levels) level->Unlink();
    if (decorations.area_less_borders) return "-";
    return std::to_string(decorations.area_x) + "," + std::to_string(decorations.area_y) + " " +
           std::to_string(decorations.area_width) + "x" + std::to_string(decorations.area_height);
}

TEST_F(TableLayoutTest, ACellShowsItsShareOfThePartWhoseBackgroundItPaints) {
    // Columns 10, 20 and 30 wide, the first two in a column group, in a
    // table whose edge of 4 collapses: the first column is 12 wide, the
    // last 32, each row 22 high. The second row's cells place the
    // background they paint across the part it belongs to: the column
    // group (the first cell), the column (the middle one), the row group
    // and the row; the cell's own background stays in the cell.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, std::u16string(kTight) + u";border-collapse:collapse;border:4px solid");
    MarkupElement* columns = Element(kTagColgroup, table, u"display:table-column-group;background-color:#00ff00");
    Element(kTagCol, columns, u"display:table-column");
    Element(kTagCol, columns, u"display:table-column;background-color:#0000ff");
    MarkupElement* body = Body(table);
    MarkupElement* first = nullptr;
    MarkupElement* middle = nullptr;
    for (int i = 0; i < 2; ++i) {
        MarkupElement* row = Row(body);
        first = Cell(row, u"a", kBare);
        middle = Cell(row, u"bb", kBare);
        Cell(row, u"ccc", kBare);
    }
    Settled(root, 240);
    CascadeEntry group_level;
    CascadeEntry row_level;
    group_level.element = body;
    row_level.element = middle->ParentElement();
    group_level.properties.Reset(nullptr, nullptr);
    row_level.properties.Reset(nullptr, nullptr);
    EXPECT_EQ(static_cast<TableCellBox*>(middle->GetLayoutBox())->X(), 14);
    EXPECT_EQ(ImageAreaOf(first, &group_level, &row_level), "0,-22 32x44") << "the column group";
    EXPECT_EQ(ImageAreaOf(middle, &group_level, &row_level), "0,-22 20x44") << "the column";
    group_level.properties.background.color = 0xff;
    EXPECT_EQ(ImageAreaOf(middle, &group_level, &row_level), "-12,-22 64x44") << "the row group";
    row_level.properties.background.image = u"tile.png";
    EXPECT_EQ(ImageAreaOf(middle, &group_level, &row_level), "-12,0 64x22") << "the row";
    EXPECT_EQ(ImageAreaOf(middle, &group_level, &row_level, 0xffffff), "-") << "its own";
}

TEST_F(TableLayoutTest, AnInlineBlockOfAGivenWidthIsAsNarrowAsItsCellGets) {
    // Two empty inline blocks 150 wide: the cell can break between them but
    // not inside them, so the table's least width is 150, not the 0 of
    // their empty contents; without breaks it is 310.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kTight);
    MarkupElement* cell = Cell(Row(Body(table)), u"", kBare);
    Element(kTagSpan, cell, u"display:inline-block;width:150px;height:50px");
    Text(cell, u" ");
    Element(kTagSpan, cell, u"display:inline-block;width:150px;height:50px");
    Settled(root, 480);
    int minimum = 0;
    int maximum = 0;
    auto* content = static_cast<BlockBox*>(table->GetLayoutBox())->GetTableContent();
    content->GetMinMaxWidths(minimum, maximum);
    EXPECT_EQ(minimum, 150);
    EXPECT_EQ(content->GetPreferredWidth(), 150);
    EXPECT_EQ(maximum, 310);
}

TEST_F(TableLayoutTest, ATableNarrowsBesideAFloatWhereItsLeastWidthFits) {
    // A float 100 wide in a block of 300: a table of least width 150 (two
    // inline blocks of 150 that may break apart) stands beside it, 200
    // wide; one that cannot be narrower than 250 goes below it.
    MarkupElement* root = Root();
    MarkupElement* block = Element(kTagDiv, root, u"display:block;width:300px;overflow:hidden");
    Element(kTagDiv, block, u"display:block;float:left;width:100px;height:100px");
    MarkupElement* cell = Cell(Row(Body(Table(block, kTight))), u"", kBare);
    for (int i = 0; i < 2; ++i) {
        if (i) Text(cell, u" ");
        Element(kTagSpan, cell, u"display:inline-block;vertical-align:bottom;width:150px;height:50px");
    }
    Cell(Row(Body(Table(block, kTight))), u"", u"padding:0;width:250px");
    EXPECT_AT_BOTH_WIDTHS(root, "  DIV 0,0 300x100\n"
              "    DIV 0,0 100x100\n"
              "    TABLE 100,0 200x100\n"
              "      TBODY 0 h100\n"
              "        TR 0 h100\n"
              "          TD 0 w200 h100 +0\n"
              "            line 0,0 150/200 h50 b15\n"
              "            line 0,50 150/200 h50 b15\n"
              "    TABLE 0,100 250x0\n"
              "      TBODY 0 h0\n"
              "        TR 0 h0\n"
              "          TD 0 w250 h0 +0\n");
}

TEST_F(TableLayoutTest, AnAbsolutelyPlacedChildOfATableGetsNoCell) {
    // A row group made absolute is a block out of the flow: no anonymous
    // cell goes around it in its table, which stays empty, and its row gets
    // a table of its own inside it.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root);
    MarkupElement* group = Element(kTagDiv, table, u"display:block;position:absolute;top:0");
    MarkupElement* row = Element(kTagDiv, group, u"display:table-row");
    Element(kTagDiv, row, u"display:table-cell;width:96px;height:96px");
    for (int width : {240, 480}) {
        EXPECT_EQ(BelowRoot(root, width), "  TABLE 0,0 0x0\n") << "at " << width;
        std::ostringstream out;
        DumpBox(out, group, 0);
        EXPECT_EQ(out.str(), "DIV 0,0 100x100\n"
                  "  TABLE 0,0 100x100\n"
                  "    TBODY 0 h98\n"
                  "      DIV 2 h96\n"
                  "        DIV 2 w96 h96 +0\n") << "at " << width;
    }
}

TEST_F(TableLayoutTest, PositionedChildrenOfTablePartsStandAtTheirOffsets) {
    // Boxes made absolute among the parts of a table (a row group and a
    // cell turned blocks) are placed against their containing block, the
    // root: one by its offsets, one with auto offsets where the flow would
    // have it, at the top left of its row (a static place counts from the
    // part that holds the box).
    MarkupElement* root = Root();
    Element(kTagDiv, root, u"display:block;height:50px");
    MarkupElement* table = Table(root, kTight);
    MarkupElement* group = Element(kTagDiv, table, u"display:block;position:absolute;left:20px;top:10px;width:30px");
    Element(kTagDiv, group, u"display:block;height:30px");
    MarkupElement* row = Row(Body(table));
    Cell(row, u"ab", kBare);
    MarkupElement* cell = Element(kTagDiv, row, u"display:block;position:absolute;width:40px;height:20px");
    for (int width : {240, 480}) {
        EXPECT_EQ(BelowRoot(root, width), "  DIV 0,0 " + std::to_string(width) + "x50\n"
                  "  TABLE 0,50 20x20\n"
                  "    TBODY 0 h20\n"
                  "      TR 0 h20\n"
                  "        TD 0 w20 h20 +0\n"
                  "          line 0,0 20/20 h20 b15\n") << "at " << width;
        std::ostringstream out;
        DumpBox(out, group, 0);
        DumpBox(out, cell, 0);
        EXPECT_EQ(out.str(), "DIV 20,10 30x30\n"
                  "  DIV 0,0 30x30\n"
                  "DIV 0,0 40x20\n") << "at " << width;
    }
}

TEST_F(TableLayoutTest, HostileSpansStopAtTheColumnLimit) {
    // A COL with SPAN 10000 makes 8191 columns; a COLSPAN past column 8190
    // is cut there, and a cell beyond the last column gets no place.
    MarkupElement* root = Root();
    MarkupElement* table = Table(root, kTight);
    MarkupElement* col = Element(kTagCol, table, u"display:table-column");
    Attr(col, kAttrSpan, 10000);
    MarkupElement* row = Row(Body(table));
    MarkupElement* wide = Cell(row, u"a", kBare);
    Attr(wide, kAttrColspan, 8200);
    Cell(row, u"b", kBare);
    Settled(root, 240);
    auto* box = static_cast<BlockBox*>(table->GetLayoutBox());
    ASSERT_NE(box->GetTableContent(), nullptr);
    EXPECT_EQ(box->GetTableContent()->ColumnCount(), TableContent::kMaxColumns);
    auto* cell = static_cast<TableCellBox*>(wide->GetLayoutBox());
    EXPECT_EQ(cell->Colspan(), TableContent::kMaxColumns);
    EXPECT_EQ(RowOf(static_cast<TableRowGroupBox*>(table->FirstChildElement()->NextSiblingElement()->GetLayoutBox())
                        ->Rows()
                        .First())
                  ->Cells()
                  .Count(),
              1);
}

// Table parts written straight into a block get anonymous wrappers that
// hold only the run of parts: what follows stays in the block.
class AnonymousTableTest : public TableLayoutTest {
protected:
    MarkupElement* Part(MarkupElement* parent, const std::u16string& display, const std::u16string& text = u"") {
        MarkupElement* part = Element(kTagDiv, parent, u"display:" + display + u";padding:0");
        if (!text.empty()) Text(part, text);
        return part;
    }
    // The element types of the children, "+" marking wrappers of layout.
    static std::string Children(const MarkupElement* parent) {
        std::string names;
        for (MarkupElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (child->IsTextNode()) continue;
            if (!names.empty()) names += " ";
            if (child->InsertedBy() == kInsertedByLayout) names += "+";
            names += child->IsHtmlType(kTagTable) ? "TABLE" : child->IsHtmlType(kTagDiv) ? "DIV" : "?";
        }
        return names;
    }
};

TEST_F(AnonymousTableTest, TextAfterTheCellsStaysOutsideTheTable) {
    MarkupElement* root = Root();
    MarkupElement* block = Element(kTagDiv, root, u"display:block");
    MarkupElement* row = Part(block, u"table-row");
    Part(row, u"table-cell", u"ab");
    Part(row, u"table-cell", u"cd");
    Part(block, u"block", u"after");
    std::string dump = BelowRoot(root, 240);
    EXPECT_EQ(Children(block), "+TABLE DIV") << dump;
    // The block below the anonymous table, as wide as its parent; the
    // anonymous table has no spacing of its own.
    EXPECT_NE(dump.find("    TABLE 0,0 40x20\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    DIV 0,20 240x20\n      line 0,0 50/240"), std::string::npos) << dump;
}

TEST_F(AnonymousTableTest, ACaptionAfterTheCellsJoinsTheirTable) {
    // A cell and then a caption side by side in a block: one anonymous
    // table holds both; the block after them stays outside.
    MarkupElement* root = Root();
    MarkupElement* block = Element(kTagDiv, root, u"display:block");
    Part(block, u"table-cell", u"cell");
    Part(block, u"table-caption", u"cap");
    Part(block, u"block", u"after");
    std::string dump = BelowRoot(root, 240);
    EXPECT_EQ(Children(block), "+TABLE DIV") << dump;
}


TEST_F(AnonymousTableTest, NodesInsertedAfterLayoutJoinTheTableAsIfWritten) {
    // A script inserts a cell before a cell that layout wrapped, or appends
    // one to the block, or takes away the block between two runs of cells:
    // the cells stand in one anonymous table, laid out as the same cells
    // written in the block.
    enum class Change { kBeforeSecond, kAppend, kRemoveBetween };
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {{"inserted before the second cell", Change::kBeforeSecond},
                          {"appended", Change::kAppend},
                          {"the block between removed", Change::kRemoveBetween}};
    for (const Case& c : cases) {
        // The cells a, bc and d as written, or reached by the change.
        auto table_of = [&](MarkupElement* root, bool change) {
            MarkupElement* block = Element(kTagDiv, root, u"display:block");
            Part(block, u"table-cell", u"a");
            bool early = c.change == Change::kBeforeSecond || c.change == Change::kRemoveBetween;
            if (early && !(change && c.change == Change::kBeforeSecond)) Part(block, u"table-cell", u"bc");
            MarkupElement* between = change && c.change == Change::kRemoveBetween ? Part(block, u"block", u"x") : nullptr;
            MarkupElement* second = Part(block, u"table-cell", u"d");
            if (c.change == Change::kAppend && !change) Part(block, u"table-cell", u"bc");
            if (change) {
                (void)Settled(root, 240);
                if (between) {
                    EXPECT_EQ(Children(block), "+TABLE DIV +TABLE");
                    EXPECT_EQ(between->DomRemoveFromParent(&tree_), 0);
                    between->Unlink();
                } else {
                    MarkupElement* cell = Part(nullptr, u"table-cell", u"bc");
                    MarkupElement* before = c.change == Change::kBeforeSecond ? second : nullptr;
                    EXPECT_EQ(block->DomInsertChild(&tree_, cell, before), 0);
                }
            }
            std::string dump = change ? Resettled(root) : Settled(root, 240);
            EXPECT_EQ(Children(block), "+TABLE") << c.name << "\n" << dump;
            return dump;
        };
        MarkupElement* written = Root();
        MarkupElement* changed = Root();
        EXPECT_EQ(table_of(changed, true), table_of(written, false)) << c.name;
    }
}

TEST_F(AnonymousTableTest, BlocksRestyledAsCellsShareOneTable) {
    MarkupElement* root = Root();
    MarkupElement* block = Element(kTagDiv, root, u"display:block");
    Text(block, u"\n  ");
    MarkupElement* first = Part(block, u"block", u"a b");
    Text(block, u"\n  ");
    MarkupElement* second = Part(block, u"block", u"c d");
    Text(block, u"\n");
    (void)Settled(root, 240);
    for (MarkupElement* part : {first, second}) {
        SetStyle(part, u"display:table-cell;padding:0");
        part->MarkForRestyle(&tree_, 0);
    }
    std::string dump = Resettled(root);
    EXPECT_EQ(Children(block), "+TABLE") << dump;
}

TEST_F(AnonymousTableTest, CellsAmongInlineContentShareItsLine) {
    // The anonymous table around two cells inside an inline element is an
    // inline table on the line between the words, without the spacing and
    // padding of a TABLE and TD of the page.
    MarkupElement* root = Root();
    MarkupElement* block = Element(kTagDiv, root, u"display:block");
    MarkupElement* inline_element = Element(kTagSpan, block, u"display:inline");
    Text(inline_element, u"ab ");
    Part(inline_element, u"table-cell", u"cd");
    Part(inline_element, u"table-cell", u"ef");
    Text(inline_element, u" gh");
    std::string dump = BelowRoot(root, 240);
    EXPECT_EQ(Children(inline_element), "+TABLE") << dump;
    // 30 for "ab ", 40 for the two cells, 30 for " gh": one line, the
    // table's bottom on the baseline.
    EXPECT_EQ(dump, "  DIV 0,0 240x25\n    line 0,0 100/240 h25 b20\n");
}

TEST_F(AnonymousTableTest, AFloatHoldsTheLineOfItsInlineTableUnbroken) {
    // The float first measures its line before the anonymous table knows
    // its columns and shrinks to that; once the table is 40 wide the line
    // no longer fits, and the float grows to the line's unbroken width
    // instead of wrapping it onto three lines.
    struct Case {
        const char* name;
        const char16_t* style;
    };
    for (const Case& c : {Case{"float", u"float:left"}, Case{"absolute", u"position:absolute"}}) {
        MarkupElement* root = Root();
        MarkupElement* block = Element(kTagDiv, root, std::u16string(u"display:block;") + c.style);
        MarkupElement* inline_element = Element(kTagSpan, block, u"display:inline");
        Text(inline_element, u"ab ");
        Part(inline_element, u"table-cell", u"cd");
        Part(inline_element, u"table-cell", u"ef");
        Text(inline_element, u" gh");
        std::string expected = "  DIV 0,0 100x25\n    line 0,0 100/100 h25 b20\n";
        EXPECT_EQ(BelowRoot(root, 240), expected) << "at 240, " << c.name;
        EXPECT_EQ(BelowRoot(root, 480), expected) << "at 480, " << c.name;
    }
}

TEST_F(AnonymousTableTest, AnEmptyCellBesideAColumnElementKeepsItsWidth) {
    // The column element makes the column in the first pass; the empty
    // cell, placed in the next (its row group is made by layout), fixes
    // its width and reports nothing else. The fixed width alone must give
    // the table another pass at that width, with or without the column.
    for (bool column : {false, true}) {
        MarkupElement* root = Root();
        MarkupElement* table = Part(root, u"table");
        if (column) Part(table, u"table-column-group");
        Part(Part(table, u"table-row"), u"table-cell;width:96px;height:192px");
        std::string expected = "  DIV 0,0 96x192\n"
                               "    TBODY 0 h192\n"
                               "      DIV 0 h192\n"
                               "        DIV 0 w96 h192 +0\n";
        EXPECT_EQ(BelowRoot(root, 240), expected) << "at 240, column " << column;
        EXPECT_EQ(BelowRoot(root, 480), expected) << "at 480, column " << column;
    }
}

TEST_F(AnonymousTableTest, AShrinkingBoxGrowsToTheColumnsItsInlineTableLearns) {
    // The box shrinks to the inline table's borders and margins before the
    // table has its column (the cell is placed in the pass after); once
    // the empty cell's width fixes the column, the line wants the table at
    // its widest and the box grows to it instead of squeezing the table to
    // its borders.
    struct Case {
        const char* name;
        const char16_t* style;
    };
    for (const Case& c : {Case{"float", u"float:left"}, Case{"absolute", u"position:absolute"}}) {
        MarkupElement* root = Root();
        MarkupElement* box = Element(kTagDiv, root, std::u16string(u"display:block;border:10px solid;") + c.style);
        MarkupElement* table = Part(box, u"inline-table;border:10px solid;margin:50px;vertical-align:top");
        Part(Part(table, u"table-row"), u"table-cell;width:96px;height:192px");
        // 96 + 20 of borders + 100 of margins on the line, 20 of borders.
        std::string expected = "  DIV 0,0 236x332\n    line 10,10 216/216 h312 b15\n";
        for (int width : {240, 480}) {
            EXPECT_EQ(BelowRoot(root, width), expected) << "at " << width << ", " << c.name;
            EXPECT_EQ(table->GetLayoutBox()->GetWidth(), 116) << "at " << width << ", " << c.name;
        }
    }
}

TEST_F(TableLayoutTest, AnInlineBlockInACellCountsAtItsContentsWidth) {
    // The inline block is laid out at the whole width its cell offers
    // before it shrinks to its content; the cell measures its line with
    // the block at its content's width, so that the column does not grow
    // by the words beside it at every pass. With the block alone on its
    // line the table settles at its width too.
    for (bool words : {true, false}) {
        MarkupElement* root = Root();
        MarkupElement* paragraph = Element(kTagP, Cell(Row(Body(Table(root, kTight))), u"", kBare), u"display:block");
        if (words) Text(paragraph, u"a");
        MarkupElement* block = Element(kTagSpan, paragraph, u"display:inline-block");
        Text(Element(kTagSpan, block, u"display:block"), u"x");
        Text(block, u"bcd");
        if (words) Text(paragraph, u"e");
        int width = words ? 50 : 30;
        std::string expected = "  TABLE 0,0 " + std::to_string(width) + "x45\n" +
                               "    TBODY 0 h45\n"
                               "      TR 0 h45\n"
                               "        TD 0 w" + std::to_string(width) + " h45 +0\n"
                               "          P 0,0 " + std::to_string(width) + "x45\n"
                               "            line 0,0 " + std::to_string(width) + "/" + std::to_string(width) +
                               " h45 b40\n";
        EXPECT_AT_BOTH_WIDTHS(root, expected);
    }
}

TEST_F(AnonymousTableTest, TextAfterACaptionClosedInsideAnInlineSettles) {
    // "<table><span></caption>on": the end tag closes the CAPTION while
    // the SPAN in it goes on, so the text after it is linked out of the
    // caption. The text stays on the SPAN's line in the caption, and the
    // page settles in the pass after the first instead of taking every
    // pass the page allows, each wrapping the last anonymous wrapper anew.
    MarkupElement* root = Root();
    MarkupElement* caption = Element(kTagCaption, Table(root), u"display:table-caption");
    MarkupElement* span = Element(kTagSpan, caption, u"display:inline");
    Text(span, u"on");
    caption->SetLinkedElement(span);
    for (int width : {240, 480}) {
        LayoutAt(root, width);
        int passes = 1;
        for (; passes < 8 && (root->Flags() & MarkupElement::kReflowDirtyFlag); ++passes) Relayout(root);
        EXPECT_LE(passes, 2) << "at " << width;
        EXPECT_EQ(Children(span), "") << "no wrapper inside the SPAN at " << width;
    }
}

}  // namespace
}  // namespace velka

