// STYLE elements get their sheets as the document is parsed.
#include <gtest/gtest.h>

#include <string>

#include "core/files/disk_file.h"
#include "core/files/memory_file.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "driver_fixture.h"
#include "text_style_services.h"
#include "url/records/content_type.h"
#include "url/pages/generated_page.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Runs the whole parser with a style side that only records texts. A test can so tell a sheet that
// was parsed (an entry in style_.parsed) from one the tree still holds (counted by SheetCount); a
// sheet built and then dropped shows up only in the first.
class StyleSheetBuildingTest : public DriverFixture {
protected:
    int SheetCount() {
        int count = 0;
        for (ListLink* link = Tree()->StyleSources().sheets.First(); link; link = link->Next()) ++count;
        return count;
    }

    // As a member it is installed before SetUp and the test body run, and gives the former
    // services back when the fixture is destroyed.
    TextStyleServices style_;
};

TEST_F(StyleSheetBuildingTest, StyleTextGatheredAcrossSlicesIsParsedOnce) {
    // The text is 16 + 3000 + 16 = 3032 characters long, more than one slice of 1024, so it
    // reaches the parser in parts. One entry in parsed, equal to the whole text, shows that the
    // parts were joined before the sheet was built.
    const std::u16string rules = u"p { margin: 0 }\n" + std::u16string(3000, u' ') + u"b { color: red }";
    FeedInSlices(u"<html><head><style>" + rules + u"</style></head><body>x", 1024);
    ASSERT_EQ(style_.parsed.size(), 1u);
    EXPECT_EQ(style_.parsed.front(), rules);
    EXPECT_EQ(SheetCount(), 1);
    MarkupElement* style = driver_->FindElementOfType(kTagStyle);
    // The sheet's pointer is kept as a plain attribute value and has to be cast back; the default
    // of 0 turns into a null pointer when there is no sheet.
    const auto* sheet = reinterpret_cast<AuthorSheet*>(style->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, 0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Owner(), style);

    // Built again, the sheet replaces the old one.
    ASSERT_EQ(style->BuildStyleSheet(Tree(), false), 0);
    EXPECT_EQ(SheetCount(), 1);
    // The text was parsed a second time while the count above stayed at 1, so the old sheet left
    // the list when the new one came in.
    EXPECT_EQ(style_.parsed.size(), 2u);
    MarkupElement* body = driver_->GetBodyElement();
    EXPECT_EQ(body->BuildStyleSheet(Tree(), false), -1) << "only STYLE and LINK have sheets";

    // Both style and sheet dangle after this call, so only the list is asked from here on.
    style->DeleteSubtree(Tree());
    EXPECT_EQ(SheetCount(), 0) << "the sheet goes with its element";
}

TEST_F(StyleSheetBuildingTest, HandheldMediaMakesTheDocumentMobileWithoutASheet) {
    // A small-screen layout in user mode: author sheets do not apply.
    document_.layout_mode = 1;
    Tree()->SetDisplayMode(0);
    // With slices this short the STYLE tag alone, 22 characters, comes in several parts, and its
    // media value is cut as well.
    FeedInSlices(u"<style media=handheld>p { }</style><p>x", 7);
    EXPECT_TRUE(style_.parsed.empty());
    EXPECT_EQ(SheetCount(), 0);
    EXPECT_TRUE(Tree()->IsMobileProfile());
}

TEST_F(StyleSheetBuildingTest, SheetsWaitInAuthorModeUntilTheDocumentIsMobile) {
    document_.layout_mode = 1;
    FeedInSlices(u"<style>p { }</style><p>x", 4096);
    EXPECT_EQ(style_.parsed.size(), 1u) << "built, then dropped: sheets do not apply in this mode";
    EXPECT_EQ(SheetCount(), 0);
    // This is the state the next test goes on from: no sheet in the list, but a flag that says one
    // is waiting.
    EXPECT_TRUE(Tree()->StyleSources().sheets_deferred);
    EXPECT_FALSE(Tree()->IsMobileProfile());
}

TEST_F(StyleSheetBuildingTest, SheetsThatWaitedAreBuiltWhenHandheldMediaMakesTheDocumentMobile) {
    // Small-screen layout in author mode: the first STYLE's sheet waits; a
    // later handheld STYLE or LINK makes the document mobile-profile, and
    // then the sheets apply, the waiting one and the handheld STYLE's own.
    const struct {
        const char16_t* markup;
        // The sheets expected in the list at the end. The handheld STYLE brings one of its own
        // beside the waiting one, which makes 2; the LINK has no loaded data for h.css, so only
        // the waiting one counts.
        int sheets;
    } cases[] = {
        {u"<style>p { }</style><style media=handheld>b { }</style><p>x", 2},
        {u"<style>p { }</style><link rel=stylesheet media=handheld href=h.css><p>x", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.markup, c.markup + std::char_traits<char16_t>::length(c.markup)));
        // Each case needs a fresh driver and tree, or the sheets and the mobile state of the case
        // before would be counted again. The document itself is shared by the cases.
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        document_.layout_mode = 1;
        FeedInSlices(c.markup, 4096);
        EXPECT_TRUE(Tree()->IsMobileProfile());
        EXPECT_EQ(SheetCount(), c.sheets);
        MarkupElement* first = driver_->FindElementOfType(kTagStyle);
        ASSERT_NE(first, nullptr);
        // The search gives the first STYLE, the one without a medium, so a value here shows that
        // the waiting sheet was built and not just the handheld one.
        EXPECT_NE(first->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, 0), 0) << "the waiting sheet was built";
    }
}

TEST_F(StyleSheetBuildingTest, LinkedSheetsAreReadFromTheirLoadedData) {
    // The data is put in place before the markup is fed: first the load state, then the content
    // type, then the text, and last the mark that the data is complete. The relative "site.css" in
    // the LINK then leads to this same URL record.
    UrlHandle css;
    url_manager_->GetUrl(u"http://example.com/site.css", css);
    ASSERT_EQ(css.Record()->EnsureLoadState(), 1);
    css.Record()->SetContentType(kContentCss);
    WriteToGeneratedPage(css, u"p { color: red }");
    css.Record()->LoadState()->FinishDocumentData();
    Feed(u"<html><head><link rel=stylesheet href=\"site.css\"><link rel=stylesheet href=\"doc.html\">"
         u"<link rel=stylesheet href=\"none.css\"></head><body>x",
         false);
    MarkupElement* link = Find(kTagLink);
    // The result is 1 when a sheet was built and 0 when there was nothing to build one from; the
    // two calls below give 0 and leave the count as it is.
    EXPECT_EQ(Tree()->LoadLinkedStyleSheet(link), 1);
    ASSERT_EQ(style_.parsed.size(), 1u);
    EXPECT_EQ(style_.parsed.front(), u"p { color: red }");
    EXPECT_EQ(SheetCount(), 1);
    EXPECT_NE(link->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, 0), 0);
    // The document's own URL and a URL without data give no sheet.
    EXPECT_EQ(Tree()->LoadLinkedStyleSheet(Find(kTagLink, 1)), 0);
    EXPECT_EQ(Tree()->LoadLinkedStyleSheet(Find(kTagLink, 2)), 0);
    EXPECT_EQ(SheetCount(), 1);
}

TEST_F(StyleSheetBuildingTest, XhtmlStyleTextBecomesASheetAsInHtml) {
    // The type is set before the first slice is fed, so that the source is read as XML. The text
    // and the CDATA section come as separate parts and must be joined with nothing between them;
    // the "b > i" keeps its bare ">".
    url_.Record()->SetContentType(kContentXml);
    FeedInSlices(u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style>p { margin: 0 }"
                 u"<![CDATA[ b > i { color: red } ]]></style></head><body><p>x</p></body></html>",
                 11);
    ASSERT_EQ(style_.parsed.size(), 1u);
    EXPECT_EQ(style_.parsed.front(), u"p { margin: 0 } b > i { color: red } ");
    EXPECT_EQ(SheetCount(), 1);
    MarkupElement* style = driver_->FindElementOfType(kTagStyle);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->FirstChildElement(), nullptr) << "its text is its source, as in HTML";
}

TEST_F(StyleSheetBuildingTest, BrowserStyleFilesAreReadIntoTheirElementsSheet) {
    Feed(u"<html><head><link rel=stylesheet href=own.css></head><body>x", false);
    MarkupElement* link = driver_->FindElementOfType(kTagLink);
    ASSERT_NE(link, nullptr);
    // The file's charset comes from its @charset rule.
    MemoryFile file;
    const char css[] = "@charset \"iso-8859-1\";\np:before { content: \"\xE9\" }";
    // The size less one leaves out the closing zero of the literal. The single byte E9 is no valid
    // UTF-8 here, so it comes out as U+00E9 only if the @charset rule was followed.
    ASSERT_EQ(file.SetData(css, static_cast<int>(sizeof css - 1)), 0);
    ASSERT_EQ(Tree()->ParseLinkedStyleSheet(&file, link), 0);
    ASSERT_FALSE(style_.parsed.empty());
    EXPECT_EQ(style_.parsed.back(), u"@charset \"iso-8859-1\";\np:before { content: \"\u00E9\" }");
    EXPECT_FALSE(file.IsOpen()) << "the file is closed after reading";

    // The failures below share the result -7: a path that leads to no file, a file without a path,
    // no file at all, and an element that is neither STYLE nor LINK.
    DiskFile missing;
    missing.SetPath(u"\\no such folder\\own.css");
    EXPECT_EQ(Tree()->ParseLinkedStyleSheet(&missing, link), -7);
    DiskFile unnamed;
    EXPECT_EQ(Tree()->ParseLinkedStyleSheet(&unnamed, link), -7);
    EXPECT_EQ(Tree()->ParseLinkedStyleSheet(nullptr, link), -7);
    EXPECT_EQ(Tree()->ParseLinkedStyleSheet(&file, driver_->FindElementOfType(kTagBody)), -7) << "no sheet text";
}

}  // namespace
}  // namespace velka
