// The sharing of a frameset's rows or columns among its frames: pixels,
// percentages, relative parts and their mixes, against places and lengths
// worked out by hand.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "documents/frames/frame_extents.h"

namespace velka {
namespace {

using Type = FrameSizeType;

struct Case {
    const char* name;
    std::vector<FrameExtent> entries;
    FrameSharing sharing;
    // "position+length" of each child, separated by spaces.
    const char* expected;
};

std::string Shared(std::vector<FrameExtent> children, const FrameSharing& sharing) {
    ShareFrameExtents(children, sharing);
    std::string out;
    for (const FrameExtent& child : children) {
        if (!out.empty()) out += ' ';
        out += std::to_string(child.position) + "+" + std::to_string(child.length);
    }
    return out;
}

FrameExtent Px(int v) { return {Type::kPixels, v}; }
FrameExtent Pc(int v) { return {Type::kPercent, v}; }
FrameExtent Rel(int v) { return {Type::kRelative, v}; }

TEST(FrameExtentsTest, SharesRowsAndColumnsAsWorkedOutByHand) {
    const std::vector<Case> cases = {
        // 298 left after the border: 100 for the pixel row, 198 for "*".
        {"pixels and a relative row", {Px(100), Rel(1)}, {300, 2}, "0+100 102+198"},
        // "*" and "2*" share 300 by weight.
        {"relative weights", {Rel(1), Rel(2)}, {302, 2}, "0+100 102+200"},
        // 60% and 60% become 50% each and, with nothing relative, share by
        // weight.
        {"percentages above 100", {Pc(60), Pc(60)}, {302, 2}, "0+150 152+150"},
        // Percentages alone share the whole width, not a quarter each.
        {"percentages alone", {Pc(25), Pc(25)}, {302, 2}, "0+150 152+150"},
        // Pixel columns alone stretch in proportion; the last takes the rest.
        {"pixels alone stretch", {Px(100), Px(100)}, {402, 2}, "0+200 202+200"},
        {"pixels alone shrink", {Px(300), Px(100)}, {202, 2}, "0+150 152+50"},
        // The percent column is treated as relative beside a pixel column.
        {"percent beside pixels", {Pc(50), Px(100)}, {402, 2}, "0+300 302+100"},
        // Pixels beyond the frameset shrink in proportion (66 each of 200);
        // the relative row gets what truncation leaves.
        {"pixels too big beside a relative row", {Px(100), Px(100), Px(100), Rel(1)}, {200, 0}, "0+66 66+66 132+66 198+2"},
        // A percentage and a relative column: 30% of 400 is 120, the rest
        // goes to "*".
        {"percent and relative", {Pc(30), Rel(1)}, {402, 2}, "0+120 122+280"},
        // Percent, pixels and relative: 100 pixels, 20% of 400 = 80, the
        // relative column 220.
        {"all three kinds", {Px(100), Pc(20), Rel(1)}, {404, 2}, "0+100 102+80 184+220"},
        // The 25-pixel rule: 1% of 100 leaves the percent row 1 pixel; it
        // takes 25 from the 90 granted to pixels (which shrink to 65).
        {"twenty-five pixel rule", {Px(90), Pc(1), Rel(1)}, {100, 0}, "0+65 65+26 91+9"},
        // Expanded frames scale pixels from 800 wide: 400 of 800 is half of
        // a 240 view.
        {"expanded scaling", {Px(400), Rel(1)}, {240, 0, 100, 240, 800}, "0+120 120+120"},
        // The zoom scales pixel entries.
        {"zoomed pixels", {Px(100), Rel(1)}, {300, 0, 50}, "0+50 50+250"},
        // Huge and hostile values stay in range and in order.
        {"huge pixels", {Px(100000000), Px(100000000), Rel(1)}, {300, 2}, "0+148 150+148 300+0"},
        {"negative space", {Px(10), Px(10), Px(10)}, {2, 2}, "0+0 2+0 4+0"},
    };
    for (const Case& test : cases) EXPECT_EQ(Shared(test.entries, test.sharing), test.expected) << test.name;
}

TEST(FrameExtentsTest, PercentagesAboveOneHundredAreScaledDown) {
    std::vector<FrameExtent> children = {Pc(60), Pc(60), Pc(30), Px(5)};
    NormalizeFramePercents(children);
    EXPECT_EQ(children[0].value, 40);
    EXPECT_EQ(children[1].value, 40);
    EXPECT_EQ(children[2].value, 20);
    EXPECT_EQ(children[3].value, 5) << "pixel entries keep their value";
}

TEST(FrameExtentsTest, TenThousandColumnsAreSharedInBoundedTime) {
    std::vector<FrameExtent> children(10000, Rel(1));
    ShareFrameExtents(children, {240, 2});
    EXPECT_EQ(children.front().position, 0);
    for (const FrameExtent& child : children) EXPECT_GE(child.length, 0);
}

}  // namespace
}  // namespace velka
