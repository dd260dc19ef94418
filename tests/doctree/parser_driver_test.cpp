// The parser driver: documents parsed slice by slice, the plain-text page,
// the report of a stopped load, the dummy driver and the tree queries.
#include <gtest/gtest.h>

#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Each test gets a fresh driver on a fake document and a URL record whose content type is 0, which
// has the source parsed as markup. A test for another kind of content changes the type before it
// feeds data.
class ParserDriverTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        url_manager_->GetUrl(u"http://example.com/doc.html", url_);
        url_.Record()->SetContentType(0);
    }
    void TearDown() override {
        ParserDriver::Release(driver_);
        url_ = UrlHandle();
        ElementFixture::TearDown();
    }

    // Feeds the source in slices of the given size as a document does: what
    // the driver leaves is handed in again before the next slice.
    void Feed(const std::u16string& source, std::size_t slice, bool stopped = false) {
        // Holds what the driver has not taken yet. ProcessData answers how many characters at the
        // end it left, so with 5 pending and 2 left the first 3 are erased and the last 2 lead the
        // next call.
        std::u16string pending;
        std::size_t offset = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            // A slice of 0 hands over the whole source in one call; otherwise the last slice
            // shrinks to what remains.
            const std::size_t take = slice ? std::min(slice, source.size() - offset) : source.size() - offset;
            pending += source.substr(offset, take);
            offset += take;
            const bool more = offset < source.size();
            bool wanted = false;
            // The stop is reported with the last slice alone, so the earlier slices are parsed as
            // in a normal load.
            const int left = driver_->ProcessData(url_, pending.data(), static_cast<int>(pending.size()), wanted,
                                                  more, stopped && !more);
            ASSERT_GE(left, 0);
            pending.erase(0, pending.size() - static_cast<std::size_t>(left));
            if (!more) break;
        }
    }
    std::string Dump() const { return DumpTree(driver_->GetRootElement()); }

    FakeDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
};

// Unclosed P, TD and OPTION, crossed B and I, a comment and a PRE with a leading newline make the
// parser carry state over a cut; slices of 1 and 2 cut inside tags and names.
const std::u16string kPage =
    u"<!DOCTYPE html><html><head><title>A page</title><base target=\"side\"></head>"
    u"<body bgcolor=white><h1 id=top>Heading</h1><p>One <b>bold <i>and</b> more</i> text.<p>Two"
    u"<table><tr><td>cell<td>other</table><a name=anchor href=x.html>link</a>"
    u"<select><option>a<option>b</select><!-- a comment --><pre>\n  kept</pre></body></html>";

TEST_F(ParserDriverTest, SlicesOfAnySizeBuildTheTreeOfTheWholeText) {
    const std::string whole = ParseToDump(kPage);
    for (std::size_t slice : {0u, 1u, 2u, 7u, 64u}) {
        SCOPED_TRACE(slice);
        // A finished driver takes no more data, so each size needs a new one.
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        Feed(kPage, slice);
        EXPECT_TRUE(driver_->IsFinished());
        EXPECT_EQ(Dump(), whole);
        EXPECT_EQ(url_.Record()->UsedCount(), 0);
    }
    // These checks look at the driver of the last round, the one fed in slices of 64.
    EXPECT_EQ(std::u16string(driver_->GetTitle()), u"A page");
    EXPECT_EQ(std::u16string(driver_->GetDocumentTree()->BaseTarget()), u"side");
    EXPECT_TRUE(driver_->GetBodyElement()->IsHtmlType(kTagBody));
    EXPECT_EQ(driver_->GetLoadState(), 1);
    EXPECT_EQ(driver_->FindElementById(u"top"), driver_->FindElementOfType(kTagH1));
    // The A has no ID: the lookup finds it by its NAME.
    EXPECT_EQ(driver_->FindElementById(u"anchor"), driver_->FindElementOfType(kTagA));
    EXPECT_EQ(driver_->FindElementById(u"nothing"), nullptr);
    EXPECT_GE(document_.titles, 1);
}

TEST_F(ParserDriverTest, TheRootComesWithTheFirstCallAndAnEmptyLastSliceEnds) {
    bool wanted = false;
    // No character is consumed, yet the call builds the root and takes a use of the URL record,
    // which is held until parsing finishes.
    EXPECT_EQ(driver_->ProcessData(url_, u"", 0, wanted, true, false), 0);
    ASSERT_NE(driver_->GetRootElement(), nullptr);
    EXPECT_FALSE(driver_->IsFinished());
    EXPECT_EQ(url_.Record()->UsedCount(), 1);
    // Text at the end of a slice waits for what follows it.
    EXPECT_EQ(driver_->ProcessData(url_, u"<p>x", 4, wanted, true, false), 1);
    // The waiting "x" is handed in again, as Feed does, and is left again because more data may
    // still extend it. The next call says that nothing follows, so the text enters the tree once.
    EXPECT_EQ(driver_->ProcessData(url_, u"x", 1, wanted, true, false), 1);
    EXPECT_EQ(driver_->ProcessData(url_, u"x", 1, wanted, false, false), 0);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(url_.Record()->UsedCount(), 0);
    EXPECT_EQ(Dump(), "html*\n  body*\n    p\n      \"x\"\n");
    // Later steps change nothing.
    EXPECT_EQ(driver_->ProcessData(url_, u"<p>y", 4, wanted, false, false), 0);
    EXPECT_EQ(Dump(), "html*\n  body*\n    p\n      \"x\"\n");
}

TEST_F(ParserDriverTest, PlainTextBecomesOnePreformattedTextPerSlice) {
    url_.Record()->SetContentType(8);
    // Nine characters a slice cut the 26 into 9, 9 and 8. Plain text is not held back at the end
    // of a slice, so each call adds its own text node.
    Feed(u"<b>not markup</b>\nline two", 9);
    EXPECT_EQ(Dump(), "html\n  body\n    pre\n      \"<b>not ma\"\n      \"rkup</b>\\n\"\n      \"line two\"\n");
    EXPECT_EQ(driver_->GetLoadState(), 1);
}

TEST_F(ParserDriverTest, AStoppedLoadEndsWithAReportInTheBody) {
    Feed(u"<html><body><p>partial", 0, true);
    EXPECT_TRUE(driver_->IsStopped());
    // The P was never closed, yet HR and H2 become children of the BODY and not of the P.
    EXPECT_EQ(Dump(), "html\n  body\n    p\n      \"partial\"\n    hr\n    h2\n");

    ParserDriver::Release(driver_);
    ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
    Feed(u"<frameset><frame src=a.html></frameset>", 0, true);
    // A page of frames gets no report, and its load state is 2 where a page with a BODY has 1.
    EXPECT_EQ(driver_->FindElementOfType(kTagHr), nullptr);
    EXPECT_EQ(driver_->GetLoadState(), 2);
}

TEST_F(ParserDriverTest, TheDummyDriverAnswersAsAnEmptyDocument) {
    ParserDriver* dummy = nullptr;
    // With 0 the pointer stays null; with 1 it receives the dummy.
    ParserDriver::GetShared(0, dummy);
    EXPECT_EQ(dummy, nullptr);
    ParserDriver::GetShared(1, dummy);
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->IsDummy());
    // Callers must expect a null tree here, unlike with a driver made by Create.
    EXPECT_EQ(dummy->GetDocumentTree(), nullptr);
    bool wanted = false;
    EXPECT_EQ(dummy->ProcessData(url_, u"<p>x", 4, wanted, false, false), 0);
    EXPECT_EQ(dummy->GetRootElement(), nullptr);
    EXPECT_EQ(dummy->GetTitle(), nullptr);
    EXPECT_EQ(dummy->FindElementById(u"x"), nullptr);
    EXPECT_EQ(dummy->GetLoadState(), 0);
    ParserDriver::Release(dummy);
    EXPECT_EQ(dummy, nullptr);
}

TEST_F(ParserDriverTest, RemovingElementsKeepsTheInsertionPointInTheTree) {
    bool wanted = false;
    // The "x" is left over, so no text node exists yet and the B is the insertion point.
    ASSERT_EQ(driver_->ProcessData(url_, u"<div><p><b>x", 12, wanted, true, false), 1);
    DocumentTree* tree = driver_->GetDocumentTree();
    MarkupElement* b = driver_->FindElementOfType(kTagB);
    MarkupElement* div = driver_->FindElementOfType(kTagDiv);
    ASSERT_EQ(tree->InsertionElement(), b);
    EXPECT_EQ(tree->IsOutsideParsePoint(div), 0);
    // The call reports the removal without unlinking the DIV, whose parent can therefore still be
    // read below. The insertion point lay inside the DIV, so it moves to that parent, and the B no
    // longer counts as open.
    driver_->ElementRemoved(div, true, true);
    EXPECT_EQ(tree->InsertionElement(), div->ParentElement());
    EXPECT_EQ(tree->IsOutsideParsePoint(b), 1);
}

}  // namespace
}  // namespace velka
