// Stylesheet LINK elements load their sheets beside the page: the first
// sheets of a page that shows nothing yet hold its layout back until they
// arrive (or fail), one record serves every LINK of a URL, a sheet for
// unknown media only is not loaded, and a file is never named by a page
// from the network.

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "documents_fixture.h"
#include "load_events.h"
#include "layout/layout_module.h"
#include "style/cascade/style_module.h"
#include "style/services/css_style_services.h"

namespace velka::testing {
namespace {

class LinkedStyleSheetsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        ASSERT_EQ(StyleModule::Init(), 0);
        RegisterStyleServices();
        LayoutModule::Init();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DocumentsTest::TearDown();
        LayoutModule::Shutdown();
        UnregisterStyleServices();
        StyleModule::Shutdown();
    }

    // Opens the page and delivers it whole; the sheet's loader, when the
    // page asked for one, is kept in sheet_.
    TopLevelDocument* Open(const std::string& markup) {
        SlicedHandler::current = nullptr;
        EXPECT_EQ(window_->OpenUrlText(u"http://a.test/linked.html", 1), 0);
        page_ = SlicedHandler::current;
        if (!page_) return nullptr;
        page_->AnnounceHeader("text/html");
        page_->Deliver(markup);
        Drain();
        page_->Finish();
        Drain();
        sheet_ = SlicedHandler::current == page_ ? nullptr : SlicedHandler::current;
        return window_->Holder()->GetCurrentTopLevelDocument();
    }
    static bool HasBoxes(TopLevelDocument* document) {
        return document->GetParserDriver()->GetRootElement()->GetLayoutBox() != nullptr;
    }

    BrowserWindow* window_ = nullptr;
    SlicedHandler* page_ = nullptr;
    SlicedHandler* sheet_ = nullptr;
};

constexpr char kTwoLinks[] =
    "<head><link rel=stylesheet href=s.css><link rel=stylesheet href=s.css></head><p id=b>Text</p>";

TEST_F(LinkedStyleSheetsTest, TheFirstSheetsHoldTheLayoutUntilTheyArrive) {
    TopLevelDocument* document = Open(kTwoLinks);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(sheet_, nullptr) << "one load for both links";
    EXPECT_EQ(document->PendingStyleSheets(), 2);
    RunFor(300);
    EXPECT_FALSE(HasBoxes(document)) << "held while the sheet loads";
    sheet_->AnnounceHeader("text/css");
    sheet_->Deliver("p { color: red }");
    sheet_->Finish();
    Drain();
    EXPECT_EQ(document->PendingStyleSheets(), 0) << "both links counted off";
    RunFor(300);
    EXPECT_TRUE(HasBoxes(document)) << "laid out once the sheet arrived";
    // The wait's end message finds nothing held.
    RunFor(1800);
    EXPECT_EQ(document->PendingStyleSheets(), -1);
}

TEST_F(LinkedStyleSheetsTest, ThePageFinishesLoadingWithItsLastSheet) {
    LoadEvents events;
    GlobalDocumentEventListener = &events;
    TopLevelDocument* document = Open(kTwoLinks);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(sheet_, nullptr);
    RunFor(100);
    EXPECT_TRUE(events.heard.empty()) << "the page is complete, its sheet is not";
    EXPECT_EQ(document->LoadFinished(), 0);
    sheet_->AnnounceHeader("text/css");
    sheet_->Deliver("p { color: red }");
    sheet_->Finish();
    Drain();
    EXPECT_EQ(events.heard, std::vector<TopLevelDocument*>{document}) << "one load event, after the sheet";
    EXPECT_EQ(document->LoadFinished(), 1);
    GlobalDocumentEventListener = nullptr;
}

TEST_F(LinkedStyleSheetsTest, AFailedSheetReleasesTheLayoutToo) {
    TopLevelDocument* document = Open(kTwoLinks);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(sheet_, nullptr);
    sheet_->Fail(-1);
    Drain();
    EXPECT_EQ(window_->Holder()->GetCurrentTopLevelDocument(), document) << "the page stays, no error page";
    EXPECT_EQ(document->PendingStyleSheets(), 0);
    RunFor(300);
    EXPECT_TRUE(HasBoxes(document));
}

TEST_F(LinkedStyleSheetsTest, APageThatShowsSomethingWaitsForNoSheet) {
    TopLevelDocument* document = Open("<p id=b>Text</p>");
    ASSERT_NE(document, nullptr);
    RunFor(300);
    ASSERT_TRUE(HasBoxes(document));
    EXPECT_EQ(document->LoadInlineResource(Url("http://a.test/late.css"), 128), 1);
    EXPECT_EQ(document->PendingStyleSheets(), 0);
}

// A LINK whose MEDIA names only media types nobody knows loads nothing;
// one that names a known type as well loads its sheet.
TEST_F(LinkedStyleSheetsTest, ASheetForUnknownMediaOnlyIsNotLoaded) {
    struct Case {
        const char* media;
        bool loads;
    } cases[] = {{"tv", false}, {"tv, braille", false}, {"tv, print", true}, {"screen", true}};
    for (const Case& c : cases) {
        // A sheet of its own for each case: none is stored from before.
        const std::string sheet = "s" + std::to_string(&c - cases) + ".css";
        TopLevelDocument* document = Open("<head><link rel=stylesheet href=" + sheet + " media=\"" + c.media +
                                          "\"></head><p>Text</p>");
        ASSERT_NE(document, nullptr) << c.media;
        EXPECT_EQ(sheet_ != nullptr, c.loads) << c.media;
    }
}

TEST_F(LinkedStyleSheetsTest, SheetsAndScriptsLoadAndNoPageFromTheNetworkNamesAFile) {
    TopLevelDocument* document = Open("<p id=b>Text</p>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->LoadInlineResource(Url("file://localhost/etc/passwd"), 128), -4095);
    EXPECT_EQ(document->LoadInlineResource(Url("file://localhost/etc/passwd"), 64), -4095);
    EXPECT_EQ(document->LoadInlineResource(Url("http://a.test/script.js"), 64), 1) << "a script's source loads";
    EXPECT_EQ(document->LoadInlineResource(Url("http://a.test/plugin.bin"), 32), DocumentBase::kNotDone)
        << "plug-in content is not loaded";
    EXPECT_EQ(document->LoadInlineResource(UrlHandle(), 128), DocumentBase::kNotDone);
}

}  // namespace
}  // namespace velka::testing
