// What a window shows of a load: states with their status texts, progress,
// the start and end of loading, the security grade, the title and scale,
// and error messages.

#include "core/messages/queued_message_dialog.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/holder/document_messages.h"
#include "documents/document/top_level_document.h"
#include "documents_fixture.h"

namespace velka::testing {
namespace {

// Drives a browser window directly and compares what it tells the outside with exact lists of
// texts. Two recorders take the reports: the application's listener, emptied by each Take(), and
// this list, filled through the replaced dialog box hook. Some calls report at once while others
// only post a message, so tests run Drain() before they look at the posted ones. The last test
// goes through a real URL load instead and reads the page that a failure leaves in the window.
std::vector<std::string> GlobalShownBoxes;

// Has the signature of the dialog box hook. It keeps only the text_b part and returns 0 at once,
// so no box opens and Drain() is not held up.
int RecordBox(const QueuedMessageDialog& dialog, void*) {
    GlobalShownBoxes.push_back(Narrow(dialog.text_b.Text()));
    return 0;
}

class LoadingDisplayTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        // Drops whatever making the window reported, so that each test's first Take() holds only
        // its own events.
        GetListener().Take();
        saved_box_ = GlobalShowDialogBox;
        GlobalShowDialogBox = &RecordBox;
        GlobalShownBoxes.clear();
    }
    void TearDown() override {
        // The hook is a global: left in place, it would go on recording for tests outside this
        // fixture.
        GlobalShowDialogBox = saved_box_;
        DocumentsTest::TearDown();
    }
    RecordingListener& GetListener() { return application_.listener; }

    BrowserWindow* window_ = nullptr;
    DialogBoxFunction saved_box_ = nullptr;
};

TEST_F(LoadingDisplayTest, StatesAndProgressReachTheListenerInOrder) {
    window_->LoadingStarted(true, true);
    EXPECT_TRUE(GetListener().Take().empty()) << "started only when the message is handled";
    Drain();
    EXPECT_EQ(GetListener().Take(), std::vector<std::string>{"started"});
    window_->SetLoadingState(1, const_cast<char16_t*>(u"a.test"));
    window_->SetLoadingState(1, nullptr);  // the same state without text: nothing
    window_->SetLoadingState(3, const_cast<char16_t*>(u"a.test"));
    window_->AddProgress(100, 1, const_cast<char16_t*>(u"a.test"));
    // Amounts add up over the load: 100 and then 50 are reported as 150.
    window_->AddProgress(50, 0, nullptr);
    // The number this returns ends up in the status text as "(2 waiting)". It is global too and is
    // cleared right after the one state that needs it.
    GlobalWaitingConnectionCounter = [] { return 2; };
    window_->SetLoadingState(4, const_cast<char16_t*>(u"a.test"));
    GlobalWaitingConnectionCounter = nullptr;
    window_->SetLoadingState(12, nullptr);
    window_->SetInlineCounts(1, 10, 3, 30);
    window_->LoadingFinished();
    // Ending twice is harmless: the list below has a single "finished" event.
    window_->LoadingFinished();
    Drain();
    EXPECT_EQ(GetListener().Take(), (std::vector<std::string>{
                                     "progress 0/0 0 \"Looking up a.test...\"",
                                     "progress 0/0 0 \"Connecting to a.test...\"",
                                     "progress 100/0 1 \"Connecting to a.test...\"",
                                     "progress 100/0 1 \"Loading a.test...\"",
                                     "progress 150/0 0 \"Loading a.test...\"",
                                     "progress 150/0 0 \"Loaded \"",
                                     "progress 150/0 0 \"Waiting for a connection to a.test (2 waiting)...\"",
                                     "clear status",
                                     "progress 150/0 1 \"\"",
                                     "progress 150/0 0 \"\"",
                                     "finished 3",
                                 }));
    EXPECT_EQ(window_->WindowState(), BrowserWindow::kNotLoading);
}

TEST_F(LoadingDisplayTest, TheSecurityGradeOnlyFallsDuringALoad) {
    // The cases run on one window and build on each other, so their order matters. Levels 1 to 3
    // are stored doubled: 2 gives 4, and the 3 after it would give 6, which is higher, so 4 stays
    // and nothing is told. After 0, level 1 cannot raise the grade either, but 10 puts it back to
    // 10 silently, which lets the next 1 lower it to 2. 0x10A has 10 in its low byte, stores 10
    // and is told as 4.
    struct Case {
        int level;
        int stored;
        const char* told;
    } cases[] = {
        {3, 6, "security 3"}, {2, 4, "security 2"}, {3, 4, nullptr},      {0, 0, "security 0"},
        {1, 0, nullptr},      {10, 10, nullptr},    {1, 2, "security 1"}, {0x10A, 10, "security 4"},
    };
    for (const Case& c : cases) {
        window_->SetSecurityState(c.level, 0, const_cast<char16_t*>(u"TLS"));
        EXPECT_EQ(window_->SecurityGrade(), c.stored) << c.level;
        std::vector<std::string> told = GetListener().Take();
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.level;
    }
}

TEST_F(LoadingDisplayTest, ScaleIsRoundedClampedAndChangedByMessage) {
    struct Case {
        int percent;
        int scale;
    } cases[] = {{1, 20}, {1001, 1000}, {95, 100}, {100, 100}, {141, 150}};
    for (const Case& c : cases) {
        window_->SetScale(c.percent);
        EXPECT_EQ(window_->GetScale(), c.scale) << c.percent;
    }
    struct MessageCase {
        int before;
        std::intptr_t value;
        int after;
    } messages[] = {
        {100, 0xFFF6, 90}, {40, 0xFFE2, 20}, {300, 0x10000 + 150, 150}, {100, 10, 110},
    };
    for (const MessageCase& m : messages) {
        window_->SetScale(m.before);
        window_->GetMessageDispatcher()->PostMessage(MSG_SET_SCALE, 0, m.value);
        Drain();
        EXPECT_EQ(window_->GetScale(), m.after) << m.value;
    }
}

TEST_F(LoadingDisplayTest, LongAndEmptyTitlesAreShortenedAndReplaced) {
    std::u16string long_title(200, u'x');
    window_->SetTitle(long_title.c_str(), false);
    window_->SetTitle(u"", false);
    window_->SetTitle(u"  Page  ", false);
    window_->SetTitle(u"Page", false);
    window_->SetTitle(u"Page", true);
    // The cut title is 124 characters plus three dots, 127 in all. Surrounding blanks are dropped,
    // so the last three calls all come to "Page", yet they give only two events.
    EXPECT_EQ(GetListener().Take(), (std::vector<std::string>{"title " + std::string(124, 'x') + "...", "title ...",
                                                           "title Page", "title Page"}));
    EXPECT_EQ(Narrow(window_->GetTitle()), "Page");
}

TEST_F(LoadingDisplayTest, ErrorMessagesNameTheErrorAndTheUrl) {
    window_->ShowErrorMessage(12345, Url("http://a.test/missing"), nullptr);
    window_->ShowErrorMessage(20003, Url("telnet://a.test/"), u"detail");
    // Without a URL no box appears, which is why three calls leave two texts. An error number with
    // no text of its own is shown as an internal error with the number, and a detail gets its own
    // paragraph before the address.
    window_->ShowErrorMessage(20003, UrlHandle(), nullptr);
    Drain();
    EXPECT_EQ(GlobalShownBoxes, (std::vector<std::string>{
                               "Internal error (12345)\n\nhttp://a.test/missing\n",
                               "This kind of address cannot be opened.\n\ndetail\n\ntelnet://a.test/\n",
                           }));
    // After this window type is applied, the same error adds no box: the count stays at two.
    window_->ApplyWindowType(7);
    window_->ShowErrorMessage(12345, Url("http://a.test/missing"), nullptr);
    Drain();
    EXPECT_EQ(GlobalShownBoxes.size(), 2u);
}

// The text of an element's subtree, its text nodes joined.
std::string SubtreeText(const MarkupElement* element) {
    if (element->IsTextNode()) return Narrow(element->Text());
    std::string text;
    // Children are joined in document order with nothing between them, so the texts of
    // neighbouring elements run together.
    for (const MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        text += SubtreeText(child);
    return text;
}

TEST_F(LoadingDisplayTest, AFailedFirstLoadShowsTheErrorAsThePageALaterOneAsAMessage) {
    // Opening returns 0 even for a scheme nobody handles; the failure shows only once the messages
    // are drained.
    ASSERT_EQ(window_->OpenUrlText(u"nosuchscheme:a<b>&c", 1), 0);
    Drain();
    EXPECT_TRUE(GlobalShownBoxes.empty());
    TopLevelDocument* page = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Narrow(page->GetTitle()), "This kind of address cannot be opened.");
    MarkupElement* body = page->GetParserDriver()->GetBodyElement();
    ASSERT_NE(body, nullptr);
    // The heading, then the address as text: its "&" stays a character.
    std::string text = SubtreeText(body);
    EXPECT_NE(text.find("This kind of address cannot be opened."), std::string::npos) << text;
    EXPECT_NE(text.find("nosuchscheme:a%3Cb%3E&c"), std::string::npos) << text;

    // With a page shown, a failed load keeps it and tells in a message.
    ASSERT_EQ(window_->OpenUrlText(u"othersscheme:x", 1), 0);
    Drain();
    // The same document pointer shows that the page was neither replaced nor loaded again. The
    // list below holds one text, so the first failure added no box.
    EXPECT_EQ(window_->Holder()->GetCurrentTopLevelDocument(), page);
    EXPECT_EQ(GlobalShownBoxes,
              (std::vector<std::string>{"This kind of address cannot be opened.\n\nothersscheme:x\n"}));
}

}  // namespace
}  // namespace velka::testing
