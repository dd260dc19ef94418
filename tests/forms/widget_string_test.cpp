// Widget strings: font runs over two scripts, transforms, password masks
// with a composition, mnemonics, right-to-left text and truncation; and
// widgets drawn from hostile input.

#include <chrono>
#include <string>

#include "forms/buttons/button_widget.h"
#include "forms/painter/device_color.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/text/widget_string.h"
#include "style/fonts/style_table.h"
#include "tests/host/golden_image.h"
#include "widget_fixture.h"

namespace velka {
namespace {

// The same value as kGlyphEdgeTolerance in the golden fixture, which isn't included here, so a
// change to one doesn't reach the other.
constexpr int kStringGlyphEdgeTolerance = 48;

class WidgetStringTest : public test::WidgetTest {
protected:
    void SetUp() override {
        // The base goes first: it sets up the globals and the device windows that MakeContainer
        // builds on.
        test::WidgetTest::SetUp();
        container_ = MakeContainer({0, 0, 400, 300});
        container_->SetFillBackground(true);
        container_->GetRoot()->SetBackgroundColor(0xFFFFFF);
        // The owner passed to SetText, from which the strings take font and transform. The tree
        // owns it, so this pointer is good until TearDown clears the containers.
        owner_ = Add(container_->GetRoot(), new Widget, {0, 0, 400, 300});
        serif_ = FontNumber(u"Liberation Serif");
        owner_->SetFont(serif_, 16, false, 4, kAlignLeft, 0);
    }
    // Gives the expected widths straight from the device, without going through WidgetString.
    // ApplyFont comes first so that the face chosen by SetFont is the one measured.
    int Width(const char16_t* text, int font) {
        DrawingDevice* device = container_->GetDrawingDevice();
        owner_->ApplyFont();
        device->SetFont(font);
        return device->GetStringWidth(text, static_cast<int>(std::char_traits<char16_t>::length(text)));
    }

    WidgetContainer* container_ = nullptr;
    Widget* owner_ = nullptr;
    int serif_ = 0;
};

TEST_F(WidgetStringTest, TwoScriptsGiveTwoRunsInTheirOwnFaces) {
    WidgetString text;
    ASSERT_EQ(text.SetText(u"Latin \u4E2D\u6587", owner_), 0);
    // Measures before the runs are read, an order the mnemonic test keeps as well.
    int width = text.GetWidth();
    ASSERT_EQ(text.GetRunCount(), 2);
    // The space belongs to the Latin run: five letters and a space make 6.
    EXPECT_EQ(text.GetRun(0).length, 6);
    EXPECT_EQ(text.GetRun(0).font_number, serif_);
    EXPECT_EQ(text.GetRun(1).length, 2);
    int cjk = text.GetRun(1).font_number;
    EXPECT_NE(cjk, serif_);
    EXPECT_TRUE(GlobalStyleTable->GetFontInfo(cjk)->unicode_ranges.test(59));
    EXPECT_EQ(width, Width(u"Latin ", serif_) + Width(u"\u4E2D\u6587", cjk));
}

TEST_F(WidgetStringTest, TransformsAndMasksKeepTheValue) {
    WidgetString upper;
    owner_->SetTextTransform(kWidgetTextUppercase);
    ASSERT_EQ(upper.SetText(u"Send me", owner_), 0);
    EXPECT_EQ(std::u16string(upper.GetDisplayText()), u"SEND ME");
    EXPECT_EQ(std::u16string(upper.GetValueText()), u"Send me");
    // The transform sits on the shared owner; left on, it could turn the "abc" expected at the end
    // of this test into capitals.
    owner_->SetTextTransform(0);

    WidgetString password;
    password.SetFlag(kStringPassword, true);
    ASSERT_EQ(password.SetText(u"abc", owner_), 0);
    EXPECT_EQ(std::u16string(password.GetDisplayText()), u"***");
    EXPECT_EQ(std::u16string(password.GetValueText()), u"abc");
    // While a composition shows, the character being typed stays visible.
    password.SetCompositionText(2, 1);
    (void)password.GetWidth();
    // The composition starts at 2 and is 1 long, so only the third character escapes the mask.
    EXPECT_EQ(std::u16string(password.GetDisplayText()), u"**c");
    password.ClearComposition();
    (void)password.GetWidth();
    EXPECT_EQ(std::u16string(password.GetDisplayText()), u"***");
    // Turning the mask off shows the value again.
    password.SetFlag(kStringPassword, false);
    // Read without measuring first, unlike after the composition changes above, so SetFlag itself
    // has to bring the display text up to date.
    EXPECT_EQ(std::u16string(password.GetDisplayText()), u"abc");
}

TEST_F(WidgetStringTest, AMnemonicIsNotMeasured) {
    WidgetString label;
    label.SetFlag(kStringMnemonic, true);
    ASSERT_EQ(label.SetText(u"&Save", owner_), 0);
    EXPECT_EQ(label.GetWidth(), Width(u"Save", serif_));
    // The label is in a single script, so the second run comes from the mnemonic and not from a
    // change of face.
    EXPECT_EQ(label.GetRunCount(), 2);
}

TEST_F(WidgetStringTest, SelectionsExtendFromEitherEnd) {
    WidgetString text;
    ASSERT_EQ(text.SetText(u"abcdef", owner_), 0);
    struct Step {
        int position;
        int delta;
        int start;
        int end;
    };
    // The steps share one string, so each starts from the selection the last one left. A position
    // at either end moves that end: from 0..3, {3, 2} gives 0..5, and {0, 5} then moves the start
    // onto the end, leaving 5..5 empty. Position 2 touches neither end, so {2, 1} starts afresh
    // with 2..3.
    const Step steps[] = {{3, -2, 1, 3}, {1, -1, 0, 3}, {3, 2, 0, 5}, {0, 5, 5, 5}, {2, 1, 2, 3}};
    for (const Step& step : steps) {
        text.ExtendSelection(step.position, step.delta);
        EXPECT_EQ(text.GetSelectionStart(), step.start);
        EXPECT_EQ(text.GetSelectionEnd(), step.end);
    }
}

// One line each: two scripts; right-to-left text with its first letter
// selected; an upper-case transform; a password during a composition (the
// red underline); a mnemonic; a selection given end first; a caret; and the
// end of a long text cut off with "..." beside a text that fits whole.
TEST_F(WidgetStringTest, StringsAsDrawn) {
    struct Line {
        const char16_t* text;
        std::function<void(WidgetString&)> set;
        int truncation = kTruncateNone;
        int caret = kNoCaret;
        int width = 380;
    };
    // The order matters: the code below picks rows by index, drawing Hebrew in place of row 1,
    // using row 0 again at the bottom and clearing the composition of row 3.
    std::vector<Line> lines = {
        {u"Latin \u4E2D\u6587 mixed", nullptr},
        {u"", nullptr},
        {u"upper case", nullptr},
        {u"secret", [](WidgetString& s) {
             s.SetFlag(kStringPassword, true);
             s.SetCompositionText(5, 1);
         }},
        {u"&Mnemonic", [](WidgetString& s) {
             s.SetFlag(kStringMnemonic, true);
             s.SetFlag(kStringUnderlineMnemonic, true);
         }},
        {u"selected backwards", [](WidgetString& s) { s.SetSelection(8, 0); }},
        {u"caret", nullptr, kTruncateNone, 2},
        {u"a long text that does not fit", nullptr, kTruncateEnd, kNoCaret, 150},
        {u"fits", nullptr, kTruncateEnd, kNoCaret, 150},
        {u"a long text cut in the middle", nullptr, kTruncateMiddle, kNoCaret, 150},
    };
    std::vector<std::unique_ptr<WidgetString>> strings;
    for (Line& line : lines) {
        auto text = std::make_unique<WidgetString>();
        // The transform belongs to the owner all strings share, so it is set anew for each line
        // and is on only while "upper case" gets its text.
        owner_->SetTextTransform(line.text == std::u16string(u"upper case") ? kWidgetTextUppercase : 0);
        if (line.set) line.set(*text);
        ASSERT_EQ(text->SetText(line.text, owner_), 0);
        // Repeats the password row's setup once the text is there, since its composition covers
        // the last letter of "secret", at offset 5.
        if (line.set && text->HasFlag(kStringPassword)) line.set(*text);
        strings.push_back(std::move(text));
    }
    owner_->SetTextTransform(0);

    // Hands its painting to a function, so that the strings are drawn during a real paint. The
    // function must be set before the first paint, as calling an empty std::function throws.
    class Sketch : public Widget {
    public:
        std::function<void(DrawingDevice*)> draw;

    protected:
        void OnPaint(WidgetPainterRegistry*, const PlatformRect&) override { draw(GetDevice()); }
    };
    auto* sketch = Add(container_->GetRoot(), new Sketch, {0, 0, 400, 300});
    sketch->SetFont(serif_, 16, false, 4, kAlignLeft, 0);
    // Captures the test's locals by reference while the widget lives on until TearDown, so no
    // paint may happen after the test body ends.
    sketch->draw = [&](DrawingDevice* device) {
        int y = 4;
        for (std::size_t i = 0; i < lines.size(); ++i, y += 24) {
            const Line& line = lines[i];
            if (i == 1) {
                // Hebrew "shalom" in logical order, its first letter selected.
                const char16_t hebrew[] = u"\u05E9\u05DC\u05D5\u05DD";
                // DrawRightToLeft is static and gets no owner, so the font has to be put on the
                // device beforehand.
                owner_->ApplyFont();
                WidgetString::DrawRightToLeft(device, 4, y, hebrew, 4, 0, 1, 0, 0xFFFFFF, 0x800000, 20);
                continue;
            }
            strings[i]->Draw(4, y, line.width, 20, device, 0x000000, line.caret, line.truncation, false);
            // Marks the right limit of each row, at x = 154 for a width of 150, so text running
            // past it shows in the picture.
            FillWithColor(device, 4 + line.width, y, 1, 20, 0x0000FF);
        }
        // After ten rows of 24 pixels y is 244, so this extra row ends at 264, inside the
        // 300-pixel container.
        strings[0]->Draw(4, y, 380, 20, device, 0x008000, kNoCaret, kTruncateNone, true);
    };
    host::Surface surface = PaintAll();
    // The pixels are already drawn, because PaintAll drains the paints before it returns; clearing
    // the composition now can't alter the picture.
    strings[3]->ClearComposition();
    EXPECT_TRUE(MatchesGolden(test::DeviceWindows::ViewSurface(container_->GetViewWindow()), "forms",
                              "widget_string", kStringGlyphEdgeTolerance));
    (void)surface;
}

// Zero and negative rectangles, the smallest and largest zoom, a label of
// 100,000 characters and characters no face has: a picture in bounded
// time, no crash.
TEST_F(WidgetStringTest, HostileWidgetsStillDraw) {
    std::u16string huge(100000, u'W');
    // Puts a space at every seventh place, which leaves words of six letters.
    for (std::size_t i = 0; i < huge.size(); i += 7) huge[i] = u' ';
    auto started = std::chrono::steady_clock::now();
    // Containers stay in the fixture's list, so the second pass paints the first one again; the
    // time limit covers both passes.
    for (int zoom : {20, 1000}) {
        WidgetContainer* container = MakeContainer({0, 0, 300, 200}, zoom);
        Widget* root = container->GetRoot();
        auto* button = Add(root, new ButtonWidget, {0, 0, 100000, 30});
        ASSERT_EQ(button->SetText(huge.c_str()), 0);
        auto* box = Add(root, new CheckboxWidget, {-50, -50, -10, 20});
        // A noncharacter, a private-use character and one beyond 16 bits, which takes a surrogate
        // pair.
        ASSERT_EQ(box->SetText(u"\uFFFF\uE000\U0001F600"), 0);
        box->SetChecked(1);
        Add(root, new RadioButtonWidget, {10, 10, 0, 0});
        auto* scrollbar = Add(root, new ScrollbarWidget(true), {0, 40, -30, 16});
        // The first limit lies far above the second and the third argument is negative, so no
        // sensible range results.
        scrollbar->SetLimits(0x7ffffff0, -5, -100);
        Add(root, new ScrollbarWidget(false), {0, 60, 16, 3});
        auto* tall = Add(root, new ScrollbarWidget(false), {20, 0, 100000, 100000});
        // Adding any two of these values would overflow a plain int.
        tall->SetLimits(0, 0x7fffffff, 0x7fffffff);
        tall->SetValue(0x7fffffff, kScrollReasonProgram, false, false);
        int width = 0;
        int height = 0;
        button->GetPreferredSize(width, height, 0, 0);
        // Text of 100,000 characters must come out wider than one pixel each, even at zoom 20.
        EXPECT_GT(width, 100000);
        PaintAll();
    }
    // A guard against a hang, not a benchmark: a loaded machine may be slow.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

}  // namespace
}  // namespace velka
