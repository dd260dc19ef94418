// The user actions of a window's document view: zooming by the keys of the
// key setup file, highlight moves without a document, the ways of opening
// the highlighted link, and when the view takes the focus.

#include <string>

#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/window/window_manager.h"
#include "platform/host/key_press.h"
#include "platform/host/window_system.h"
#include "platform/input/action_names.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class ViewActionsTest : public ViewedPageTest {
protected:
    // Hands the action straight to the window's focus target, past the input router, so the result
    // is the view's own answer: in these tests 1 means it took the action and 0 that it left it to
    // others.
    static int Act(BrowserWindow* window, int number, int argument = 0) {
        UserAction action(number, argument);
        return window->GetFocusTarget()->OnUserAction(&action);
    }
    // Counts every window the manager lists, the test's own included, so callers compare two
    // counts and don't rely on an absolute number.
    static int WindowCount() {
        int count = 0;
        for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window;
             window = GlobalWindowManager->NextWindow(window))
            ++count;
        return count;
    }
};

TEST_F(ViewActionsTest, ZoomActionsAskTheWindowForAScale) {
    ASSERT_NE(Show("<p>Zoomed</p>", 0), nullptr);
    struct Case {
        int action;
        int argument;
        int scale;
    };
    // The cases run in order on one window and each starts from the scale the last one left: 150,
    // plus 10 is 160, minus 30 is 130, plus 5 is 135 and rounds up to 140, and 5000 is held at
    // 1000. Reordering them changes the expected values.
    const Case cases[] = {
        {kActionZoomTo, 150, 150},
        {kActionZoomIn, 10, 160},
        {kActionZoomOut, 30, 130},
        // The window rounds up to tens and clamps.
        {kActionZoomIn, 5, 140},
        {kActionZoomTo, 5000, 1000},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Act(window_, test.action, test.argument), 1);
        EXPECT_EQ(window_->GetScale(), test.scale) << "action " << test.action << ", " << test.argument;
        // The window's scale changes at once, but the drawing device may take it over later, so
        // the test runs events until the zoom arrives before it sends the next action.
        ASSERT_TRUE(RunUntil([&] { return window_->GetDrawingDevice()->GetZoom() == test.scale; }));
    }
}

TEST_F(ViewActionsTest, TheZoomKeysOfTheKeySetupFileReachTheFocusedView) {
    ASSERT_NE(Show("<p>Zoomed</p>", 0), nullptr);
    ASSERT_NE(GlobalInputRouter, nullptr);
    // The router sends keys to the focused target, so without this the presses below would not be
    // sure to reach the view.
    GlobalInputRouter->SetKeyboardFocus(window_->GetFocusTarget(), 0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), window_->GetFocusTarget());
    // Starting at 150 and not 100 makes the last step visible: plus gives 160, minus returns to
    // 150, and only a real reset by "0" gives 100.
    window_->SetScale(150);
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(u'+', kStrokeCtrl, 1), 1);
    EXPECT_EQ(window_->GetScale(), 160);
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(u'-', kStrokeCtrl, 1), 1);
    EXPECT_EQ(window_->GetScale(), 150);
    EXPECT_EQ(GlobalInputRouter->OnKeyPress(u'0', kStrokeCtrl, 1), 1);
    EXPECT_EQ(window_->GetScale(), 100);
}

// The zoom keys as the keyboard gives them, through the window system's
// input queue and the key translation: "+" is Shift with "=" on the
// keyboard, which the key setup file binds beside its "+".
TEST_F(ViewActionsTest, TheZoomKeysTypedOnTheKeyboardZoomTheView) {
    ASSERT_NE(Show("<p>Zoomed</p>", 0), nullptr);
    // Two focuses are needed here: the window system's, which decides the window that gets the
    // injected keys, and the router's, which decides the target they end at.
    host::SetFocus(window_->GetDrawingDevice()->GetViewWindow()->GetWindow());
    GlobalInputRouter->SetKeyboardFocus(window_->GetFocusTarget(), 0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), window_->GetFocusTarget());
    window_->SetScale(150);
    struct Case {
        const char* keys;
        int scale;
    };
    // Each case continues from the one before: 150 goes to 160, back to 150, to 160 again by the
    // shifted "=", and then to 100.
    const Case cases[] = {{"Ctrl PLUS", 160}, {"Ctrl -", 150}, {"Ctrl Shift =", 160}, {"Ctrl 0", 100}};
    for (const Case& test : cases) {
        host::KeyPress press;
        ASSERT_TRUE(host::ParseKeyPress(test.keys, press)) << test.keys;
        system_->InjectKeyPress(press);
        // Injecting only queues the press; the scale changes once the queue has been drained
        // through the router.
        DrainThroughRouter();
        EXPECT_EQ(window_->GetScale(), test.scale) << test.keys;
    }
}

// Windows without a user interface: their views have no window.
using ViewActionsWithoutViewTest = DocumentsTest;

// The fixture's windows have neither a document nor a view window, so both the highlight moves and
// the question about focus must be answered without either.
TEST_F(ViewActionsWithoutViewTest, WithoutADocumentHighlightMovesGoToTheScrollActions) {
    BrowserWindow* empty = NewWindow();
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->GetCurrentDocument(), nullptr);
    // No scroll action takes them: the next context may.
    for (int number : {kActionHighlightNextHeading, kActionHighlightPreviousElement, kActionHighlightNextBlock,
                       kActionFocusNextFrame}) {
        UserAction action(number, 0);
        EXPECT_EQ(empty->GetFocusTarget()->OnUserAction(&action), 0) << "action " << number;
    }
    // A view without a window never takes the focus.
    EXPECT_EQ(empty->GetFocusTarget()->AcceptsFocus(0), 0);
    EXPECT_EQ(empty->GetFocusTarget()->AcceptsFocus(2), 0);
}

TEST_F(ViewActionsTest, AShownViewTakesTheFocus) {
    ASSERT_NE(Show("<p>Shown</p>", 0), nullptr);
    EXPECT_EQ(window_->GetFocusTarget()->AcceptsFocus(0), 1);
}

TEST_F(ViewActionsTest, OpenLinkWithAnArgumentIsPassedOn) {
    ASSERT_NE(Show("<p><a id=go href='data:text/html,followed'>the link</a></p>", 0), nullptr);
    // The highlight has to be on the link first; otherwise the zeros below could just mean that
    // there was no link to open.
    ASSERT_EQ(Act(window_, kActionHighlightNextUrl), 1);
    EXPECT_EQ(Act(window_, kActionOpenLink, 3), 0);
    EXPECT_EQ(Act(window_, kActionOpenLinkInNewPage, 3), 0);
    Drain();
    // The position in the history is still that of the page shown first, even after pending events
    // had their chance to start a load.
    EXPECT_EQ(window_->HistoryCurrent(), 1) << "nothing was opened";
}

TEST_F(ViewActionsTest, TheHighlightedLinkOpensInANewPage) {
    ASSERT_NE(Show("<p>Words <a id=go href='data:text/html,followed'>the link</a></p>", 0), nullptr);
    // Taken after the page is shown, so its own window is already counted and the difference later
    // is due to the link alone.
    const int windows = WindowCount();
    // Nothing highlighted yet: no link to open.
    EXPECT_EQ(Act(window_, kActionOpenLinkInNewPage), 0);
    ASSERT_EQ(Act(window_, kActionHighlightNextUrl), 1);
    EXPECT_EQ(Act(window_, kActionOpenLinkInNewPage), 1);
    // The new page loads through the event loop, so the test waits for its URL to appear. The
    // page's own window is left out of the search, since the link must not open there.
    ASSERT_TRUE(RunUntil([&] {
        for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window;
             window = GlobalWindowManager->NextWindow(window)) {
            DocumentBase* shown = window->GetCurrentDocument();
            if (window != window_ && shown && Text(shown->Url()) == "data:text/html,followed") return true;
        }
        return false;
    }));
    EXPECT_EQ(WindowCount(), windows + 1);
    EXPECT_EQ(window_->HistoryCurrent(), 1) << "the page itself stays";
}

TEST_F(ViewActionsTest, ABackgroundWindowOpensBehindTheWindow) {
    // Makes the application activate each new window and focus its view, which is what lets the
    // test tell a window opened in front from one opened behind.
    viewing_.focus_new_windows = true;
    ASSERT_NE(Show("<p>Words <a id=go href='data:text/html,followed'>the link</a></p>", 0), nullptr);
    FocusTarget* view = window_->GetFocusTarget();
    view->SetFocus(0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), view);
    const int windows = WindowCount();
    // Every open action below works on this one highlighted link, which stays highlighted from one
    // action to the next.
    ASSERT_EQ(Act(window_, kActionHighlightNextUrl), 1);
    // In front: the new window takes the keyboard.
    EXPECT_EQ(Act(window_, kActionOpenLinkInNewWindow), 1);
    EXPECT_EQ(WindowCount(), windows + 1);
    EXPECT_NE(GlobalInputRouter->GetFocusedTarget(), view);
    // The window opened in front took the focus, so it is given back; otherwise the checks below
    // could not show that the view keeps it.
    view->SetFocus(0);
    // Behind, as a window or as a page: this window keeps it.
    for (int number : {kActionOpenLinkInBackgroundWindow, kActionOpenLinkInBackgroundPage}) {
        EXPECT_EQ(Act(window_, number), 1) << number;
        EXPECT_EQ(GlobalInputRouter->GetFocusedTarget(), view) << number;
    }
    // One window in front and two behind make three. A background page counts as a window of its
    // own here.
    EXPECT_EQ(WindowCount(), windows + 3);
    EXPECT_EQ(Act(window_, kActionOpenLinkInBackgroundWindow, 3), 0) << "an argument asks for another way";
}

TEST_F(ViewActionsTest, AZoomMenuItemIsSelectedAtItsScale) {
    ASSERT_NE(Show("<p>Zoomed</p>", 0), nullptr);
    window_->SetScale(150);
    struct Case {
        int action;
        int argument;
        int state;
    };
    const Case cases[] = {
        {kActionZoomTo, 150, kActionSelected},
        {kActionZoomTo, 100, kActionNotSelected},
        // Other items are not the view's to answer.
        {kActionZoomIn, 150, 0},
    };
    for (const Case& test : cases) {
        UserAction item(test.action, test.argument);
        const int state = GlobalInputRouter->QueryActionState(&item, window_->GetFocusTarget());
        // The mask drops any other state bits, so the expected 0 for the zoom-in item means
        // neither selected nor unselected was reported.
        EXPECT_EQ(state & (kActionSelected | kActionNotSelected), test.state)
            << test.action << ", " << test.argument;
    }
}

TEST_F(ViewActionsTest, DownloadUrlNamesTheHighlightedLink) {
    ASSERT_NE(Show("<p>Words <a id=go href='data:text/html,fetched'>the link</a></p>", 0), nullptr);
    ASSERT_EQ(Act(window_, kActionHighlightNextUrl), 1);
    UserAction download(kActionDownloadUrl);
    // The result 0 leaves the action unhandled, yet the view has changed it on the way: the link's
    // URL is now in its first text for whoever handles it next.
    EXPECT_EQ(window_->GetFocusTarget()->OnUserAction(&download), 0)
        << "the download is for a context further up";
    EXPECT_EQ(Narrow(download.Text1().Text()), "data:text/html,fetched");
    // A URL of its own stays.
    UserAction named(kActionDownloadUrl, 0, u"http://example.invalid/file");
    (void)window_->GetFocusTarget()->OnUserAction(&named);
    EXPECT_EQ(Narrow(named.Text1().Text()), "http://example.invalid/file");
}

TEST_F(ViewActionsTest, FocusNextWidgetMovesThroughThePageInTabOrder) {
    TopLevelDocument* document =
        Show("<p><a id=one href='data:text/html,1' tabindex=1>one</a> <a id=two href='data:text/html,2' "
             "tabindex=2>two</a></p>",
             0);
    ASSERT_NE(document, nullptr);
    // Gives the id of the element holding the focus highlight, or "-" when there is no highlight
    // or the element has no id, so a failed check prints something readable.
    auto highlighted = [&] {
        const auto* content = static_cast<const ContentDocument*>(document->GetContentDocument());
        const MarkupElement* element = content->FocusHighlight();
        int length = 0;
        const char16_t* id = element ? element->GetId(length) : nullptr;
        // The id comes with a length, so the string is built from the range and does not count on
        // a terminator.
        return id ? std::string(id, id + length) : std::string("-");
    };
    EXPECT_EQ(Act(window_, kActionFocusNextWidget), 1);
    EXPECT_EQ(highlighted(), "one");
    EXPECT_EQ(Act(window_, kActionFocusNextWidget), 1);
    EXPECT_EQ(highlighted(), "two");
    EXPECT_EQ(Act(window_, kActionFocusPreviousWidget), 1);
    EXPECT_EQ(highlighted(), "one");
}

}  // namespace
}  // namespace velka::testing
