// The pointer on a shown page, driven through the window system's input
// queue as the screen delivers it: a press and release on a link loads its
// target (in the same window, a new one, or the window its TARGET names),
// the link under the pointer is shown as the window's status, and a press
// that is released elsewhere follows nothing.

#include <algorithm>
#include <string>

#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "platform/host/window_messages.h"
#include "platform/windows/top_level_window.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class LinkPointerTest : public ViewedPageTest {
protected:
    // The URL the window's own holder shows.
    static std::string Shown(BrowserWindow* window) {
        DocumentBase* document = window ? window->GetCurrentDocument() : nullptr;
        return document ? Text(document->Url()) : "";
    }
    static int WindowCount() {
        int count = 0;
        for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window;
             window = WindowManager::NextWindow(window))
            ++count;
        return count;
    }
    // Another window than the test's, of that name when one is given.
    static BrowserWindow* OtherWindow(BrowserWindow* than, const char16_t* name) {
        for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window;
             window = WindowManager::NextWindow(window))
            if (window != than && (!name || Narrow(window->GetName()) == Narrow(name))) return window;
        return nullptr;
    }
    std::vector<std::string> StatusEvents() {
        std::vector<std::string> statuses;
        for (const std::string& event : viewing_.listener.Take())
            if (event.starts_with("status") || event == "clear status") statuses.push_back(event);
        return statuses;
    }
};

constexpr char kTarget[] = "data:text/html,two";

TEST_F(LinkPointerTest, AClickOnALinkLoadsItsTargetIntoTheWindowsHistory) {
    TopLevelDocument* document = Show(std::string("<p>Start <a id=go href=\"") + kTarget + "\">next page</a></p>", 0);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(window_->HistoryCurrent(), 1);
    const std::string start = Shown(window_);
    viewing_.listener.Take();

    InjectPointer(host::kWmMouseMove, MiddleOf(document, u"go"));
    EXPECT_TRUE(RunUntil([&] { return Narrow(GlobalWindowManager->LinkText()) == kTarget; }))
        << "the link under the pointer is the status";
    ClickAt(MiddleOf(document, u"go"));
    ASSERT_TRUE(RunUntil([&] { return Shown(window_) == kTarget && window_->Holder()->IsLoaded(); }));
    EXPECT_EQ(window_->HistoryCurrent(), 2);
    EXPECT_EQ(window_->HistoryMax(), 2);
    window_->GoBack();
    EXPECT_EQ(Shown(window_), start) << "the page with the link is the entry before";
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(LinkPointerTest, TheStatusShowsTheLinkUnderThePointerAndClearsOffIt) {
    TopLevelDocument* document = Show(
        std::string("<p id=text>Plain words here</p><p><a id=go title=\"Second page\" href=\"") + kTarget +
            "\">next page</a></p>",
        0);
    ASSERT_NE(document, nullptr);
    viewing_.listener.Take();
    InjectPointer(host::kWmMouseMove, MiddleOf(document, u"go"));
    RunUntil([&] { return Narrow(GlobalWindowManager->LinkText()) == kTarget; });
    InjectPointer(host::kWmMouseMove, MiddleOf(document, u"text"));
    RunUntil([&] { return Narrow(GlobalWindowManager->LinkText()).empty(); });
    EXPECT_EQ(StatusEvents(), (std::vector<std::string>{std::string("status ") + kTarget + " \"Second page\"",
                                                        "clear status", "status "}));
}

TEST_F(LinkPointerTest, APressReleasedOffTheLinkFollowsNothing) {
    TopLevelDocument* document =
        Show(std::string("<p id=text>Plain words here</p><p><a id=go href=\"") + kTarget + "\">next page</a></p>", 0);
    ASSERT_NE(document, nullptr);
    InjectPointer(host::kWmLButtonDown, MiddleOf(document, u"go"));
    InjectPointer(host::kWmLButtonUp, MiddleOf(document, u"text"));
    // The input is handled in order: once the move of a later click has
    // set the hover element, the release off the link has been handled.
    ClickAt(MiddleOf(document, u"text"));
    ASSERT_TRUE(RunUntil([&] {
        auto* content = static_cast<ContentDocument*>(document->GetContentDocument());
        return content->HoverElement() != nullptr && content->ActiveElement() == nullptr;
    }));
    // A followed link would have named the holder's next URL by now.
    EXPECT_TRUE(window_->Holder()->PendingUrl().IsEmpty());
    EXPECT_EQ(window_->HistoryCurrent(), 1);
    EXPECT_NE(Shown(window_), kTarget);
}

TEST_F(LinkPointerTest, TargetsChooseANewWindowOrTheNamedOne) {
    TopLevelDocument* document = Show(std::string("<p><a id=blank target=_blank href=\"") + kTarget +
                                          "\">new</a></p><p><a id=named target=side href=\"" + kTarget +
                                          "\">side</a></p>",
                                      0);
    ASSERT_NE(document, nullptr);
    ClickAt(MiddleOf(document, u"blank"));
    ASSERT_TRUE(RunUntil([&] { return WindowCount() == 2 && Shown(OtherWindow(window_, nullptr)) == kTarget; }));
    EXPECT_EQ(window_->HistoryCurrent(), 1) << "the page with the link stays";

    // A named target: the first click makes the window, the second finds it.
    ClickAt(MiddleOf(document, u"named"));
    ASSERT_TRUE(RunUntil([&] { return WindowCount() == 3 && Shown(OtherWindow(window_, u"side")) == kTarget; }));
    BrowserWindow* side = OtherWindow(window_, u"side");
    ClickAt(MiddleOf(document, u"named"));
    ASSERT_TRUE(RunUntil([&] { return side->HistoryCurrent() == 2; }));
    EXPECT_EQ(WindowCount(), 3);
    EXPECT_EQ(window_->HistoryCurrent(), 1);
}

}  // namespace
}  // namespace velka::testing
