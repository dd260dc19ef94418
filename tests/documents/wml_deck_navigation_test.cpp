// A WML deck read from a file and shown in a window: the window's holder
// keeps the deck's WML context, and the deck's timer, GO and PREV tasks
// navigate through the real message loop (pending URL, window history, the
// card each new document shows).

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/queued_message_dialog.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/wml/wml_context.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/window_history_entry.h"
#include "documents_fixture.h"

namespace velka::testing {
namespace {

std::vector<std::string> GlobalShownDeckBoxes;

int RecordDeckBox(const QueuedMessageDialog& dialog, void*) {
    GlobalShownDeckBoxes.push_back(Narrow(dialog.text_b.Text()) + ": " + Narrow(dialog.text_a.Text()));
    return 0;
}

// A deck of one card with the text given.
std::string Deck(const std::string& card) {
    return "<?xml version=\"1.0\"?>\n<wml>\n" + card + "\n</wml>\n";
}

// Card "one" goes to card "two" when its timer fires after 0.2 s, setting
// x on the way; card "two" has a DO that goes back.
constexpr char kDeck[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n"
    "<wml>\n"
    "<card id=\"one\" title=\"One\">\n"
    "  <onevent type=\"ontimer\"><go href=\"#two\"><setvar name=\"x\" value=\"$(y)5\"/></go></onevent>\n"
    "  <timer value=\"2\"/>\n"
    "  <p>first</p>\n"
    "</card>\n"
    "<card id=\"two\" title=\"Two\">\n"
    "  <do type=\"prev\" name=\"back\"><prev/></do>\n"
    "  <p>second $(x)</p>\n"
    "</card>\n"
    "</wml>\n";

class WmlDeckNavigationTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Start-up's table, by which the deck's elements are WML.
        ASSERT_EQ(NamespaceTable::Create(GlobalNamespaceTable), 0);
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        std::ofstream(root_ + "/deck.wml") << kDeck;
        saved_box_ = GlobalShowDialogBox;
        GlobalShowDialogBox = &RecordDeckBox;
        GlobalShownDeckBoxes.clear();
    }

    void TearDown() override {
        GlobalShowDialogBox = saved_box_;
        DocumentsTest::TearDown();
        delete GlobalNamespaceTable;
        GlobalNamespaceTable = nullptr;
    }

    DocumentHolder* Holder() const { return window_->Holder(); }
    TopLevelDocument* Current() const { return Holder()->GetCurrentTopLevelDocument(); }
    // The URL the holder shows once its document is complete; empty while
    // a load is on its way.
    std::string Shown() const { return ShownIn(window_); }
    static std::string ShownIn(BrowserWindow* window) {
        DocumentHolder* holder = window->Holder();
        TopLevelDocument* document = holder->GetCurrentTopLevelDocument();
        if (!document || !document->GetParserDriver() || !document->GetParserDriver()->IsFinished())
            return "";
        if (holder->LoadState() != DocumentHolder::kIdle) return "";
        return Text(document->Url());
    }
    // Runs the loop until the holder has shown `count` pages after the
    // present one (at most 3 s), and answers what it showed, in order.
    std::vector<std::string> RunUntilShown(std::size_t count) {
        std::vector<std::string> shown;
        std::string last = Shown();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (shown.size() < count && std::chrono::steady_clock::now() < end) {
            RunFor(5);
            std::string now = Shown();
            if (!now.empty() && now != last) shown.push_back(now);
            if (!now.empty()) last = now;
        }
        return shown;
    }
    // The id of the card the current document shows.
    std::string CardShown() const {
        DocumentTree* tree = Current() ? Current()->GetDocumentTree() : nullptr;
        MarkupElement* card = tree ? tree->WmlCurrentCard() : nullptr;
        int length = 0;
        const char16_t* id = card ? card->GetId(length) : nullptr;
        return id ? Narrow(std::u16string(id, static_cast<std::size_t>(length)).c_str()) : "";
    }
    std::string Variable(const char16_t* name) const { return VariableIn(window_, name); }
    static std::string VariableIn(BrowserWindow* window, const char16_t* name) {
        WmlContext* context = window->Holder()->GetWmlContext();
        const char16_t* value = context ? context->FindVariable(name, -1) : nullptr;
        return value ? Narrow(value) : "(unset)";
    }
    std::vector<std::string> History() const {
        std::vector<std::string> urls;
        for (WindowHistoryEntry* entry = Holder()->FirstEntry(); entry; entry = entry->NextEntry())
            urls.push_back(Text(entry->Url()));
        return urls;
    }
    // The current card's DO, run as the user runs it.
    int RunDo() {
        DocumentTree* tree = Current()->GetDocumentTree();
        for (TreeNode* node = tree->GetRootElement(); node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            if (element->GetNamespaceType() != kNamespaceWml || element->Type() != kWmlDo) continue;
            WmlContext* context = Holder()->GetWmlContext();
            WmlBoundElement* bound = context->FindBoundElement(element);
            return bound ? context->PerformTask(bound, kWmlNoEvent) : -1;
        }
        return -1;
    }

    // Opens the URL and runs the loop until it is shown.
    void Open(const std::string& url, bool task_load = false) {
        ASSERT_EQ(window_->OpenUrlText(std::u16string(url.begin(), url.end()).c_str(), 1), 0);
        // The window loads for a WML task: what shows the deck marks the
        // history.
        if (task_load) window_->SetWmlTaskLoad(1);
        ASSERT_EQ(RunUntilShown(1), std::vector<std::string>{url});
    }
    int CurrentNumber() const { return window_->HistoryCurrent(); }

    BrowserWindow* window_ = nullptr;
    DialogBoxFunction saved_box_ = nullptr;
};

TEST_F(WmlDeckNavigationTest, TimerGoAndPrevNavigateThroughTheHolder) {
    const std::string deck = "file://localhost/deck.wml";
    ASSERT_EQ(window_->OpenUrlText(u"file://localhost/deck.wml", 1), 0);
    EXPECT_EQ(RunUntilShown(2), (std::vector<std::string>{deck, deck + "#two"})) << "the timer's GO";
    ASSERT_NE(Holder()->GetWmlContext(), nullptr) << "the holder keeps the deck's context";
    EXPECT_EQ(CardShown(), "two");
    EXPECT_EQ(Variable(u"x"), "5") << "the GO's SETVAR took effect on entering card two";
    EXPECT_EQ(History(), (std::vector<std::string>{deck, deck + "#two"}));
    EXPECT_FALSE(Holder()->GetWmlContext()->Flags() & WmlContext::kTimerRunsFlag) << "card two has no timer";

    // PREV goes to the entry before; card one is entered backward and its
    // timer leads to card two again.
    ASSERT_EQ(RunDo(), 0);
    EXPECT_EQ(RunUntilShown(2), (std::vector<std::string>{deck, deck + "#two"}));
    EXPECT_EQ(CardShown(), "two");
    EXPECT_EQ(History(), (std::vector<std::string>{deck, deck + "#two", deck, deck + "#two"}));
    EXPECT_EQ(Variable(u"x"), "5") << "variables live from card to card";
}

TEST_F(WmlDeckNavigationTest, ADeckShownAgainFromTheHistoryEntersItsCardAgain) {
    const std::string deck = "file://localhost/deck.wml";
    ASSERT_EQ(window_->OpenUrlText(u"file://localhost/deck.wml", 1), 0);
    ASSERT_EQ(RunUntilShown(2), (std::vector<std::string>{deck, deck + "#two"}));
    DocumentBase* first = Holder()->FirstEntry()->GetDocument();
    // Back to card one's document as it was: its card registers again,
    // entered backward, and its timer runs once more.
    window_->GoBack();
    EXPECT_EQ(Holder()->GetCurrentDocument(), first);
    EXPECT_EQ(CardShown(), "one");
    EXPECT_TRUE(Holder()->GetWmlContext()->Flags() & WmlContext::kTimerRunsFlag);
    EXPECT_EQ(RunUntilShown(1), std::vector<std::string>{deck + "#two"});
    EXPECT_EQ(History(), (std::vector<std::string>{deck, deck + "#two"}))
        << "the entry after card one is replaced";
}

TEST_F(WmlDeckNavigationTest, APageThatIsNoDeckEndsTheContext) {
    std::ofstream(root_ + "/page.html") << "<title>Page</title><p>page";
    ASSERT_EQ(window_->OpenUrlText(u"file://localhost/deck.wml", 1), 0);
    ASSERT_EQ(RunUntilShown(1), std::vector<std::string>{"file://localhost/deck.wml"});
    ASSERT_NE(Holder()->GetWmlContext(), nullptr);
    EXPECT_EQ(CardShown(), "one");
    ASSERT_EQ(window_->OpenUrlText(u"file:///page.html", 1), 0);
    EXPECT_EQ(RunUntilShown(1), std::vector<std::string>{"file://localhost/page.html"});
    EXPECT_EQ(Holder()->GetWmlContext(), nullptr) << "its timer is gone with it";
    RunFor(300);
    EXPECT_EQ(Shown(), "file://localhost/page.html") << "the deck's timer no longer navigates";
}

// A deck whose ACCESS refuses the page before it is not shown: the user is
// told, and the window goes back to that page.
TEST_F(WmlDeckNavigationTest, ADeckThatRefusesAccessIsNotShown) {
    std::ofstream(root_ + "/page.html") << "<title>Page</title><p>page";
    std::ofstream(root_ + "/closed.wml")
        << Deck("<head><access domain=\"example.org\"/></head><card id=\"c\"><p>closed</p></card>");
    Open("file://localhost/page.html");
    ASSERT_EQ(window_->OpenUrlText(u"file://localhost/closed.wml", 1), 0);
    RunFor(300);
    EXPECT_EQ(Shown(), "file://localhost/page.html");
    EXPECT_EQ(History(), std::vector<std::string>{"file://localhost/page.html"})
        << "the deck's entry is dropped";
    EXPECT_EQ(
        GlobalShownDeckBoxes,
        std::vector<std::string>{"Access denied: This deck may not be opened from the page you came from."});
}

// Each deck that a WML task load shows drops the entries after the mark
// of the one before, and becomes the mark.
TEST_F(WmlDeckNavigationTest, DecksShownByTaskLoadsMarkTheHistory) {
    for (const char* name : {"a", "b", "c", "d"})
        std::ofstream(root_ + "/" + name + ".wml")
            << Deck(std::string("<card id=\"") + name + "\"><p>" + name + "</p></card>");
    const std::string base = "file://localhost/";
    Open(base + "a.wml");
    EXPECT_EQ(Holder()->GetWmlContext()->HistoryMark(), -1);
    Open(base + "b.wml", true);
    const int b = CurrentNumber();
    EXPECT_EQ(Holder()->GetWmlContext()->HistoryMark(), b);
    EXPECT_FALSE(Holder()->GetWmlContext()->Flags() & WmlContext::kHolderFlag);
    Open(base + "c.wml");
    EXPECT_EQ(Holder()->GetWmlContext()->HistoryMark(), b) << "a load of the user's own leaves the mark";
    EXPECT_EQ(History(), (std::vector<std::string>{base + "a.wml", base + "b.wml", base + "c.wml"}));
    Open(base + "d.wml", true);
    EXPECT_EQ(History(), (std::vector<std::string>{base + "a.wml", base + "b.wml", base + "d.wml"}))
        << "the entry after the mark is dropped";
    EXPECT_EQ(Holder()->GetWmlContext()->HistoryMark(), CurrentNumber());
}

// A GO into a card that asks for a new context starts the context afresh:
// the variables go, and the window history keeps the new card only.
TEST_F(WmlDeckNavigationTest, AGoIntoANewContextCardStartsAfresh) {
    std::ofstream(root_ + "/page.html") << "<title>Page</title><p>page";
    std::ofstream(root_ + "/go.wml") << Deck(
        "<card id=\"g\"><do type=\"accept\" name=\"go\"><go href=\"fresh.wml\"/></do><p>go</p></card>");
    std::ofstream(root_ + "/fresh.wml") << Deck("<card id=\"f\" newcontext=\"true\"><p>fresh</p></card>");
    Open("file://localhost/page.html");
    Open("file://localhost/go.wml");
    ASSERT_NE(Holder()->GetWmlContext()->SetVariable(u"old", u"1"), nullptr);
    ASSERT_EQ(RunDo(), 0);
    EXPECT_EQ(RunUntilShown(1), std::vector<std::string>{"file://localhost/fresh.wml"});
    EXPECT_EQ(CardShown(), "f");
    EXPECT_EQ(Variable(u"old"), "(unset)");
    EXPECT_EQ(History(), std::vector<std::string>{"file://localhost/fresh.wml"});
    EXPECT_EQ(Holder()->GetWmlContext()->HistoryMark(), -1);
}

// A deck opened in a new window from a deck another window shows goes on
// with that window's variables and the values of the task that led there;
// the lender gives the task up. A deck opened from a page that is no deck
// starts with a context of its own.
TEST_F(WmlDeckNavigationTest, ADeckOpenedFromAnotherWindowsDeckBorrowsItsContext) {
    std::ofstream(root_ + "/page.html") << "<title>Page</title><p>page";
    std::ofstream(root_ + "/from.wml") << Deck("<card id=\"a\"><p>from</p></card>");
    std::ofstream(root_ + "/to.wml") << Deck("<card id=\"b\"><p>to $(x)</p></card>");
    Open("file://localhost/from.wml");
    WmlContext* lender = Holder()->GetWmlContext();
    ASSERT_NE(lender->SetVariable(u"x", u"5"), nullptr);
    ASSERT_NE(lender->AddPendingValue(u"y", u"set by the task"), nullptr);

    struct Case {
        const char* referrer;
        const char* x;
        const char* y;
    };
    // Windows ask their neighbours in the window list: each new window
    // comes after the one before.
    for (const Case& c : {Case{"file://localhost/from.wml", "5", "set by the task"},
                          Case{"file://localhost/page.html", "(unset)", "(unset)"}}) {
        SCOPED_TRACE(c.referrer);
        BrowserWindow* opened = NewWindow(window_);
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(opened->OpenUrlInHolder(Url("file://localhost/to.wml"), Url(c.referrer), false, false, -1, 0), 0);
        ASSERT_TRUE(RunUntil([&] { return !ShownIn(opened).empty(); }, 3000));
        ASSERT_NE(opened->Holder()->GetWmlContext(), nullptr);
        EXPECT_NE(opened->Holder()->GetWmlContext(), lender);
        EXPECT_EQ(VariableIn(opened, u"x"), c.x);
        EXPECT_EQ(VariableIn(opened, u"y"), c.y);
    }
    EXPECT_EQ(Variable(u"x"), "5") << "the lender keeps its variables";
    EXPECT_EQ(Variable(u"y"), "(unset)") << "and gives up the task";
}

}  // namespace
}  // namespace velka::testing
