// Delayed script execution: with the preference on, a page is parsed whole
// with its scripts queued and the content behind them provisional; the
// queue then runs in document order. A script's output goes in where it
// stands, or the document rewinds and reads its text again from there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/script_elements.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "script_side.h"
#include "test_preferences.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

class PendingScriptsTest : public ElementFixture {
protected:
    void TearDown() override {
        ParserDriver::Release(driver_);
        url_ = UrlHandle();
        document_.loads.clear();
        prefs_.reset();
        ElementFixture::TearDown();
    }

    // Turns delayed execution on and makes the driver (after the expected
    // trees were built without it).
    void Start() {
        prefs_.emplace("[Extensions]\nDelayed Script Execution=1\n");
        url_manager_->GetUrl(u"http://example.com/delayed.html", url_);
        url_.Record()->SetContentType(0);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        Tree()->SetScriptTracker(&side_);
        ASSERT_TRUE(Tree()->ScriptsPaused());
    }
    // One data step over the text from a position of the page.
    int Step(const std::u16string& page, std::size_t from, bool more) {
        bool wanted = false;
        const std::u16string text = page.substr(from);
        return driver_->ProcessData(url_, text.data(), static_cast<int>(text.size()), wanted, more, false);
    }
    // What the document does when the parser asked it to read again.
    void Reread(const std::u16string& page) {
        ASSERT_FALSE(document_.reread_positions.empty());
        EXPECT_EQ(Step(page, static_cast<std::size_t>(document_.reread_positions.back()), false), 0);
    }
    DocumentTree* Tree() { return driver_->GetDocumentTree(); }
    std::string Dump() const { return DumpTree(driver_->GetRootElement()); }
    // The provisional nodes in document order, by type.
    std::vector<int> Provisional() const {
        std::vector<int> types;
        for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next())
            if (static_cast<MarkupElement*>(node)->InsertedBy() == kInsertedWhileScriptPending)
                types.push_back(static_cast<MarkupElement*>(node)->Type());
        return types;
    }
    MarkupElement* Script(int n) const {
        for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next())
            if (static_cast<MarkupElement*>(node)->IsHtmlType(kTagScript) && n-- == 0)
                return static_cast<MarkupElement*>(node);
        return nullptr;
    }

    std::optional<TestPreferences> prefs_;
    ScriptSide side_;
    FakeDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
};

TEST_F(PendingScriptsTest, ThePageShowsWholeBeforeItsScriptsRunInOrder) {
    const std::u16string page =
        u"<html><body><p>one</p><script>a()</script><p>two</p><script>b()</script><p>three</p>"
        u"<script>c()</script><p>four</p></body></html>";
    const std::string expected = ParseToDump(page);
    Start();
    // While data arrives nothing runs; what follows the first script is
    // provisional.
    EXPECT_EQ(Step(page, 0, true), 0);
    EXPECT_TRUE(side_.runs.empty());
    EXPECT_EQ(Dump(), expected);
    EXPECT_EQ(Provisional(), (std::vector<int>{kTagP, kElementText, kTagScript, kTagP, kElementText, kTagScript,
                                               kTagP, kElementText}));
    EXPECT_FALSE(driver_->IsFinished());
    // All data there: the queue runs in document order and the content
    // becomes permanent.
    EXPECT_EQ(Step(page, page.size(), false), 0);
    EXPECT_EQ(side_.runs, (std::vector<std::u16string>{u"a()", u"b()", u"c()"}));
    EXPECT_EQ(Provisional(), std::vector<int>{});
    EXPECT_EQ(document_.frameset_checks, 1);
    EXPECT_EQ(document_.data_loaded_posts, 1);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Dump(), expected);
    EXPECT_EQ(side_.positions[0], static_cast<int>(page.find(u"<p>two")));
}

// A script that writes runs on after the queue started it; what it writes
// when it ends goes in behind it, before the content that followed.
TEST_F(PendingScriptsTest, WrittenOutputGoesInBehindTheScript) {
    const std::u16string page = u"<html><body><p>a</p><script>w()</script><p>b</p><script>x()</script></body></html>";
    const std::string expected = ParseToDump(
        u"<html><body><p>a</p><script></script><p>written</p><p>b</p><script></script></body></html>");
    Start();
    side_.hold = true;
    EXPECT_EQ(Step(page, 0, false), 0);
    ASSERT_EQ(side_.runs.size(), 1u);
    EXPECT_TRUE(Tree()->IsScriptReEntered());
    EXPECT_FALSE(driver_->IsFinished());
    side_.Write(u"<p>written</p>");
    side_.hold = false;
    side_.waiting = false;
    EXPECT_EQ(Tree()->ResumeAfterScript(true), 1);
    EXPECT_TRUE(document_.reread_positions.empty()) << "no rewind";
    ASSERT_EQ(Tree()->RunDeferredScript(), 0);
    EXPECT_EQ(side_.runs.size(), 2u) << "the queue went on";
    EXPECT_TRUE(Provisional().empty());
    EXPECT_EQ(Step(page, page.size(), false), 0);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Dump(), expected);
}

// Output that leaves an element open takes the content behind the script
// into it: the content goes and the text is read again from the script.
TEST_F(PendingScriptsTest, OutputLeftOpenMakesTheDocumentReadItsTextAgain) {
    const std::u16string page = u"<html><body><p>a</p><script>w()</script><p>b</p></body></html>";
    const std::string expected =
        ParseToDump(u"<html><body><p>a</p><script></script><div><p>b</p></div></body></html>");
    Start();
    side_.hold = true;
    EXPECT_EQ(Step(page, 0, false), 0);
    side_.Write(u"<div>");
    side_.waiting = false;
    EXPECT_EQ(Tree()->ResumeAfterScript(true), 1);
    ASSERT_EQ(Tree()->RunDeferredScript(), 0);
    ASSERT_EQ(document_.reread_positions, std::vector<int>{static_cast<int>(page.find(u"<p>b"))});
    EXPECT_TRUE(Provisional().empty()) << "the provisional content went";
    EXPECT_FALSE(Tree()->HasPendingScripts());
    Reread(page);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Dump(), expected);
}

TEST_F(PendingScriptsTest, AnExternalScriptThatLoadsLateStillRunsFirst) {
    const std::u16string page =
        u"<html><body><script src=\"http://example.com/late.js\"></script><p>x</p><script>inline()</script>"
        u"</body></html>";
    Start();
    document_.load_status = 0;
    EXPECT_EQ(Step(page, 0, false), 0);
    ASSERT_EQ(document_.loads.size(), 1u);
    EXPECT_TRUE(side_.runs.empty()) << "the first script is not ready";
    EXPECT_FALSE(driver_->IsFinished());
    // Its load fails to bring a source (not loaded): it runs without one,
    // then the inline script.
    ASSERT_EQ(Tree()->OnScriptReady(Script(0)), 0);
    EXPECT_EQ(side_.added, (std::vector<MarkupElement*>{Script(0), Script(1)}));
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"inline()"});
    EXPECT_FALSE(Tree()->HasPendingScripts());
    EXPECT_EQ(Step(page, page.size(), false), 0);
    EXPECT_TRUE(driver_->IsFinished());
}

// A running script removes the element that holds a queued script: the
// document reads its text again from the running script, and nothing
// points into what was removed.
TEST_F(PendingScriptsTest, RemovingAQueuedScriptsParentRewinds) {
    const std::u16string page =
        u"<html><body><script>remove()</script><div><p>x</p><script>later()</script></div><p>y</p></body></html>";
    Start();
    side_.hold = true;
    EXPECT_EQ(Step(page, 0, false), 0);
    ASSERT_EQ(side_.runs.size(), 1u);
    MarkupElement* div = Script(1)->ParentElement();
    ASSERT_TRUE(div->IsHtmlType(kTagDiv));
    div->DeleteSubtree(Tree());
    EXPECT_EQ(document_.reread_positions, std::vector<int>{static_cast<int>(page.find(u"<div>"))});
    EXPECT_FALSE(Tree()->HasPendingScripts());
    EXPECT_TRUE(Provisional().empty());
    // The script ends; the text is read again behind it (the later script
    // now runs as it is met).
    side_.hold = false;
    side_.waiting = false;
    ASSERT_EQ(Tree()->RunDeferredScript(), 0);
    Reread(page);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(side_.runs, (std::vector<std::u16string>{u"remove()", u"later()"}));
    EXPECT_EQ(Dump(), "html\n  body\n    script\n    div\n      p\n        \"x\"\n      script\n    p\n      \"y\"\n");
}

TEST_F(PendingScriptsTest, WithoutThePreferenceScriptsRunAsTheyAreMet) {
    url_manager_->GetUrl(u"http://example.com/plain.html", url_);
    url_.Record()->SetContentType(0);
    ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
    Tree()->SetScriptTracker(&side_);
    EXPECT_FALSE(Tree()->ScriptsPaused());
    const std::u16string page = u"<p>a</p><script>a()</script><p>b</p>";
    EXPECT_EQ(Step(page, 0, true), 0);
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"a()"});
    EXPECT_TRUE(Provisional().empty());
}

}  // namespace
}  // namespace velka
