// The widget base and its container: the focus walk, listener calls,
// geometry, the style guard and deferred deletion.

#include <map>
#include <string>

#include "forms/buttons/button_widget.h"
#include "forms/widgets/focus_walk.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "scoped_preferences.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using WidgetTreeTest = test::WidgetTest;
using test::Heard;

// Counts what the widget hears of its own life.
class CountingWidget : public Widget {
public:
    int resizes = 0;
    int moves = 0;

protected:
    void OnResize(int, int) override { ++resizes; }
    void OnMoved() override { ++moves; }
};

class FocusWalkTest : public WidgetTreeTest {
protected:
    // root
    //   a
    //   group: b, c (disabled)
    //   hidden (hidden): d
    //   disabled group (disabled): e (enabled again)
    //   f
    void SetUp() override {
        WidgetTreeTest::SetUp();
        container_ = MakeContainer({0, 0, 200, 200});
        Widget* root = container_->GetRoot();
        Button("a", root);
        Widget* group = Add(root, new Widget, {0, 30, 200, 30});
        Button("b", group);
        Button("c", group)->SetEnabled(false);
        Widget* hidden = Add(root, new Widget, {0, 60, 200, 30});
        Button("d", hidden);
        hidden->SetVisible(false);
        Widget* disabled = Add(root, new Widget, {0, 90, 200, 30});
        ButtonWidget* enabled_again = Button("e", disabled);
        // Must come before e is enabled again: disabling a widget disables its children too, so
        // the other order would leave e disabled and the walk would read "abf".
        disabled->SetEnabled(false);
        enabled_again->SetEnabled(true);
        Button("f", root);
    }
    ButtonWidget* Button(const char* name, Widget* parent) {
        // names_ does not hold the new button yet, so its size counts the earlier ones: a lies at
        // x 0, b at 20 and f at 100, each 18 wide.
        auto* button = Add(parent, new ButtonWidget, {static_cast<int>(names_.size()) * 20, 0, 18, 18});
        names_[button] = name;
        return button;
    }
    std::string Focused() {
        Widget* focused = GetFocusedWidgetObject();
        // The count comes first because operator[] would add an empty name for a widget that is no
        // button here; such a widget reads "-", as does no focus at all.
        return focused && names_.count(focused) ? names_[focused] : "-";
    }
    std::string Act(int number) {
        UserAction action(number);
        // 1 means the container took the action. A test that expects a refusal has to call
        // OnUserAction itself, as the default button test does.
        EXPECT_EQ(container_->OnUserAction(&action), 1);
        return Focused();
    }

    WidgetContainer* container_ = nullptr;
    std::map<Widget*, std::string> names_;
};

// A disabled widget's enabled child is reached; a hidden widget's is not.
TEST_F(FocusWalkTest, TheWalkSkipsHiddenSubtreesAndDisabledWidgets) {
    // Each widget found is where the next search starts, and null ends the loop. Both directions
    // start from the root, which therefore counts as lying before the first widget and behind the
    // last.
    auto walk = [&](bool forward) {
        std::string order;
        Widget* widget = container_->GetRoot();
        while ((widget = FindNextFocusable(container_, widget, forward))) order += names_[widget];
        return order;
    };
    EXPECT_EQ(walk(true), "abef");
    EXPECT_EQ(walk(false), "feba");
}

TEST_F(FocusWalkTest, FocusNextAndPreviousWrapAtTheEnds) {
    struct Step {
        int action;
        const char* focused;
    };
    // Nothing focused: forward starts at the first widget.
    const Step steps[] = {{kActionFocusNextWidget, "a"}, {kActionFocusNextWidget, "b"},
                          {kActionFocusPreviousWidget, "a"}, {kActionFocusPreviousWidget, "f"},
                          {kActionFocusNextWidget, "a"}};
    // The steps share one focus, each starting where the last one ended: the fourth goes back from
    // a and wraps to f, the fifth goes forward from f and wraps to a.
    for (const Step& step : steps) EXPECT_EQ(Act(step.action), step.focused);
}

// The focused button's chain names the key setup sections of the button,
// of every widget and of the container, in that order.
TEST_F(FocusWalkTest, TheFocusedChainNamesTheKeySetupSections) {
    ASSERT_EQ(Act(kActionFocusNextWidget), "a");
    std::u16string names;
    for (FocusTarget* target = GlobalInputRouter->GetFocusedTarget(); target; target = target->GetParentContext())
        if (const char16_t* name = target->GetContextName()) names += std::u16string(name) + u";";
    // The root lies between a and the container and is a widget as well, yet "Widget" stands only
    // once: the ancestors add no names of their own.
    EXPECT_EQ(names, u"Button Widget;Widget;Widget Container;");
}

TEST_F(FocusWalkTest, PreviousWithoutFocusStartsAtTheLastWidget) {
    EXPECT_EQ(Act(kActionFocusPreviousWidget), "f");
    EXPECT_TRUE(container_->GetRoot()->ShowsFocus());
}

TEST_F(FocusWalkTest, TheWalkEndsAtTheTreeEnds) {
    Widget* root = container_->GetRoot();
    Widget* first = FindNextFocusable(container_, root, true);
    Widget* last = FindNextFocusable(container_, root, false);
    EXPECT_EQ(names_[first], "a");
    EXPECT_EQ(names_[last], "f");
    // The search itself does not wrap; wrapping is added by the container when it handles the
    // focus actions.
    EXPECT_EQ(FindNextFocusable(container_, last, true), nullptr);
    EXPECT_EQ(FindNextFocusable(container_, first, false), nullptr);
}

TEST_F(FocusWalkTest, ADefaultButtonCountsUnlessItLiesBelowAHiddenWidget) {
    UserAction click(kActionClickDefaultButton);
    EXPECT_EQ(container_->OnUserAction(&click), 0);
    for (auto& [widget, name] : names_) {
        if (name == "d") static_cast<ButtonWidget*>(widget)->SetDefault(true);
    }
    EXPECT_EQ(container_->OnUserAction(&click), 0);
    for (auto& [widget, name] : names_) {
        if (name == "f") {
            static_cast<ButtonWidget*>(widget)->SetDefault(true);
            // Hiding f itself does not rule it out, while d above was refused for its hidden
            // parent alone: what counts is whether an ancestor is hidden.
            widget->SetVisible(false);
        }
    }
    EXPECT_EQ(container_->OnUserAction(&click), 1);
}

TEST_F(WidgetTreeTest, DisablingReachesEveryChildAndReportsOnlyChanges) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    test::RecordingListener listener;
    Widget* parent = Add(container->GetRoot(), new Widget, {0, 0, 100, 100});
    Widget* first = Add(parent, new Widget, {0, 0, 10, 10});
    Widget* second = Add(parent, new Widget, {10, 0, 10, 10});
    parent->SetListener(&listener, true);
    first->SetEnabled(false);
    listener.heard.clear();
    parent->SetEnabled(false);
    // first is missing because it was disabled already, and second stands before parent because
    // the children are told before the widget reports its own change.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{Heard::kEnable, second, 0, 0}, {Heard::kEnable, parent, 0, 0}}));
    listener.heard.clear();
    // Already disabled: the children are still told, nothing changes.
    parent->SetEnabled(false);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(second->IsEnabled());
}

TEST_F(WidgetTreeTest, AListenerIsKeptUnlessReplacedButPassedOn) {
    test::RecordingListener mine;
    test::RecordingListener other;
    auto parent = std::make_unique<Widget>();
    auto* child = new Widget;
    auto* own = new Widget;
    parent->AddChild(child, false, false);
    parent->AddChild(own, true, false);
    own->SetListener(&mine, true);
    parent->SetListener(&mine, true);
    // The answer is the listener held before the call, whether or not it gives way; with false,
    // mine stays for parent and child.
    EXPECT_EQ(parent->SetListener(&other, false), &mine);
    EXPECT_EQ(parent->GetListener(), &mine);
    EXPECT_EQ(child->GetListener(), &mine);
    EXPECT_EQ(parent->SetListener(&other, true), &mine);
    EXPECT_EQ(child->GetListener(), &other);
    // Added with true as the second argument, own is left out when the parent passes a listener
    // on. Only the change to other shows this, as both children held mine until then.
    EXPECT_EQ(own->GetListener(), &mine);
}

TEST_F(WidgetTreeTest, TheSameRectangleChangesNothing) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    auto* widget = Add(container->GetRoot(), new CountingWidget, {5, 5, 20, 20});
    // Placing the widget may resize and invalidate it, so the count and the pending update are
    // emptied before the call under test.
    widget->resizes = 0;
    test::DeviceWindows::Drain();
    widget->SetTracksMoves(true);
    widget->SetRect({5, 5, 20, 20}, true);
    EXPECT_EQ(widget->resizes, 0);
    EXPECT_EQ(widget->moves, 0);
    EXPECT_TRUE(container->GetDrawingDevice()->GetPendingUpdate().IsEmpty());
    widget->SetRect({6, 5, 20, 20}, true);
    EXPECT_EQ(widget->moves, 1);
    EXPECT_EQ(widget->resizes, 0);
    widget->SetSize(30, 20);
    EXPECT_EQ(widget->resizes, 1);
}

TEST_F(WidgetTreeTest, AHiddenWidgetInvalidatesOnlyWhenForcedOrShown) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    DrawingDevice* device = container->GetDrawingDevice();
    Widget* widget = Add(container->GetRoot(), new Widget, {10, 10, 20, 20});
    widget->SetVisible(false);
    test::DeviceWindows::Drain();
    // While updates are locked the invalid area stays pending and can be read; the Drain before it
    // removed what hiding the widget left behind.
    device->LockUpdates(true);
    widget->Invalidate();
    EXPECT_TRUE(device->GetPendingUpdate().IsEmpty());
    widget->InvalidateRect(widget->GetBounds(), true, true);
    EXPECT_EQ(device->GetPendingUpdate(), (PlatformRect{10, 10, 20, 20}));
    device->LockUpdates(false);
}

TEST_F(WidgetTreeTest, PageStylingOfFormsCanBeSwitchedOff) {
    auto page = std::make_unique<Widget>();
    auto plain = std::make_unique<Widget>();
    page->SetPageWidget(true);
    page->SetBackgroundColor(0x123456);
    EXPECT_FALSE(page->GetColors().background_is_default);
    // With the preference at 0 only widgets outside forms take colours.
    test::ScopedPreferences off("Enable Styling On Forms=0\n");
    // The colour taken above has to go first, else background_is_default would stay false whether
    // or not the next call is refused.
    page->ResetBackgroundColor();
    page->SetBackgroundColor(0x123456);
    plain->SetBackgroundColor(0x123456);
    page->SetFrameless(true);
    EXPECT_TRUE(page->GetColors().background_is_default);
    EXPECT_FALSE(page->IsFrameless());
    EXPECT_FALSE(plain->GetColors().background_is_default);
}

TEST_F(WidgetTreeTest, AUserAlignmentOutlastsLayout) {
    Widget widget;
    // true marks the user's choice: right holds against the left that layout sets with false, and
    // a later call with true replaces it.
    widget.SetTextAlign(kAlignRight, true);
    widget.SetTextAlign(kAlignLeft, false);
    EXPECT_EQ(widget.GetTextAlign(), kAlignRight);
    widget.SetTextAlign(kAlignCenter, true);
    EXPECT_EQ(widget.GetTextAlign(), kAlignCenter);
}

TEST_F(WidgetTreeTest, WidgetsDeletedWhileOneMessageRunsGoWithOneMessage) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    Widget* first = Add(container->GetRoot(), new Widget, {0, 0, 10, 10});
    Widget* second = Add(container->GetRoot(), new Widget, {10, 0, 10, 10});
    first->Delete();
    second->Delete();
    // Both widgets leave the tree at once but are freed when the message runs, so one message
    // serves all widgets waiting by then.
    EXPECT_EQ(queue_.Waiting(), 1u);
    EXPECT_EQ(container->GetRoot()->FirstChild(), nullptr);
    Pump();
    EXPECT_EQ(queue_.Waiting(), 0u);
    // Later deletions post again.
    Add(container->GetRoot(), new Widget, {0, 0, 10, 10})->Delete();
    EXPECT_EQ(queue_.Waiting(), 1u);
}

// A listener that deletes the button that calls it: the button finishes
// its call on memory that is still its own (AddressSanitizer watches), and
// the change after the click is no longer reported.
TEST_F(WidgetTreeTest, AButtonDeletedByItsOwnListenerFinishesItsCall) {
    WidgetContainer* container = MakeContainer({0, 0, 100, 100});
    auto* box = Add(container->GetRoot(), new CheckboxWidget, {0, 0, 18, 18});
    test::RecordingListener listener;
    listener.on_click = [](Widget* widget) { widget->Delete(); };
    box->SetListener(&listener, true);
    UserAction check(kActionCheckItem);
    EXPECT_EQ(box->OnUserAction(&check), 1);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{Heard::kClick, box, 0, 0}}));
    // Reading box after its Delete is allowed only because no message has run yet; Pump frees it,
    // and from there the pointer must not be used.
    EXPECT_EQ(box->IsChecked(), 1);
    Pump();
    EXPECT_EQ(container->GetRoot()->FirstChild(), nullptr);
}

TEST_F(WidgetTreeTest, WithoutTheQueueDeletionIsImmediate) {
    // Without the module there is nothing to hold the widget until a message runs, so Delete frees
    // it before returning and posts nothing.
    WidgetModuleShutdown();
    auto* widget = new Widget;
    widget->Delete();
    EXPECT_EQ(queue_.Waiting(), 0u);
    WidgetModuleInit();
}

}  // namespace
}  // namespace velka
