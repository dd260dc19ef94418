// Buttons and scrollbars: their actions, listener calls in order, preferred
// sizes, thumbs and smooth scrolling with a clock the test drives.

#include <cstdint>
#include <string>

#include "core/text/uni_string.h"
#include "forms/buttons/button_widget.h"
#include "forms/painter/default_widget_painter.h"
#include "forms/scrollbar/scrollbar_clock.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "scoped_preferences.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::Heard;
using ButtonTest = test::WidgetTest;
using ScrollbarTest = test::WidgetTest;

// Drives buttons and scrollbars without real input: Offer wraps an action number in a UserAction
// on the stack and hands back the widget's answer, 1 for handled and 0 for left alone. A recording
// listener keeps the reports in the order they came, so comparing its list catches extra calls as
// well as lost ones. The smooth scrolling tests put DrivenClock in place of the scroll clock, so a
// glide gives the same steps on a fast and a slow machine.
int Offer(Widget* widget, int action) {
    UserAction user_action(action);
    return widget->OnUserAction(&user_action);
}

TEST_F(ButtonTest, CheckAndUncheckToggleOnceAndReportAClickThenAChange) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    auto* box = Add(container->GetRoot(), new CheckboxWidget, {0, 0, 18, 18});
    test::RecordingListener listener;
    box->SetListener(&listener, true);
    struct Step {
        int action;
        int handled;
        int checked;
        std::size_t reports;
    };
    // The steps share one box, and the report counts are running totals. Checking the unchecked
    // box adds a click and a change, 0 to 2; checking it again is refused and adds nothing. The
    // bare click is handled with one report, 4 to 5, and leaves the box unchecked.
    const Step steps[] = {{kActionUncheckItem, 0, 0, 0}, {kActionCheckItem, 1, 1, 2},
                          {kActionCheckItem, 0, 1, 2},   {kActionUncheckItem, 1, 0, 4},
                          {kActionClickButton, 1, 0, 5}, {kActionGoToEnd, 0, 0, 5}};
    for (const Step& step : steps) {
        EXPECT_EQ(Offer(box, step.action), step.handled) << step.action;
        EXPECT_EQ(box->IsChecked(), step.checked) << step.action;
        EXPECT_EQ(listener.heard.size(), step.reports) << step.action;
    }
    EXPECT_EQ(listener.heard[0], (Heard{Heard::kClick, box, 0, 0}));
    EXPECT_EQ(listener.heard[1], (Heard{Heard::kChange, box, 0, 0}));
    // With a user action of its own the button leaves checking alone.
    box->SetAction(new UserAction(kActionGo));
    // The box is unchecked here, the state in which the second step got a 1 for the same action,
    // so the 0 is due to the box's own action.
    EXPECT_EQ(Offer(box, kActionCheckItem), 0);
}

TEST_F(ButtonTest, ClickWithoutListenerIsHandled) {
    ButtonWidget button;
    EXPECT_EQ(Offer(&button, kActionClickButton), 1);
    EXPECT_EQ(button.GetType(), kWidgetTypeButton);
    EXPECT_EQ(std::u16string(button.GetContextName()), u"Button Widget");
    RadioButtonWidget radio;
    EXPECT_EQ(radio.GetType(), kWidgetTypeRadioButton);
    EXPECT_EQ(std::u16string(radio.GetContextName()), u"Radiobutton Widget");
}

TEST_F(ButtonTest, TheSameLabelAgainDoesNotRepaint) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    auto* button = Add(container->GetRoot(), new ButtonWidget, {0, 0, 60, 24});
    ASSERT_EQ(button->SetText(u"Send"), 0);
    // Any area still waiting to be painted from the first label has to be gone before the lock, or
    // the check for an empty update would fail.
    test::DeviceWindows::Drain();
    DrawingDevice* device = container->GetDrawingDevice();
    device->LockUpdates(true);
    ASSERT_EQ(button->SetText(u"Send"), 0);
    EXPECT_TRUE(device->GetPendingUpdate().IsEmpty());
    ASSERT_EQ(button->SetText(u"Go"), 0);
    EXPECT_FALSE(device->GetPendingUpdate().IsEmpty());
    device->LockUpdates(false);
    UniString text;
    ASSERT_EQ(button->GetText(text), 0);
    EXPECT_EQ(std::u16string(text.Text()), u"Go");
}

TEST_F(ButtonTest, DisablingTwiceTellsTheListenerOnce) {
    ButtonWidget button;
    test::RecordingListener listener;
    button.SetListener(&listener, true);
    button.SetEnabled(false);
    button.SetEnabled(false);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{Heard::kEnable, &button, 0, 0}}));
}

TEST_F(ButtonTest, PreferredSizes) {
    WidgetContainer* container = MakeContainer({0, 0, 200, 100});
    Widget* root = container->GetRoot();
    auto* push = Add(root, new ButtonWidget, {0, 0, 10, 10});
    ASSERT_EQ(push->SetText(u"Send"), 0);
    auto* radio = Add(root, new RadioButtonWidget, {0, 0, 10, 10});
    auto* box = Add(root, new CheckboxWidget, {0, 0, 10, 10});
    auto* frameless = Add(root, new CheckboxWidget, {0, 0, 10, 10});
    frameless->SetFrameless(true);
    system_info_.scrollbar = 12;
    ScrollbarWidget vertical(false);
    ScrollbarWidget horizontal(true);

    DrawingDevice* device = container->GetDrawingDevice();
    push->ApplyFont();
    int label = push->Label().GetWidth();
    int label_height = push->Label().GetHeight();
    int average = device->GetFontAverageCharWidth();
    ASSERT_GT(label, 0);
    struct Case {
        Widget* widget;
        int width;
        int height;
    };
    // The push button adds three average characters to its label's width and a third, rounded
    // down, to its height: 16 high becomes 16 + 5 = 21. A scrollbar sets only its thickness, the
    // 12 from system_info_, and leaves its length at the 77 passed in.
    const Case cases[] = {{push, label + 3 * average, label_height + label_height / 3},
                          {radio, 18, 18},
                          {box, 18, 18},
                          {frameless, 14, 14},
                          {&vertical, 12, 77},
                          {&horizontal, 77, 12}};
    for (const Case& c : cases) {
        int width = 77;
        int height = 77;
        c.widget->GetPreferredSize(width, height, 0, 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(WidgetPainterTest, ArrowHeadsGrowWithTheirButtons) {
    const int cases[][2] = {{8, 2}, {12, 3}, {13, 3}, {30, 9}, {45, 14}};
    for (const auto& [side, rows] : cases) EXPECT_EQ(DefaultWidgetPainter::ArrowRows(side), rows) << side;
}

// Red is the low byte of a colour here: in 0x102030 the 0x30 gains 107, the 0x20 gains 132 and the
// 0x10 gains 117, which makes 0x85A49B at a shade of 0.2.
TEST(ScrollbarColorsTest, ShadesAndPageColours) {
    EXPECT_EQ(ShadeColor(0x336699, -0.5), 0u);
    EXPECT_EQ(ShadeColor(0x336699, -0.8), 0u);
    EXPECT_EQ(ShadeColor(0x336699, 0.5), 0xFFFFFFu);
    // 0.2 lightens red, green and blue by 107, 132 and 117.
    EXPECT_EQ(ShadeColor(0x102030, 0.2), static_cast<std::uint32_t>(0x10 + 117) << 16 | (0x20 + 132) << 8 | (0x30 + 107));
    ScrollbarWidget scrollbar(false);
    // Seven different defaults show which entries the page colours replace. Only the base is set,
    // so the arrow keeps its 2, while the other entries checked below come from the base.
    ScrollbarPalette defaults{1, 2, 3, 4, 5, 6, 7};
    ScrollbarPageColors page;
    page.base = 0x102030;
    scrollbar.SetPageColors(page);
    ScrollbarPalette palette = scrollbar.GetPalette(defaults);
    EXPECT_EQ(palette.face, 0x102030u);
    EXPECT_EQ(palette.arrow, 2u);
    EXPECT_EQ(palette.shadow, 0u);
    EXPECT_EQ(palette.dark_shadow, 0u);
    EXPECT_EQ(palette.highlight, ShadeColor(0x102030, 0.2));
    EXPECT_EQ(palette.track, ShadeColor(0x102030, 0.2));
    EXPECT_EQ(palette.light_3d, 0x102030u);
}

TEST_F(ScrollbarTest, ThumbsFollowTheRangeAndTheVisibleAmount) {
    system_info_.scrollbar = 16;
    WidgetContainer* container = MakeContainer({0, 0, 300, 300});
    struct Case {
        int length;
        int maximum;
        int visible;
        int value;
        PlatformRect thumb;
    };
    // A track of 69 units between arrows of 16.
    const Case cases[] = {
        {100, 100, 20, 50, {0, 43, 16, 15}},   // 11.5 units, raised to 15
        {100, 100, 100, 100, {0, 50, 16, 34}},  // half the track, at the end
        {100, 0, 100, 0, {0, 16, 16, 68}},      // nothing to scroll
        {41, 1000, 10, 0, {0, 16, 16, 10}},     // a track of 10: no room
    };
    // The natural thumb is the track times visible / (maximum + visible): 69 x 20 / 120 = 11.5 is
    // below the minimum of 15, and 69 x 100 / 200 = 34.5 becomes 34, ending at 50 + 34 = 84 where
    // the arrow begins. The last bar's track of 10 cannot hold 15, so its thumb takes 10.
    for (const Case& c : cases) {
        auto* scrollbar = Add(container->GetRoot(), new ScrollbarWidget(false), {0, 0, 16, c.length});
        scrollbar->SetLimits(0, c.maximum, c.visible);
        scrollbar->SetValue(c.value, kScrollReasonProgram, false, false);
        PaintAll();
        EXPECT_EQ(scrollbar->GetThumbRect(), c.thumb) << c.length << " " << c.maximum;
        scrollbar->Delete();
    }
}

TEST_F(ScrollbarTest, LimitsPullThePositionBackAndTellTheListener) {
    ScrollbarWidget scrollbar(true);
    test::RecordingListener listener;
    scrollbar.SetListener(&listener, true);
    scrollbar.SetLimits(0, 200, 20);
    scrollbar.SetValue(150, kScrollReasonUser, true, false);
    // Shrinking the range moves the position from 150 to 100, and the listener hears of it
    // although SetLimits is given no flag for a report. The visible 20 is not taken off the
    // highest position.
    scrollbar.SetLimits(0, 100, 20);
    EXPECT_EQ(scrollbar.GetValue(), 100);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{Heard::kScroll, &scrollbar, 0, 150},
                                                  {Heard::kScroll, &scrollbar, 150, 100}}));
    listener.heard.clear();
    // A position that stays the same reports nothing even when a report is asked for. The -5 is
    // held at the minimum of 0, and that move is silent because the third argument is false.
    scrollbar.SetValue(100, kScrollReasonUser, true, false);
    scrollbar.SetValue(-5, kScrollReasonUser, false, false);
    EXPECT_EQ(listener.heard.size(), 0u);
    EXPECT_EQ(scrollbar.GetValue(), 0);
}

// A clock that moves only when a scroll costs time or a pause waits.
class DrivenClock : public ScrollClock {
public:
    std::uint32_t Now() override { return now; }
    void WaitUntil(std::uint32_t tick) override {
        // The difference is unsigned, so a tick already past would be recorded as a huge wait.
        waits.push_back(tick - now);
        now = tick;
    }
    std::uint32_t now = 1000;
    std::vector<std::uint32_t> waits;
};

class SmoothScrollTest : public ScrollbarTest {
protected:
    void SetUp() override {
        ScrollbarTest::SetUp();
        // The clock is handed over as a pointer to a member, so TearDown has to take it out while
        // the fixture still exists.
        SetScrollClock(&clock_);
        scrollbar_.SetLimits(0, 5000, 100);
        scrollbar_.SetListener(&listener_, true);
    }
    void TearDown() override {
        SetScrollClock(nullptr);
        ScrollbarTest::TearDown();
    }
    // The steps of a glide from 0 when each scroll costs that many ms.
    std::vector<int> Glide(int target, std::uint32_t cost) {
        // The callback makes a scroll cost time before the next step is planned. The glide is over
        // when SetValue returns, so its steps can be read from the listener at once.
        listener_.on_scroll = [this, cost](int) { clock_.now += cost; };
        scrollbar_.SetValue(target, kScrollReasonUser, true, true);
        std::vector<int> steps;
        for (const Heard& heard : listener_.heard) steps.push_back(heard.second - heard.first);
        return steps;
    }

    DrivenClock clock_;
    ScrollbarWidget scrollbar_{false};
    test::RecordingListener listener_;
    test::ScopedPreferences smooth_{"Smooth Scrolling=1\n"};
};

TEST_F(SmoothScrollTest, QuickStepsOfSixtyArePaddedToFiveMilliseconds) {
    std::vector<int> steps = Glide(1000, 2);
    // 1000 is 16 x 60 + 40: sixteen full steps and a rest.
    ASSERT_EQ(steps.size(), 17u);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], 60);
    EXPECT_EQ(steps.back(), 40);
    EXPECT_EQ(scrollbar_.GetValue(), 1000);
    // Every step but the last waits 5 ms after its scroll.
    EXPECT_EQ(clock_.waits, std::vector<std::uint32_t>(16, 5));
}

TEST_F(SmoothScrollTest, ShortWaysGoByOnes) {
    EXPECT_EQ(Glide(5, 2), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(SmoothScrollTest, SlowStepsDouble) {
    // At 25 ms a scroll each step is twice the last: 60 + 120 + 240 + 480 = 900, and the next,
    // 960, is cut to the 100 left.
    EXPECT_EQ(Glide(1000, 25), (std::vector<int>{60, 120, 240, 480, 100}));
    EXPECT_TRUE(clock_.waits.empty());
}

TEST_F(SmoothScrollTest, WithoutNotificationOrPreferenceThePositionJumps) {
    // Gliding is asked for and the preference is on, but without reports to the listener the
    // position goes to 1000 in one move.
    scrollbar_.SetValue(1000, kScrollReasonUser, false, true);
    EXPECT_EQ(scrollbar_.GetValue(), 1000);
    EXPECT_TRUE(listener_.heard.empty());
}

}  // namespace
}  // namespace velka
