/*
 * Drives a WML context over a hand-built deck of two cards, without a parser. A fake holder
 * supplies the URL history, receives the pending URL and notes each load message; the tests enter
 * a card by registering its events, timer and tasks themselves and then asking the context to
 * perform the pending task. The cases follow timers, GO, PREV, entry events, form-like submissions
 * and a new context. The holder, the dispatcher, the namespace table and the URL manager must be
 * set up before the context is used and outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/form_submission_port.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "doctree/wml/wml_variable.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"
#include "token_list.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// A window's document holder: its history of URLs, and the steps of the
// WML tasks it was asked to carry out.
class DeckHolder : public WmlHolderPort, public MessageTarget {
public:
    MessageDispatcher* WindowDispatcher() override { return GlobalDispatcher; }
    int FrameId() override { return 7; }
    // The last entry is the current page; an empty history gives an empty handle.
    void GetCurrentUrl(UrlHandle& out) override { out = history.empty() ? UrlHandle() : history.back(); }
    DocumentTree* GetCurrentTree() override { return nullptr; }
    // Needs two entries: with one page visited there is nothing to go back to, and the handle
    // comes out empty.
    void GetPreviousUrl(UrlHandle& out) override {
        out = history.size() < 2 ? UrlHandle() : history[history.size() - 2];
    }
    void SetPendingUrl(const UrlHandle& url, bool) override { pending = url; }
    // Keeps just the newest entry. The history must not be empty, as end() - 1 would then point
    // before the start.
    void TrimHistory() override { history.erase(history.begin(), history.end() - 1); }
    void ShowAccessDenied() override { steps.push_back("access denied"); }
    // The tests make the context themselves, so the holder neither offers nor creates one.
    WmlContext* GetWmlContext() override { return nullptr; }
    int CreateWmlContext() override { return -2; }

    // Takes the place of loading a page. Messages for another frame are ignored; the message
    // carries the record of the pending URL, so SetPendingUrl must have run before it arrives. The
    // step is noted before on_load runs, which keeps the order of steps right when on_load adds
    // its own.
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        if (message != MSG_LOAD_PENDING_URL || second != FrameId()) return 0;
        EXPECT_EQ(reinterpret_cast<UrlRecord*>(first), pending.Record());
        steps.push_back("load " + Fragment(pending));
        if (on_load) on_load();
        return 0;
    }
    // A URL without a fragment, such as deck.wml, gives "(deck)"; deck.wml#two gives "two".
    static std::string Fragment(const UrlHandle& url) {
        const char* fragment = url.GetFragmentName();
        return fragment && *fragment ? fragment : "(deck)";
    }

    std::vector<UrlHandle> history;
    UrlHandle pending;
    std::vector<std::string> steps;
    std::function<void()> on_load;
};

// A deck of two cards as the WML bindings register it:
//   card "one": an ONEVENT ontimer task GO "#two" with SETVAR x=5, TIMER 2
//   card "two": a DO with PREV
class WmlDeckTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
        ASSERT_EQ(NamespaceTable::Create(namespaces_), 0);
        GlobalNamespaceTable = namespaces_;
        // A manager is made only when none is in place; otherwise url_manager_ stays null and
        // deleting it in TearDown does nothing.
        if (!GlobalUrlManager) {
            ASSERT_EQ(UrlManager::Create(url_manager_), 0);
        }
        deck_ = Element(kWmlWml, {});
        card_one_ = Element(kWmlCard, {{u"id", u"one"}}, deck_);
        onevent_ = Element(kWmlOnevent, {}, card_one_);
        go_ = Element(kWmlGo, {}, onevent_);
        SetHref(go_, u"#two");
        Element(kWmlSetvar, {{u"name", u"x"}, {u"value", u"$(y)5"}}, go_);
        card_two_ = Element(kWmlCard, {{u"id", u"two"}}, deck_);
        do_ = Element(kWmlDo, {{u"name", u"back"}}, card_two_);
        Element(kWmlPrev, {}, do_);
        ASSERT_EQ(GlobalDispatcher->Subscribe(&holder_, MSG_LOAD_PENDING_URL, 0), 0);
    }
    // The context goes first, since it refers to the holder and to elements of the deck. The URL
    // handles are emptied before the URL manager that owns their records, and the elements go
    // before the namespace table.
    void TearDown() override {
        context_.reset();
        GlobalDispatcher->UnsubscribeAll(&holder_);
        holder_.history.clear();
        holder_.pending = UrlHandle();
        DeleteElementSubtree(deck_);
        GlobalNamespaceTable = nullptr;
        delete namespaces_;
        delete url_manager_;
        PlatformTest::TearDown();
    }
    // The element is built without a document tree. One given a parent is deleted with the deck;
    // without a parent it would have to be deleted on its own.
    MarkupElement* Element(int type, TokenList attributes, MarkupElement* parent = nullptr) {
        auto* element = new MarkupElement;
        EXPECT_EQ(element->Construct(nullptr, kNsWml, type, AttributesOf(attributes), 0), 0);
        if (parent) element->AppendTo(parent);
        return element;
    }
    static const TokenAttribute* AttributesOf(TokenList& list) { return list.Get(); }
    // Stores the HREF as plain text, so "#two" stays relative until a task resolves it.
    static void SetHref(MarkupElement* element, const char16_t* href) {
        char16_t* text = MakeAttributeText(href, TerminatedLength(href), false, ReferenceMode::kLenient, false);
        ASSERT_EQ(element->SetAttr(kAttrHref, kValueText, reinterpret_cast<std::intptr_t>(text), true, kNsHtml, false), 0);
    }
    void Visit(const char16_t* url) {
        UrlHandle handle;
        GlobalUrlManager->GetUrl(url, handle);
        holder_.history.push_back(handle);
    }
    // The holder shows a card: the task's values, events and timer take
    // effect as the bindings register them.
    void EnterCard(MarkupElement* card) {
        if (card == card_one_) {
            ASSERT_EQ(context_->SetCardEvent(kWmlOnTimer, new WmlBoundElement(onevent_)), 0);
            ASSERT_EQ(context_->SetTimer(nullptr, u"2"), 0);
        } else {
            WmlBoundElement* bound = context_->BindElement(do_);
            ASSERT_NE(bound, nullptr);
            ASSERT_EQ(context_->BindTask(bound, do_), 0);
        }
        // Comes after the registrations, because performing the pending task looks at the events
        // and timer they set up.
        ASSERT_EQ(context_->PerformPendingTask(), 0);
    }

    NamespaceTable* namespaces_ = nullptr;
    UrlManager* url_manager_ = nullptr;
    DeckHolder holder_;
    std::unique_ptr<WmlContext> context_;
    MarkupElement* deck_ = nullptr;
    MarkupElement* card_one_ = nullptr;
    MarkupElement* onevent_ = nullptr;
    MarkupElement* go_ = nullptr;
    MarkupElement* card_two_ = nullptr;
    MarkupElement* do_ = nullptr;
};

TEST_F(WmlDeckTest, TimerGoAndPrevRunInOrder) {
    context_ = std::make_unique<WmlContext>(&holder_);
    // The SETVAR's value is "$(y)5", so y = 1 makes x "15".
    ASSERT_NE(context_->SetVariable(u"y", u"1"), nullptr);
    Visit(u"http://example.org/deck.wml");
    EnterCard(card_one_);
    EXPECT_TRUE(context_->Flags() & WmlContext::kTimerRunsFlag);

    // Counts the loads: the first is the timer's GO, the second the PREV, which ends the message
    // loop.
    int loads = 0;
    holder_.on_load = [&] {
        if (++loads == 1) {
            // The timer's GO: the SETVAR is pending until card two shows.
            EXPECT_EQ(std::u16string(context_->FindVariable(u"x", -1)), u"15") << "pending values are seen";
            EXPECT_TRUE(context_->Flags() & WmlContext::kGoFlag);
            // The order is that of a page change: the old card's state is saved, the history
            // grows, and then the new card registers its bindings.
            ASSERT_EQ(context_->SaveState(), 0);
            holder_.history.push_back(holder_.pending);
            EnterCard(card_two_);
            holder_.steps.push_back("x=" + std::string(context_->FindVariable(u"x", -1) ? "set" : "unset"));
            // The user runs the DO's PREV task.
            WmlBoundElement* bound = context_->FindBoundElement(do_);
            ASSERT_NE(bound, nullptr);
            EXPECT_EQ(context_->PerformTask(bound, kWmlNoEvent), 0);
        } else {
            host::PostQuitMessage(0);
        }
    };
    // Returns once on_load has posted the quit message; without the second load the test would not
    // end.
    GlobalMessageQueue->Run();
    EXPECT_EQ(holder_.steps, (std::vector<std::string>{"load two", "x=set", "load (deck)"}));
    EXPECT_TRUE(holder_.pending == holder_.history.front()) << "PREV goes back to the first card";
    EXPECT_EQ(context_->FindBoundElement(do_)->Element(), do_);
    EXPECT_FALSE(context_->Flags() & WmlContext::kTimerRunsFlag);
}

TEST_F(WmlDeckTest, PrevOnTheFirstPageAndTimerValues) {
    context_ = std::make_unique<WmlContext>(&holder_);
    Visit(u"http://example.org/deck.wml");
    UrlHandle url;
    std::uint32_t flags = 0;
    // With a single history entry the URL stays empty, but the flag for the kind of task is still
    // set.
    context_->ResolveTask(url, do_, &flags, kWmlNoEvent);
    EXPECT_TRUE(url.IsEmpty()) << "no history entry before the first";
    EXPECT_EQ(flags, WmlContext::kPrevFlag);

    EXPECT_EQ(context_->SetTimer(nullptr, u"x1"), -1);
    EXPECT_EQ(context_->Timer(), nullptr) << "refused values leave the timer";
    ASSERT_NE(context_->SetVariable(u"delay", u"30"), nullptr);
    EXPECT_EQ(context_->SetTimer(u"delay", u"50"), 0);
    EXPECT_EQ(std::u16string(context_->Timer()->Value()), u"30") << "the named variable's value goes first";

    // A timer that fires on a card without an ontimer task becomes "0".
    context_->StartTimer(true);
    // The timer message is handed over directly, so no message loop and no waiting are needed.
    EXPECT_EQ(context_->OnMessage(MSG_WML_TIMER, 0, 0), 0);
    EXPECT_EQ(std::u16string(context_->FindVariable(u"delay", -1)), u"0");
}

TEST_F(WmlDeckTest, EnterEventsFollowTheTaskKind) {
    context_ = std::make_unique<WmlContext>(&holder_);
    Visit(u"http://example.org/deck.wml");
    MarkupElement* forward = Element(kWmlOnevent, {}, card_two_);
    SetHref(Element(kWmlGo, {}, forward), u"#forward");
    MarkupElement* backward = Element(kWmlOnevent, {}, card_two_);
    SetHref(Element(kWmlGo, {}, backward), u"#backward");
    const struct {
        const char* name;
        std::uint32_t task;
        std::string load;
    } cases[] = {
        {"entered through GO", WmlContext::kGoFlag, "forward"},
        {"entered through PREV", WmlContext::kPrevFlag, "backward"},
        {"entered through REFRESH", WmlContext::kRefreshFlag, ""},
    };
    for (const auto& c : cases) {
        // Cleared so that an empty handle afterwards means no event led anywhere in this round.
        holder_.pending = UrlHandle();
        // The flag tells how the card was entered and must be set before the pending task is
        // performed. Both events are registered in each round: GO picks the forward one, PREV the
        // backward one and REFRESH neither.
        context_->SetFlags(c.task);
        ASSERT_EQ(context_->SetCardEvent(kWmlOnEnterForward, new WmlBoundElement(forward)), 0);
        ASSERT_EQ(context_->SetCardEvent(kWmlOnEnterBackward, new WmlBoundElement(backward)), 0);
        ASSERT_EQ(context_->PerformPendingTask(), 0);
        EXPECT_EQ(holder_.pending.IsEmpty() ? std::string() : DeckHolder::Fragment(holder_.pending), c.load) << c.name;
        context_->ClearFlags(WmlContext::kGoFlag | WmlContext::kRefreshFlag);
    }
}

// The forms side: every GO it is asked to build leads to one URL.
class FakeSubmission : public FormSubmissionPort {
public:
    int BuildGoRequest(WmlContext*, DocumentTree*, MarkupElement* go, const UrlHandle&, UrlHandle& out) override {
        // Noted so a test can tell which GOs went through the forms side.
        built.push_back(go);
        GlobalUrlManager->GetUrl(u"http://example.org/submitted", out);
        return 0;
    }
    int BuildFormRequest(DocumentTree*, MarkupElement*, MarkupElement*, int, int, const UrlHandle&, const UrlHandle&,
                         UrlHandle& out) override {
        out = UrlHandle();
        return 0;
    }
    std::vector<MarkupElement*> built;
};

TEST_F(WmlDeckTest, GoIsSubmittedLikeAForm) {
    context_ = std::make_unique<WmlContext>(&holder_);
    Visit(u"http://example.org/deck.wml");
    MarkupElement* post = Element(kWmlGo, {{u"method", u"post"}}, card_two_);
    SetHref(post, u"submit.cgi");
    MarkupElement* fields = Element(kWmlGo, {}, card_two_);
    SetHref(fields, u"search.cgi");
    Element(kWmlPostfield, {{u"name", u"q"}, {u"value", u"$(y)"}}, fields);
    MarkupElement* get = Element(kWmlGo, {{u"method", u"GET"}}, card_two_);
    SetHref(get, u"page.wml");
    UrlHandle page;
    GlobalUrlManager->GetUrl(u"http://example.org/page.wml", page);

    // Without the forms side only a GO that names its URL alone leads
    // anywhere: the fields of the others cannot be sent as written.
    UrlHandle url;
    std::uint32_t flags = 0;
    context_->ResolveTask(url, post, &flags, kWmlNoEvent);
    EXPECT_TRUE(url.IsEmpty()) << "METHOD post";
    EXPECT_EQ(flags, WmlContext::kGoFlag);
    context_->ResolveTask(url, fields, nullptr, kWmlNoEvent);
    EXPECT_TRUE(url.IsEmpty()) << "a POSTFIELD";
    context_->ResolveTask(url, get, nullptr, kWmlNoEvent);
    EXPECT_TRUE(url == page);

    FakeSubmission submission;
    GlobalFormSubmission = &submission;
    context_->ResolveTask(url, post, nullptr, kWmlNoEvent);
    EXPECT_FALSE(url.IsEmpty());
    context_->ResolveTask(url, get, nullptr, kWmlNoEvent);
    EXPECT_TRUE(url == page) << "a GO that names its URL alone is followed as it is";
    // The pointer names a local object and must be cleared before that object dies, or later tests
    // would use it.
    GlobalFormSubmission = nullptr;
    // One entry and not two: the post went through BuildGoRequest, while the GET was resolved to
    // page.wml without it.
    EXPECT_EQ(submission.built, (std::vector<MarkupElement*>{post})) << "a GO that posts is a submission";
}

TEST_F(WmlDeckTest, NewContextAndReplacedBindings) {
    context_ = std::make_unique<WmlContext>(&holder_);
    Visit(u"http://example.org/first.wml");
    Visit(u"http://example.org/deck.wml");
    // A template DO named "back" and the card's DO of the same name.
    MarkupElement* template_do = Element(kWmlDo, {{u"name", u"back"}}, deck_);
    // The order matters: the template's DO is bound first, and binding the card's DO of the same
    // name then makes the template's element and the name lead to the card's binding.
    WmlBoundElement* template_bound = context_->BindElement(template_do);
    ASSERT_NE(template_bound, nullptr);
    ASSERT_EQ(context_->BindTask(template_bound, template_do), 0);
    WmlBoundElement* card_bound = context_->BindElement(do_);
    ASSERT_NE(card_bound, nullptr);
    EXPECT_EQ(context_->FindBoundElement(template_do), card_bound) << "the template's binding follows the card's DO";
    EXPECT_EQ(context_->FindBoundElementByName(u"back"), card_bound);

    ASSERT_NE(context_->SetVariable(u"kept", u"no"), nullptr);
    // A new context drops the variables and trims the two visited entries to one; the GO flag
    // marks the task that is being completed.
    context_->SetFlags(WmlContext::kGoFlag | WmlContext::kNewContextFlag);
    ASSERT_EQ(context_->PerformPendingTask(), 0);
    EXPECT_EQ(context_->FindVariable(u"kept", -1), nullptr);
    EXPECT_EQ(holder_.history.size(), 1u) << "the window history keeps one entry";
    EXPECT_EQ(context_->HistoryMark(), -1);
}

}  // namespace
}  // namespace velka
