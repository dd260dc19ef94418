// Tables painted in a shown page: an inline table paints its own box, a
// positioned table stands at its offsets inside its containing block, and
// so do positioned parts of a table.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/host/surface.h"
#include "platform/host/window_system.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class TablePaintingTest : public ViewedPageTest {
protected:
    struct Area {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    // The smallest rectangle of the screen that holds every pixel of the
    // colour (all 0 when none shows it).
    static Area AreaOf(std::uint32_t color) {
        const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        int left = screen.width;
        int top = screen.height;
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                if ((screen.GetPixel(x, y) & 0xFFFFFF) != color) continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return {};
        return {left, top, right - left + 1, bottom - top + 1};
    }
    void Open(const std::string& page) {
        ASSERT_NE(Show(EscapeForDataUrl(page), 0), nullptr);
        ASSERT_TRUE(RunUntilPagesDone());
    }
};

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

TEST_F(TablePaintingTest, AnInlineTablePaintsItsBackgroundAndBorders) {
    Open("<p>Before <span style=\"display: inline-table; border-spacing: 0; background-color: #00ff00; "
         "border: 2px solid #0000ff\"><span style=\"display: table-cell; width: 40px; height: 30px\"></span>"
         "</span> after</p>");
    Area background = AreaOf(kGreen);
    Area border = AreaOf(kBlue);
    EXPECT_EQ(background.width, 40);
    EXPECT_EQ(background.height, 30);
    EXPECT_EQ(border.width, 44);
    EXPECT_EQ(border.height, 34);
    EXPECT_EQ(background.left - border.left, 2);
    EXPECT_EQ(background.top - border.top, 2);
}

TEST_F(TablePaintingTest, APositionedTableStandsAtItsOffsetsInItsContainingBlock) {
    // The containing block paints blue around the table, which covers it
    // from 10 pixels in and 5 down.
    Open("<body style=\"margin: 0\"><p>Above</p>"
         "<div style=\"position: relative; margin-left: 30px; width: 100px; height: 80px; background-color: #0000ff\">"
         "<table style=\"position: absolute; left: 10px; top: 5px; border-spacing: 0; background-color: #00ff00\">"
         "<tr><td style=\"padding: 0; width: 40px; height: 30px\"></td></tr></table></div></body>");
    Area table = AreaOf(kGreen);
    Area block = AreaOf(kBlue);
    EXPECT_EQ(block.width, 100);
    EXPECT_EQ(block.height, 80);
    EXPECT_EQ(table.width, 40);
    EXPECT_EQ(table.height, 30);
    EXPECT_EQ(table.left - block.left, 10);
    EXPECT_EQ(table.top - block.top, 5);
}

TEST_F(TablePaintingTest, PositionedPartsOfATableShowAtTheirPlaces) {
    // A row group made absolute stands at its offsets from the page's
    // top left (the red block's); a cell made absolute, with no offsets,
    // at the top left of its row, the table's, below the red block.
    Open("<body style=\"margin: 0; padding: 0\">"
         "<div style=\"width: 100px; height: 50px; background-color: #ff0000\"></div>"
         "<div style=\"display: table\">"
         "<div style=\"display: table-row-group; position: absolute; left: 10px; top: 5px\">"
         "<div style=\"display: table-row\"><div style=\"display: table-cell; padding: 0; width: 40px; "
         "height: 30px; background-color: #00ff00\"></div></div></div>"
         "<div style=\"display: table-row\"><div style=\"display: table-cell; position: absolute; width: 20px; "
         "height: 20px; background-color: #0000ff\"></div></div></div></body>");
    Area page = AreaOf(kRed);
    Area group = AreaOf(kGreen);
    Area cell = AreaOf(kBlue);
    EXPECT_EQ(group.width, 40);
    EXPECT_EQ(group.height, 30);
    EXPECT_EQ(group.left - page.left, 10);
    EXPECT_EQ(group.top - page.top, 5);
    EXPECT_EQ(cell.width, 20);
    EXPECT_EQ(cell.height, 20);
    EXPECT_EQ(cell.left - page.left, 0);
    EXPECT_EQ(cell.top - page.top, 50);
}

}  // namespace
}  // namespace velka::testing
