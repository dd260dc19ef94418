// The feature strings of window.open, as a table: separators, names
// without values, blanks around "=", quoted values, the first of a name
// counting, numbers with signs and junk, malformed text ending the parse.

#include <gtest/gtest.h>

#include "dom/window/window_features.h"

namespace velka {
namespace {

// One row of the table: a feature string and the six values expected after parsing it. The rows
// fill it by position, so the field order must match theirs.
struct FeatureCase {
    const char16_t* text;
    // -1 means the string never set it; a bare "left" gives 0, so the two stay distinguishable.
    int left;
    int top;
    int width;
    int height;
    // Names match in any case but values do not: "scrollbars=yes" gives 1, "SCROLLBARS=YES" gives
    // 0.
    int scrollbars;
    int location;
};

TEST(WindowFeaturesTest, ParsesTheFeatureStringsPagesWrite) {
    // Malformed text keeps what came before it: "left=5,wid\"th=3,top=9" leaves left 5 and top -1.
    // Numbers out of range clamp to the int limits.
    const FeatureCase cases[] = {
        {u"", -1, -1, 0, 0, 0, 0},
        {u"width=200,height=100,scrollbars=yes", -1, -1, 200, 100, 1, 0},
        {u"scrollbars", -1, -1, 0, 0, 0, 0},
        {u"left", 0, -1, 0, 0, 0, 0},
        {u"width = 200", -1, -1, 0, 0, 0, 0},
        {u"width= 200", -1, -1, 0, 0, 0, 0},
        {u"width =200", -1, -1, 0, 0, 0, 0},
        {u" \t\r\n,,width=20 height=30\tleft=-4\ntop=+7", -4, 7, 20, 30, 0, 0},
        {u"WIDTH=50,width=70,Location=1,SCROLLBARS=YES", -1, -1, 50, 0, 0, 1},
        {u"height=\"100\",scrollbars=\"yes\",left=5", 5, -1, 0, 0, 0, 0},
        {u"width=12px,height=x9,left=  3", 0, -1, 12, 0, 0, 0},
        {u"left=5,wid\"th=3,top=9", 5, -1, 0, 0, 0, 0},
        {u"left=5,width=1\"0,top=9", 5, -1, 0, 0, 0, 0},
        {u"left=5,height=\"unterminated,top=9", 5, -1, 0, 0, 0, 0},
        {u"x=\"a\\\"b\"tail,width=8", -1, -1, 8, 0, 0, 0},
        {u"width=a=b,height==5", -1, -1, 0, 0, 0, 0},
        {u"left=99999999999999999999,top=-99999999999999999999", 2147483647, -2147483647 - 1, 0, 0, 0, 0},
        {u"width\u223D200,height=\uFF11", -1, -1, 0, 0, 0, 0},
        {u"scrollbars=no,location=true", -1, -1, 0, 0, 0, 0},
    };
    // By reference, since the trace below subtracts addresses to get the row's zero-based index.
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Fresh for each row, so unset fields show their defaults.
        WindowFeatures features;
        // Malformed rows must return 0 too; a failure here ends the whole test.
        ASSERT_EQ(ParseWindowFeatures(c.text, features), 0);
        EXPECT_EQ(features.left, c.left);
        EXPECT_EQ(features.top, c.top);
        EXPECT_EQ(features.width, c.width);
        EXPECT_EQ(features.height, c.height);
        EXPECT_EQ(features.scrollbars, c.scrollbars);
        EXPECT_EQ(features.location, c.location);
    }
}

}  // namespace
}  // namespace velka
