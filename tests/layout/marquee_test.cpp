#include <gtest/gtest.h>

#include <string>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "layout/content/marquee_content.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A MARQUEE of one line in a root 300 wide: the content is 100 wide (ten
// characters). Steps of 6 pixels every 85 milliseconds are driven with
// explicit clock times.
class MarqueeTest : public FactoryLayoutTest {
protected:
    MarqueeContent* Laid(int style) {
        MarkupElement* root = Root();
        MarkupElement* marquee = Element(kTagMarquee, root, u"");
        Text(marquee, u"abcdefghij");
        EXPECT_EQ(LayoutAt(root, 300).substr(0, 4), "DIV ");
        auto* content = dynamic_cast<MarqueeContent*>(marquee->GetLayoutBox()->GetContent());
        props_.Reset(nullptr, nullptr);
        props_.marquee_direction = 128;
        props_.marquee_style = static_cast<std::int16_t>(style);
        props_.marquee_speed = 85;
        props_.marquee_loop = -1;
        for (BorderSide* side : props_.border.Sides()) side->width = 0;
        if (content) content->SetNextStepTime(1000);
        return content;
    }
    CascadedProps props_;
};

TEST_F(MarqueeTest, APauseIsCaughtUpInWholeSteps) {
    MarqueeContent* content = Laid(kCssKeywordScroll);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->ContentLength(), 100);
    EXPECT_EQ(content->Offset(), 0);
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000);
    EXPECT_EQ(content->Offset(), 6) << "one step is due at once";
    // 10 delays later (and a little): ten more steps of 6.
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + 10 * 85 + 20);
    EXPECT_EQ(content->Offset(), 66);
    // Not yet another delay: no step.
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + 10 * 85 + 30);
    EXPECT_EQ(content->Offset(), 66);
}

TEST_F(MarqueeTest, AScrollLoopsOnceTheContentHasCrossedTheRoom) {
    // The end of a scroll is the room plus the content: the step that
    // passes it starts the next loop from 0.
    MarqueeContent* content = Laid(kCssKeywordScroll);
    ASSERT_NE(content, nullptr);
    int end = static_cast<int>(content->GetWidth()) + content->ContentLength();
    int steps = end / 6;
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + (steps - 1) * 85);
    EXPECT_EQ(content->Offset(), steps * 6);
    EXPECT_EQ(content->Flags() >> MarqueeContent::kLoopShift, 0u);
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + steps * 85);
    EXPECT_EQ(content->Offset(), 0);
    EXPECT_EQ(content->Flags() >> MarqueeContent::kLoopShift, 1u);
}

TEST_F(MarqueeTest, ASlideStopsAtItsStartEdge) {
    // A slide ends at the room (300): after its first pass it is finished
    // and stays.
    MarqueeContent* content = Laid(kCssKeywordSlide);
    ASSERT_NE(content, nullptr);
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + 60 * 85);
    EXPECT_TRUE(content->Flags() & MarqueeContent::kFinished);
    EXPECT_EQ(content->Offset(), 0);
    (void)content->AdvanceMarquee(props_, 0, 0, nullptr, 1000 + 100 * 85);
    EXPECT_EQ(content->Offset(), 0);
}

}  // namespace
}  // namespace velka
