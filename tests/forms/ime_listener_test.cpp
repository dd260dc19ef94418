// The input-method listener: compositions reach the focused widget through
// the listener every view window holds, with rectangles in screen pixels
// at any zoom; edit fields and text areas show, keep and cancel them.

#include <string>

#include "forms/edit/edit_widget.h"
#include "forms/textarea/text_area_widget.h"
#include "forms/widgets/widget_ime_listener.h"
#include "platform/windows/view_window.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::kFocusReasonKeyboard;

// A widget whose caret stands at a fixed place.
class CaretWidget : public Widget {
public:
    // The listener picks its widget by the focus, so this one has to be able to take it.
    CaretWidget() { SetFocusable(true); }
    // These are the widget's own unzoomed pixels; the zoom and the offsets are left for the
    // listener to add.
    PlatformRect GetImeCaretRect(ImeCompositionText*) override { return {10, 0, 1, 12}; }
};

class ImeListenerTest : public test::WidgetTest {
protected:
    // The listener is installed before a test makes its containers, since their view windows are
    // expected to hold it from then on.
    void SetUp() override {
        test::WidgetTest::SetUp();
        GlobalImeListener = &listener_;
    }
    // The containers go first, while the listener their view windows point to is still installed
    // and alive.
    void TearDown() override {
        containers_.clear();
        GlobalImeListener = nullptr;
        test::WidgetTest::TearDown();
    }
    // Adding this to an expected position keeps the tests independent of where the platform puts
    // the window.
    PlatformPoint Origin(WidgetContainer* container) {
        return container->GetViewWindow()->ClientToScreen({0, 0});
    }
    // The composition as the view window fills it.
    void Compose(const char16_t* text, int cursor, int clause_start, int clause_length) {
        // The listener is given this object once, in BeginComposition. UpdateComposition and
        // CommitComposition take no text and read what stands here at the time, so a test changes
        // it between the calls.
        ASSERT_EQ(composition_.text.SetText(text), 0);
        composition_.cursor = cursor;
        composition_.clause_start = clause_start;
        composition_.clause_length = clause_length;
    }

    WidgetImeListener listener_;
    // It must outlive a composition, because the listener goes on reading it after
    // BeginComposition has returned.
    ImeCompositionText composition_;
    ImeCaretRecord caret_;
};

TEST_F(ImeListenerTest, EveryViewHoldsTheListenerAndRectanglesReachTheScreen) {
    WidgetContainer* container = MakeContainer({40, 50, 300, 200}, 150);
    EXPECT_EQ(container->GetViewWindow()->GetImeListener(), &listener_);

    // Nothing focused: the zero rectangle, and nothing later.
    ImeCaretRecord* answer = listener_.BeginComposition(&caret_, &composition_);
    EXPECT_EQ(answer, &caret_);
    // The OR of the five fields is zero just when each of them is.
    EXPECT_EQ(caret_.x | caret_.y | caret_.width | caret_.height | caret_.reserved, 0);
    // With no composing widget the later calls must do nothing, and the rectangle must stay zero.
    listener_.UpdateComposition(&caret_);
    listener_.CommitComposition();
    listener_.EndComposition(1);
    EXPECT_EQ(caret_.width, 0);

    auto* widget = Add(container->GetRoot(), new CaretWidget, {20, 30, 100, 20});
    widget->SetFocus(kFocusReasonKeyboard);
    listener_.BeginComposition(&caret_, &composition_);
    EXPECT_EQ(listener_.GetComposingWidget(), widget);
    PlatformPoint origin = Origin(container);
    // The widget's offset and its caret are added before the zoom of 150 percent: (20 + 10) * 1.5
    // = 45 across and (30 + 0) * 1.5 = 45 down. The container's own place, 40 and 50, is already
    // in the origin.
    EXPECT_EQ(caret_.x, 45 + origin.x);
    EXPECT_EQ(caret_.y, 45 + origin.y);
    // A width of 1 would be 1.5 when zoomed and is expected as 1; the height is 12 * 1.5 = 18.
    EXPECT_EQ(caret_.width, 1);
    EXPECT_EQ(caret_.height, 18);
    listener_.EndComposition(0);
    EXPECT_EQ(listener_.GetComposingWidget(), nullptr);

    // A widget freed while it composes leaves the listener.
    listener_.BeginComposition(&caret_, &composition_);
    widget->Delete();
    // Pending messages run before the check, so it holds whether the widget is freed at once or a
    // little later.
    Pump();
    EXPECT_EQ(listener_.GetComposingWidget(), nullptr);
}

// A widget's input-method calls reach the widget of its subtree that holds
// the focus, through the visible child on the way; with none focused the
// widget answers itself.
TEST_F(ImeListenerTest, CallsReachTheFocusedWidgetOfTheSubtree) {
    // The x handed to the constructor comes back in the rectangles, so the x of an answer tells
    // which widget gave it.
    class Recording : public Widget {
    public:
        explicit Recording(int x) : x_(x) { SetFocusable(true); }
        PlatformRect GetImeCaretRect(ImeCompositionText*) override { return {x_, 0, 1, 10}; }
        PlatformRect GetImeCompositionRect() override { return {x_, 0, 5, 10}; }
        void OnImeResult() override { ++results; }
        // A cancelled end adds 10 and a normal one 1, so one number shows both how many ends
        // arrived and of which kind.
        void OnImeEnd(bool cancel) override { ends += cancel ? 10 : 1; }
        int results = 0;
        int ends = 0;

    private:
        int x_;
    };
    WidgetContainer* container = MakeContainer({0, 0, 300, 200});
    auto* outer = Add(container->GetRoot(), new Recording(1), {0, 0, 200, 100});
    // This child comes before the one that leads to the focus and is hidden below, so a walk that
    // simply took the first child would go astray.
    auto* hidden = Add(outer, new Recording(2), {0, 0, 50, 20});
    auto* middle = Add(outer, new Recording(3), {0, 30, 150, 60});
    auto* inner = Add(middle, new Recording(4), {0, 0, 50, 20});
    hidden->SetVisible(false);

    // Nothing focused: each widget answers itself.
    EXPECT_EQ(outer->GetFocusedImeCaretRect(&composition_).x, 1);
    EXPECT_EQ(middle->GetFocusedImeCompositionRect().x, 3);

    inner->SetFocus(kFocusReasonKeyboard);
    ASSERT_TRUE(inner->IsFocused(false));
    // The call starts at 1, passes 3 and is answered by 4, two levels down.
    EXPECT_EQ(outer->GetFocusedImeCaretRect(&composition_).x, 4);
    EXPECT_EQ(outer->GetFocusedImeCompositionRect().x, 4);
    outer->NotifyFocusedImeResult();
    outer->NotifyFocusedImeEnd(true);
    EXPECT_EQ(inner->results, 1);
    EXPECT_EQ(inner->ends, 10);
    // The widgets on the way pass the result on without taking it themselves.
    EXPECT_EQ(outer->results + middle->results + hidden->results, 0);

    // The focused widget itself answers, whatever its children.
    middle->SetFocus(kFocusReasonKeyboard);
    // The middle widget still has a visible child, but the search stops at the focus: 3, not 4.
    EXPECT_EQ(outer->GetFocusedImeCaretRect(&composition_).x, 3);
    middle->NotifyFocusedImeEnd(false);
    EXPECT_EQ(middle->ends, 1);
}

TEST_F(ImeListenerTest, AnEditFieldShowsKeepsAndCancelsTheComposition) {
    WidgetContainer* container = MakeContainer({0, 0, 300, 100});
    auto* edit = Add(container->GetRoot(), new EditWidget, {10, 10, 200, 24});
    ASSERT_EQ(edit->SetText(u"ab"), 0);
    edit->SetFocus(kFocusReasonKeyboard);
    // With no selection and the caret at 1, the composition goes between "a" and "b" and replaces
    // neither.
    edit->ClearSelection();
    edit->SetCaretPosition(1);

    listener_.BeginComposition(&caret_, &composition_);
    Compose(u"\u304B", 1, 0, 1);
    listener_.UpdateComposition(&caret_);
    EXPECT_EQ(std::u16string(edit->GetValueText()), u"a\u304Bb");
    Compose(u"\u304B\u306A", 2, 0, 2);
    listener_.UpdateComposition(&caret_);
    // The second update replaces the text of the first instead of adding to it.
    EXPECT_EQ(std::u16string(edit->GetValueText()), u"a\u304B\u306Ab");
    // The caret is the start of the composition plus the cursor in it: 1 + 2 = 3.
    EXPECT_EQ(edit->GetCaretPosition(), 3);
    PlatformRect text = edit->GetTextRect();
    // The reported rectangle stands at the start of the clause, character 1 + 0 = 1, and not at
    // the caret, which is at 3. The scroll offset turns the text position into one inside the
    // widget.
    int clause_x = edit->Text().GetCharX(text.x, text.width, 1) - edit->GetScrollOffset();
    // Just x is compared, so the height of 1 is a filler.
    EXPECT_EQ(caret_.x, WidgetImeListener::ToScreen(edit, {clause_x, 0, 1, 1}).x);
    // The result text is set without an update: CommitComposition itself must put it in place of
    // the characters shown so far.
    Compose(u"\u4EEE\u540D", 2, 0, 2);
    listener_.CommitComposition();
    listener_.EndComposition(0);
    EXPECT_EQ(std::u16string(edit->GetValueText()), u"a\u4EEE\u540Db");
    EXPECT_EQ(edit->GetCaretPosition(), 3);
    // The result is one undo event of its own.
    edit->Undo();
    // One undo goes from the result straight back to "ab", so the interim texts have left no steps
    // of their own.
    EXPECT_EQ(std::u16string(edit->GetValueText()), u"ab");
    // The committed text is brought back as the starting point for the cancelled composition.
    edit->Redo();

    // A cancelled composition leaves the text as it was.
    listener_.BeginComposition(&caret_, &composition_);
    Compose(u"\u3042", 1, 0, 1);
    listener_.UpdateComposition(&caret_);
    // Ending with 1 and no commit before it cancels: the shown character is removed and the caret
    // returns to 3.
    listener_.EndComposition(1);
    EXPECT_EQ(std::u16string(edit->GetValueText()), u"a\u4EEE\u540Db");
    EXPECT_EQ(edit->GetCaretPosition(), 3);
}

TEST_F(ImeListenerTest, ATextAreaTakesTheCompositionAtItsCaret) {
    WidgetContainer* container = MakeContainer({0, 0, 300, 200}, 150);
    auto* area = Add(container->GetRoot(), new TextAreaWidget, {10, 10, 150, 100});
    ASSERT_EQ(area->SetText(u"one\ntwo"), 0);
    area->SetFocus(kFocusReasonKeyboard);
    // The line break counts as two units in these offsets, so "two" starts at 3 + 2 = 5 although
    // the text was set with a single "\n".
    area->Layout().SetCaretOffset(5);

    listener_.BeginComposition(&caret_, &composition_);
    PlatformRect caret = area->GetCaretRect();
    // Before there is text to show, the listener answers with the area's own caret.
    EXPECT_EQ(caret_.y, WidgetImeListener::ToScreen(area, caret).y);
    Compose(u"\u304B\u306A", 1, 0, 1);
    listener_.UpdateComposition(&caret_);
    std::u16string text;
    area->GetTextWithBreaks(text, false);
    EXPECT_EQ(text, u"one\r\n\u304B\u306Atwo");
    // The cursor stands after the first of the two characters: 5 + 1 = 6.
    EXPECT_EQ(area->Layout().GetCaretOffset(), 6);
    listener_.EndComposition(1);
    area->GetTextWithBreaks(text, false);
    EXPECT_EQ(text, u"one\r\ntwo");
    EXPECT_EQ(area->Layout().GetCaretOffset(), 5);

    listener_.BeginComposition(&caret_, &composition_);
    Compose(u"\u5B57", 1, 0, 1);
    listener_.UpdateComposition(&caret_);
    // The text has not changed since the update, so the commit must keep the one character and not
    // insert it a second time.
    listener_.CommitComposition();
    listener_.EndComposition(0);
    area->GetTextWithBreaks(text, false);
    EXPECT_EQ(text, u"one\r\n\u5B57two");
    EXPECT_EQ(area->Layout().GetCaretOffset(), 6);
}

}  // namespace
}  // namespace velka
