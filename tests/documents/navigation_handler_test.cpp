// The arrow keys of a browser window over shown pages: the highlight moves
// between links, areas and frames through the window's navigation handler
// (the geometric engine in the normal layout, reading order in the
// single-column one), the view scrolls by the scroll step where nothing
// lies in the direction, the action key opens the highlighted link, going
// back highlights the same link again, and a key pressed before the page
// is laid out is answered once it is.

#include <memory>
#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/document/parser_driver.h"
#include "doctree/names/attr_keys.h"
#include "doctree/services/form_field_object.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/navigation/navigation_handler.h"
#include "documents/window/browser_window.h"
#include "dom/environment/document_scripting.h"
#include "dom/runtime/script_engine_manager.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "platform/input/action_names.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_listeners.h"
#include "render/device/document_view_listeners.h"
#include "render/device/drawing_device.h"
#include "render/widgets/widget_listener.h"
#include "navigation_fixture.h"

namespace velka::testing {
namespace {

struct KeyCase {
    const char* name;
    const char* file;
    int width;
    // The window's layout mode: 0 normal, 1 the single column.
    int layout_mode;
    const char* keys;
    const char* reached;
};

const KeyCase kKeyCases[] = {
    {"links", "links.html", 240, 0, "DRDUL", "one two three two one"},
    {"links at 480", "links.html", 480, 0, "DDR", "one three three"},
    {"links in a column", "links.html", 240, 1, "RRRL", "one two three two"},
    {"areas", "map.html", 240, 0, "DDRU", "top circle poly top"},
    {"areas in a column", "map.html", 480, 1, "RRR", "top circle poly"},
    {"frameset", "set.html", 480, 0, "DRLU", "fa fb fa2 fa"},
    {"iframe", "iframe.html", 240, 0, "DDDUU", "top fb after fb top"},
    {"iframe at 480", "iframe.html", 480, 0, "DDD", "top fb after"},
    // The disabled field is passed over.
    {"form controls", "form.html", 240, 0, "DDLDDU", "link text box list go list"},
    {"form controls at 480", "form.html", 480, 0, "DDDDU", "link text list go list"},
    {"form controls in a column", "form.html", 240, 1, "RRRRRL", "link box text list go list"},
    // The links the box shows, then a page of the box (framed as a whole)
    // that shows the third; the link below once the box is at its end, and
    // the box as a whole going back up. The single column lays the box out
    // at its full height.
    {"scrollable box", "box.html", 240, 0, "DDDDDDU", "above in1 in2 box in3 below box"},
    {"scrollable box at 480", "box.html", 480, 0, "DDDDD", "above in1 in2 box in3"},
    {"scrollable box in a column", "box.html", 240, 1, "RRRRRL", "above in1 in2 in3 below in3"},
};

class NavigationHandlerTest : public NavigationPageTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    // The highlighted element as its page shows it.
    std::string Highlighted() {
        NavigationHandler* handler = window_->GetNavigationHandler();
        TopLevelDocument* document = handler ? handler->GetCurrentDocument() : nullptr;
        auto* content = document ? static_cast<ContentDocument*>(document->GetContentDocument()) : nullptr;
        if (!content) return "-";
        // A control that took the keyboard shows the focus instead.
        return Id(content->HighlightTarget() ? content->HighlightTarget() : content->FocusHighlight());
    }
    std::string Press(const std::string& keys) {
        std::string out;
        for (char key : keys) {
            (void)window_->MoveHighlightByKey(DirectionOf(key));
            // A control that took the focus is styled anew: the move
            // waits for that layout.
            EXPECT_TRUE(RunUntil([this] {
                TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
                return !document || !document->IsLayoutPending();
            }));
            out += (out.empty() ? "" : " ") + Highlighted();
        }
        return out;
    }
    void PressAction(int action) {
        UserAction user_action(action);
        EXPECT_EQ(window_->GetFocusTarget()->OnUserAction(&user_action), 1);
    }
    std::string Title() {
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        const char16_t* title = document ? document->GetTitle() : nullptr;
        return title ? Narrow(title) : "-";
    }
};

TEST_P(NavigationHandlerTest, ArrowKeysReachTheExpectedElements) {
    const KeyCase& c = GetParam();
    WriteNavigationPages();
    viewing_.width = c.width;
    ASSERT_NE(ShowFile(c.file, c.layout_mode), nullptr);
    EXPECT_EQ(Press(c.keys), c.reached) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pages, NavigationHandlerTest, ::testing::ValuesIn(kKeyCases), CaseName<KeyCase>);

class NavigationHandlerPagesTest : public NavigationHandlerTest {};

// Counts what the window tells its user interface of the highlight.
struct HighlightCounts : WindowNavigationListener {
    void OnHighlightMoved(WindowController*) override { ++moved; }
    void OnHighlightCleared(WindowController*) override { ++cleared; }
    int moved = 0;
    int cleared = 0;
};

// The keys as the user presses them, through the input router, with the
// page's view holding the keyboard.
class NavigationKeysTest : public NavigationHandlerTest {
protected:
    void PressKey(unsigned key) { EXPECT_EQ(GlobalInputRouter->OnKeyPress(key, 0, 1), 1) << key; }
    void Type(const std::string& text) {
        for (char c : text) (void)GlobalInputRouter->OnKeyPress(static_cast<unsigned char>(c), 0, 1);
    }
    FormFieldObject* Focused() { return window_->Holder()->GetCurrentTopLevelDocument()->FocusedFormObject(); }
    FormFieldObject* ObjectOf(const char16_t* id) {
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        MarkupElement* element = document->GetParserDriver()->FindElementById(id);
        return element ? element->GetFormFieldObject() : nullptr;
    }
    std::string ValueOf(const char16_t* id) {
        FormFieldObject* object = ObjectOf(id);
        if (!object) return "<none>";
        std::u16string text(static_cast<std::size_t>(object->GetValueText(nullptr, false)) + 1, u'\0');
        text.resize(static_cast<std::size_t>(object->GetValueText(text.data(), false)));
        return Narrow(text.c_str());
    }
};

TEST_F(NavigationKeysTest, ATextFieldTakesTheKeyboardOnTheActionKeyOnly) {
    WriteNavigationPages();
    Write("sent.html", "<title>Sent</title><p>Sent.</p>");
    ASSERT_NE(ShowFile("form.html", 0), nullptr);
    window_->GetFocusTarget()->SetFocus(0);
    for (unsigned key : {kKeyDown, kKeyDown, kKeyRight}) PressKey(key);
    EXPECT_EQ(Highlighted(), "text");
    EXPECT_EQ(Focused(), nullptr) << "highlighted, not yet edited";
    Type("x");
    EXPECT_EQ(ValueOf(u"text"), "");
    PressKey(kKeyEnter);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused(), ObjectOf(u"text"));
    Type("hello");
    EXPECT_EQ(ValueOf(u"text"), "hello");
    PressKey(kKeyEnter);
    ASSERT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Title(), "Sent") << "Enter in the field submits its form";
}

TEST_F(NavigationKeysTest, TheActionKeyChecksAHighlightedCheckBox) {
    WriteNavigationPages();
    ASSERT_NE(ShowFile("form.html", 1), nullptr);
    window_->GetFocusTarget()->SetFocus(0);
    for (unsigned key : {kKeyRight, kKeyRight}) PressKey(key);
    EXPECT_EQ(Highlighted(), "box");
    EXPECT_EQ(Focused(), nullptr) << "the keyboard stays with the page";
    PressKey(kKeyEnter);
    EXPECT_TRUE(ObjectOf(u"box")->IsChecked());
    PressKey(kKeyRight);
    EXPECT_EQ(Highlighted(), "text");
    EXPECT_EQ(GlobalInputRouter->GetFocusedTarget(), window_->GetFocusTarget());
}

TEST_F(NavigationHandlerPagesTest, LeavingAScrollableBoxPagesItFirst) {
    WriteNavigationPages();
    TopLevelDocument* document = ShowFile("box.html", 0);
    ASSERT_NE(document, nullptr);
    MarkupElement* box = document->GetParserDriver()->FindElementById(u"box");
    ScrollableContainer* container = box->GetLayoutBox()->GetScrollableContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Press("DDD"), "above in1 in2");
    EXPECT_EQ(container->GetScrollY(), 0);
    EXPECT_EQ(Press("D"), "box");
    const int page = container->GetScrollY();
    EXPECT_GT(page, 0) << "a page of the box";
    EXPECT_EQ(window_->GetDrawingDevice()->GetScrollY(), 0) << "the page itself stays";
    EXPECT_EQ(Press("D"), "in3");
    EXPECT_EQ(Press("UU"), "box in1") << "paged back to its top";
    EXPECT_EQ(container->GetScrollY(), 0);
}

// Pages whose scripts listen: the script engine and the documents' script
// environments as start-up sets them up.
class NavigationScriptsTest : public NavigationHandlerTest {
protected:
    void SetUp() override {
        NavigationHandlerTest::SetUp();
        manager_ = std::make_unique<ScriptEngineManager>();
        ASSERT_EQ(EnsureScriptEngine(), 0);
        RegisterDocumentScripting();
    }
    void TearDown() override {
        NavigationHandlerTest::TearDown();
        UnregisterDocumentScripting();
        manager_.reset();
    }
    std::string TitleOf(const char16_t* id) {
        TopLevelDocument* document = window_->Holder()->GetCurrentTopLevelDocument();
        MarkupElement* element = document->GetParserDriver()->FindElementById(id);
        const char16_t* title = element ? element->GetAttrText(kAttrTitle, element->NamespaceIndex(), false, nullptr) : nullptr;
        return title ? Narrow(title) : "-";
    }

    std::unique_ptr<ScriptEngineManager> manager_;
};

TEST_F(NavigationScriptsTest, ClickHandlersAreReachedAndTheHighlightMovesThePointer) {
    Write("script.html",
          "<p><a id=plain href=1.html>Plain</a></p>"
          "<p><span id=click onclick=\"this.setAttribute('title','clicked')\">Click me</span></p>"
          "<p><a id=hover href=2.html onmouseover=\"this.setAttribute('title','over')\" "
          "onmouseout=\"this.setAttribute('title','out')\"><b>Hover</b></a></p>");
    ASSERT_NE(ShowFile("script.html", 0), nullptr);
    EXPECT_EQ(Press("DDD"), "plain click hover") << "an element with a click handler is a candidate";
    // The handlers run as the page's scripts run, from the message loop.
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"hover") == "over"; }));
    EXPECT_EQ(Press("U"), "click");
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"hover") == "out"; }));
    PressAction(kActionOpenLink);
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"click") == "clicked"; }));
}

TEST_F(NavigationScriptsTest, ThePageHearsItsViewScrollByTheScrollbar) {
    std::string page = "<body onscroll=\"document.getElementById('out').title='scrolled'\"><p id=out>Out</p>";
    for (int i = 0; i < 40; ++i) page += "<p>A line of the tall page.</p>";
    Write("scroll.html", page);
    ASSERT_NE(ShowFile("scroll.html", 0), nullptr);
    // The view's vertical bar, as its listener sees it.
    class Vertical : public ScrollbarControl {
    public:
        bool IsHorizontal() const override { return false; }
        int GetValue() const override { return 60; }
    } vertical;
    DrawingDevice* device = window_->GetDrawingDevice();
    device->GetViewListeners()->GetScrollbarListener()->OnScroll(&vertical, 0, 60, 0);
    EXPECT_EQ(device->GetScrollY(), 60);
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"out") == "scrolled"; }));
}

// The page hears "focus" when its view takes the keyboard and "blur" when
// another context takes it.
TEST_F(NavigationScriptsTest, ThePageHearsItsViewGainAndLoseTheKeyboard) {
    Write("focus.html",
          "<body onfocus=\"document.getElementById('out').title='focused'\" "
          "onblur=\"document.getElementById('out').title='blurred'\"><p id=out>Out</p>");
    ASSERT_NE(ShowFile("focus.html", 0), nullptr);
    FocusTarget elsewhere;
    elsewhere.SetFocus(0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), &elsewhere);
    ASSERT_EQ(TitleOf(u"out"), "-");
    window_->GetFocusTarget()->SetFocus(0);
    ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), window_->GetFocusTarget());
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"out") == "focused"; }));
    elsewhere.SetFocus(0);
    EXPECT_TRUE(RunUntil([this] { return TitleOf(u"out") == "blurred"; }));
}

// A script that makes the page taller and then scrolls its window: the
// view stays where the script put it.
TEST_F(NavigationScriptsTest, AScriptScrollsThePageItJustMadeTaller) {
    const char* const ways[] = {
        "for (var i = 0; i < 60; i++) { var p = document.createElement('p');"
        " p.appendChild(document.createTextNode('Line ' + i)); document.body.appendChild(p); }",
        "var t = ''; for (var i = 0; i < 60; i++) t += '<p>Line ' + i + '</p>';"
        " document.getElementById('more').innerHTML = t;",
    };
    for (const char* grow : ways) {
        Write("grown.html", std::string("<body><p>The top of the page</p><div id=more></div><script>") + grow +
                                " window.scrollTo(0, 300)</script>");
        ASSERT_NE(ShowFile("grown.html", 0), nullptr) << grow;
        DrawingDevice* device = window_->GetDrawingDevice();
        EXPECT_TRUE(RunUntil([&] { return device->GetScrollY() == 300; })) << grow << ": " << device->GetScrollY();
        Drain();
        EXPECT_EQ(device->GetScrollY(), 300) << grow;
    }
}

// A script that scrolls its window before the rest of the page has been
// read: the position is kept and taken once the page is tall enough.
TEST_F(NavigationScriptsTest, AScrollAskedBeforeThePageWasTallEnoughIsTakenLater) {
    std::string page = "<body><p>The top of the page</p><script>window.scrollTo(0, 300)</script>";
    for (int i = 0; i < 60; ++i) page += "<p>Line " + std::to_string(i) + "</p>";
    Write("early.html", page);
    ASSERT_NE(ShowFile("early.html", 0), nullptr);
    DrawingDevice* device = window_->GetDrawingDevice();
    EXPECT_TRUE(RunUntil([&] { return device->GetScrollY() == 300; })) << device->GetScrollY();
    Drain();
    EXPECT_EQ(device->GetScrollY(), 300);
}

// A push button shows its focused look while the highlight is on its
// element: the document answers which element holds the highlight.
TEST_F(NavigationHandlerPagesTest, ThePageKnowsWhichPushButtonTheHighlightIsOn) {
    Write("buttons.html",
          "<form><p><button id=button type=button>Button</button> <input id=submit type=submit value=Send> "
          "<a id=link href=1.html>Link</a></p></form>");
    TopLevelDocument* document = ShowFile("buttons.html", 1);
    ASSERT_NE(document, nullptr);
    auto highlighted = [&] {
        std::string out;
        for (const char16_t* id : {u"button", u"submit", u"link"})
            if (document->IsHighlightElement(document->GetParserDriver()->FindElementById(id)))
                out += (out.empty() ? "" : " ") + Narrow(id);
        return out;
    };
    EXPECT_EQ(highlighted(), "");
    EXPECT_EQ(Press("R"), "button");
    EXPECT_EQ(highlighted(), "button");
    EXPECT_EQ(Press("R"), "submit");
    EXPECT_EQ(highlighted(), "submit");
    EXPECT_EQ(Press("R"), "link");
    EXPECT_EQ(highlighted(), "link");
}

TEST_F(NavigationHandlerPagesTest, TheColumnFollowsTheFrameTheUserChose) {
    WriteNavigationPages();
    ASSERT_NE(ShowFile("set.html", 1), nullptr);
    EXPECT_EQ(Press("R"), "fa");
    PressAction(kActionFocusNextFrame);
    EXPECT_EQ(Press("R"), "fb") << "the next move starts in the chosen frame";
    EXPECT_EQ(Press("L"), "fa2");
}

TEST_F(NavigationHandlerPagesTest, TheActionKeyOpensTheLinkAndBackHighlightsItAgain) {
    WriteNavigationPages();
    Write("2.html", "<title>Two</title><p>Page two.</p>");
    ASSERT_NE(ShowFile("links.html", 0), nullptr);
    EXPECT_EQ(Press("DR"), "one two");
    PressAction(kActionOpenLink);
    ASSERT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Title(), "Two");
    window_->GoBack();
    ASSERT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Highlighted(), "two") << "the highlight stands where it stood";
    EXPECT_EQ(Press("L"), "one");
}

TEST_F(NavigationHandlerPagesTest, WithNothingInTheDirectionTheViewScrollsByTheStep) {
    std::string page = "<p><a id=first href=1.html>First</a></p>";
    for (int i = 0; i < 40; ++i) page += "<p>Line of text without links.</p>";
    page += "<p><a id=last href=2.html>Last</a></p>";
    Write("long.html", page);
    ASSERT_NE(ShowFile("long.html", 0), nullptr);
    HighlightCounts counts;
    window_->Controller()->SetNavigationListener(&counts);
    DrawingDevice* device = window_->GetDrawingDevice();
    EXPECT_EQ(Press("D"), "first");
    const int view = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    EXPECT_EQ(Press("D"), "-") << "scrolled away, the highlight goes";
    EXPECT_EQ(device->GetScrollY(), view / 2);
    EXPECT_EQ(Press("U"), "first") << "back in view from the view's edge";
    EXPECT_EQ(counts.moved, 2);
    EXPECT_EQ(counts.cleared, 1);
    window_->Controller()->SetNavigationListener(nullptr);
}

TEST_F(NavigationHandlerPagesTest, TheColumnsDownKeyScrollsAndTheHighlightFollows) {
    std::string page;
    for (int i = 0; i < 30; ++i) page += "<p><a id=l" + std::to_string(i) + " href=1.html>Link " + std::to_string(i) + "</a></p>";
    Write("column.html", page);
    ASSERT_NE(ShowFile("column.html", 1), nullptr);
    DrawingDevice* device = window_->GetDrawingDevice();
    EXPECT_EQ(Press("R"), "l0");
    const int view = device->ToDocumentLength(device->GetHeightWithoutScrollbar());
    (void)window_->MoveHighlightByKey(kNavigateDown);
    EXPECT_EQ(device->GetScrollY(), view / 4) << "\"Scroll Step Handheld\" of the view";
    EXPECT_NE(Highlighted(), "l0") << "the highlight left the view and follows";
    EXPECT_NE(Highlighted(), "-");
}

TEST_F(NavigationHandlerPagesTest, AKeyBeforeTheLayoutIsAnsweredOnceThePageIsLaidOut) {
    WriteNavigationPages();
    window_ = NewWindow();
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(window_->OpenUrlText(u"file:///links.html", 1), 0);
    EXPECT_EQ(window_->MoveHighlightByKey(kNavigateDown), 0) << "nothing laid out to move to";
    ASSERT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Highlighted(), "one");
}

}  // namespace
}  // namespace velka::testing
