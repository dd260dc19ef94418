// SCRIPT elements met while parsing: their source goes to the document's
// script side with the comment wrapping of old pages taken off, scripts of
// other types or with DECLARE never run (and make NOSCRIPT content show),
// and a script that runs on holds the parser, which goes on where it
// stopped once the script is done.
#include "doctree/element/script_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/script_load_tracker.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "script_side.h"
#include "tree_dump.h"
#include "url/records/content_type.h"
#include "url/pages/generated_page.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

class ScriptElementsTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        url_manager_->GetUrl(u"http://example.com/page.html", url_);
        url_.Record()->SetContentType(0);
        NewDriver(&side_);
    }
    void TearDown() override {
        ParserDriver::Release(driver_);
        url_ = UrlHandle();
        document_.loads.clear();
        ElementFixture::TearDown();
    }

    void NewDriver(ScriptLoadTracker* side) {
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        driver_->GetDocumentTree()->SetScriptTracker(side);
    }
    // One data step: answers the characters left for the next.
    int Step(const std::u16string& text, bool more) {
        bool wanted = false;
        return driver_->ProcessData(url_, text.data(), static_cast<int>(text.size()), wanted, more, false);
    }
    std::string Dump() const { return DumpTree(driver_->GetRootElement()); }

    ScriptSide side_;
    FakeDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
};

TEST_F(ScriptElementsTest, RunnableScriptsRunWithTheirSourceUnwrapped) {
    struct Case {
        const char* name;
        std::u16string markup;
        std::vector<std::u16string> runs;
    } cases[] = {
        {"plain",
         u"<script>a = 1;</script><script type=\"text/javascript\">b = 2;</script>",
         {u"a = 1;", u"b = 2;"}},
        {"comment kept by a script comment",
         u"<script>\n<!-- hide\nx = 1;\n// -->\n</script>",
         {u"\n         \nx = 1;\n// -->\n"}},
        {"comment cut", u"<script><!--\nx = 2;\n--></script>", {u"    \nx = 2;"}},
        {"another language", u"<script type=\"text/tcl\">puts x</script>", {}},
        {"VBScript, rewritten", u"<script language=\"VBScript\">MsgBox 1</script>", {u"vb(MsgBox 1)"}},
        {"declared", u"<script declare>never()</script>", {}},
        {"inside an applet", u"<applet code=a.class><script>never()</script></applet>", {}},
        {"empty", u"<script></script>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side_ = ScriptSide();
        NewDriver(&side_);
        EXPECT_EQ(Step(u"<html><body>" + c.markup + u"<p>after</p></body></html>", false), 0);
        EXPECT_TRUE(driver_->IsFinished());
        EXPECT_EQ(side_.runs, c.runs);
    }
}

TEST_F(ScriptElementsTest, AScriptTheEngineCannotRunShowsNoscriptContent) {
    const std::u16string page =
        u"<html><body><noscript><p>hidden</p></noscript><script type=\"text/tcl\">x</script>"
        u"<noscript><p>shown</p></noscript></body></html>";
    EXPECT_EQ(Step(page, false), 0);
    EXPECT_EQ(Dump(), "html\n  body\n    noscript\n    script\n    noscript\n      p\n        \"shown\"\n");
    EXPECT_TRUE(driver_->GetDocumentTree()->IsScriptingOff());
    EXPECT_EQ(side_.finished, 1);

    // Without a script side no script runs, and the page reads as one
    // without scripting.
    NewDriver(nullptr);
    EXPECT_EQ(Step(u"<html><body><script>x()</script><noscript><p>shown</p></noscript></body></html>", false),
              0);
    EXPECT_TRUE(driver_->GetDocumentTree()->IsScriptingOff());
    EXPECT_NE(Dump().find("\"shown\""), std::string::npos);
}

TEST_F(ScriptElementsTest, VbScriptRunsOnlyAsTheScriptSideRewritesIt) {
    const std::u16string page =
        u"<html><body><script language=\"VBScript\">x = 1</script><noscript><p>shown</p></noscript></body></html>";
    EXPECT_EQ(Step(page, false), 0);
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"vb(x = 1)"});
    EXPECT_EQ(side_.rewritten, std::vector<bool>{true});
    EXPECT_FALSE(driver_->GetDocumentTree()->IsScriptingOff());

    // A side that cannot rewrite it: the page reads as one without
    // scripting.
    side_ = ScriptSide();
    side_.vbscript = false;
    NewDriver(&side_);
    EXPECT_EQ(Step(page, false), 0);
    EXPECT_TRUE(side_.runs.empty());
    EXPECT_EQ(side_.finished, 1);
    EXPECT_TRUE(driver_->GetDocumentTree()->IsScriptingOff());
    EXPECT_NE(Dump().find("\"shown\""), std::string::npos);
}

// document.write while the parser reads: the written text is read where the
// script stands, before the page text behind it, whatever the slices.
TEST_F(ScriptElementsTest, WrittenTextIsReadWhereTheScriptStands) {
    const std::u16string page =
        u"<html><body><p>a</p><script>w()</script><p>c</p><script>v()</script></body></html>";
    const std::string expected = ParseToDump(u"<html><body><p>a</p><script></script><p>b<i>x</i></p><p>c</p>"
                                             u"<script></script><b>end</b></body></html>");
    for (std::size_t slice : {page.size(), std::size_t{1}, std::size_t{9}}) {
        SCOPED_TRACE(slice);
        side_ = ScriptSide();
        NewDriver(&side_);
        side_.writes = {u"<p>b<i>x</i></p>", u"<b>end</b>"};
        std::u16string pending;
        for (std::size_t offset = 0; offset < page.size(); offset += slice) {
            pending += page.substr(offset, slice);
            const int left = Step(pending, offset + slice < page.size());
            pending.erase(0, pending.size() - static_cast<std::size_t>(left));
        }
        EXPECT_TRUE(driver_->IsFinished());
        EXPECT_EQ(Dump(), expected);
        ASSERT_EQ(side_.positions.size(), 2u);
        EXPECT_EQ(side_.positions[0], static_cast<int>(page.find(u"<p>c")));
        EXPECT_EQ(side_.positions[1], static_cast<int>(page.find(u"</body>")));
    }
}

TEST_F(ScriptElementsTest, ARunningScriptStopsTheParserUntilItIsDone) {
    const std::u16string page = u"<html><body><p>before<script>slow()</script><p>after</p></body></html>";
    const std::u16string rest = u"<p>after</p></body></html>";
    side_.hold = true;
    // The parser stops behind the script's end tag, the rest left over.
    EXPECT_EQ(Step(page, false), static_cast<int>(rest.size()));
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"slow()"});
    EXPECT_FALSE(driver_->IsFinished());
    EXPECT_EQ(Dump(), "html\n  body\n    p\n      \"before\"\n      script\n");
    // While it runs, nothing more is parsed and the document stays open.
    EXPECT_EQ(Step(rest, false), static_cast<int>(rest.size()));
    EXPECT_FALSE(driver_->IsFinished());
    // Done: parsing goes on where it stopped.
    side_.waiting = false;
    EXPECT_EQ(Step(rest, false), 0);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Dump(), ParseToDump(page));
    EXPECT_EQ(url_.Record()->UsedCount(), 0);
}

TEST_F(ScriptElementsTest, ScriptsArrivingInSlicesRunOnceWhole) {
    std::u16string body(5000, u'x');
    const std::u16string page = u"<html><body><script>" + body + u"</script><p>end</p></body></html>";
    std::u16string pending;
    for (std::size_t offset = 0; offset < page.size(); offset += 1000) {
        pending += page.substr(offset, 1000);
        const bool more = offset + 1000 < page.size();
        const int left = Step(pending, more);
        pending.erase(0, pending.size() - static_cast<std::size_t>(left));
    }
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{body});
    EXPECT_EQ(side_.added.size(), 1u);
}

// The source of a SCRIPT with SRC comes from its loaded URL: the parser
// waits while it loads and goes on once it ran.
TEST_F(ScriptElementsTest, ExternalScriptsRunTheirLoadedSource) {
    UrlHandle source;
    url_manager_->GetUrl(u"file://localhost/scripts/code.js", source);
    const auto load_source = [&] {
        ASSERT_EQ(source.Record()->EnsureLoadState(), 1);
        source.Record()->SetContentType(kContentScript);
        WriteToGeneratedPage(source, u"loaded(\u00e9);");
        source.Record()->LoadState()->FinishDocumentData();
    };
    const std::u16string page =
        u"<html><body><p>a<script src=\"file://localhost/scripts/code.js\"></script><p>b</p></body></html>";
    const std::u16string rest = u"<p>b</p></body></html>";

    // Loading: the parser waits; the loaded source runs when the document
    // reports it.
    document_.load_status = 0;
    EXPECT_EQ(Step(page, false), static_cast<int>(rest.size()));
    ASSERT_EQ(document_.loads.size(), 1u);
    EXPECT_EQ(document_.loads[0].Record(), source.Record());
    EXPECT_EQ(document_.load_kinds[0], kScriptResource);
    EXPECT_EQ(Step(rest, false), static_cast<int>(rest.size()));
    load_source();
    MarkupElement* script = driver_->FindElementOfType(kTagScript);
    EXPECT_EQ(ProcessScriptElement(script, driver_->GetDocumentTree()), kScriptDone);
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"loaded(\u00e9);"});
    EXPECT_EQ(Step(rest, false), 0);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Dump(), ParseToDump(page));

    // Already loaded: it runs at once and the parser reads on.
    side_ = ScriptSide();
    NewDriver(&side_);
    document_.load_status = kResourcePresent;
    EXPECT_EQ(Step(page, false), 0);
    EXPECT_EQ(side_.runs, std::vector<std::u16string>{u"loaded(\u00e9);"});

    // A load that cannot start: the script finishes unrun.
    side_ = ScriptSide();
    NewDriver(&side_);
    document_.load_status = kResourceUnavailable;
    EXPECT_EQ(Step(page, false), 0);
    EXPECT_TRUE(side_.runs.empty());
    EXPECT_EQ(side_.finished, 1);
    EXPECT_TRUE(driver_->IsFinished());
}

}  // namespace
}  // namespace velka
