// The view of a page: made for a page that loads into a window, scrolled
// into view by rectangle, with the hovered, pressed and focused elements it
// remembers and lets go of when they leave the tree.

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents_fixture.h"
#include "layout/rect.h"

namespace velka::testing {
namespace {

// Each case gives the element's left, top, width and height, the present scroll position, the
// document's size and the view's size, then the expected result. An element 20 high at 500 leaves
// 80 of a view 100 high, and half of that goes above it: 500 - 40 = 460. Centring the one at 990
// would give 945, past the last position 1000 - 100 = 900. Bottom alignment gives 500 + 20 - 100 =
// 420.
TEST(ContentDocumentScroll, RectanglesComeIntoTheViewAsTheAlignmentSays) {
    struct Case {
        const char* what;
        ScrollGeometry geometry;
        ScrollAlign align;
        bool moved;
        int x, y;
    } cases[] = {
        {"wholly visible", {10, 10, 20, 20, 0, 0, 1000, 1000, 100, 100}, ScrollAlign::kNearest, false, 0, 0},
        {"below the view: centred",
         {10, 500, 20, 20, 0, 0, 1000, 1000, 100, 100},
         ScrollAlign::kNearest,
         true,
         0,
         460},
        {"near the end: clamped", {10, 990, 20, 10, 0, 0, 1000, 1000, 100, 100}, ScrollAlign::kNearest, true, 0, 900},
        {"wider than the view: 80 % of it centred, the start stays in sight",
         {300, 10, 500, 20, 0, 0, 1000, 1000, 100, 100},
         ScrollAlign::kNearest,
         true,
         290,
         0},
        {"a document shorter than the view stays at the top",
         {0, 120, 10, 10, 0, 0, 100, 80, 100, 100},
         ScrollAlign::kNearest,
         true,
         0,
         0},
        {"top: not clamped", {0, 990, 10, 10, 0, 0, 1000, 1000, 100, 100}, ScrollAlign::kTop, true, 0, 990},
        {"bottom", {0, 500, 10, 20, 0, 0, 1000, 1000, 100, 100}, ScrollAlign::kBottom, true, 0, 420},
    };
    for (const Case& c : cases) {
        // Both results start at -1, which no case expects, so the checks also show that
        // ComputeScroll writes them when it returns false: the wholly visible case must still give
        // 0, 0.
        int x = -1;
        int y = -1;
        EXPECT_EQ(ContentDocument::ComputeScroll(c.geometry, c.align, x, y), c.moved) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// Loads pages with the real view maker installed. Open() sets document_, and ById() uses it
// without a null check, so ById() may be called only after Open() has succeeded.
class ContentDocumentTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Has to be set before a page loads, because the view is made through this pointer during
        // the load.
        GlobalContentDocumentMaker = &ContentDocument::Create;
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // The pointer is global and would otherwise still be set for tests of other fixtures.
        GlobalContentDocumentMaker = nullptr;
        DocumentsTest::TearDown();
    }
    ContentDocument* Open(const char16_t* url) {
        // This only starts the load; the document and its view exist once Drain() has run the
        // queued messages.
        EXPECT_EQ(window_->OpenUrlText(url, 1), 0);
        Drain();
        document_ = window_->Holder()->GetCurrentTopLevelDocument();
        if (!document_ || !document_->GetContentDocument()) return nullptr;
        // The cast below is static and would not notice a view of another class, so the kind is
        // checked first.
        EXPECT_EQ(document_->GetContentDocument()->GetKind(), DocumentBase::kKindContent);
        return static_cast<ContentDocument*>(document_->GetContentDocument());
    }
    MarkupElement* ById(const char16_t* id) { return document_->GetParserDriver()->FindElementById(id); }

    BrowserWindow* window_ = nullptr;
    TopLevelDocument* document_ = nullptr;
};

// The link lies inside outer, while field is a sibling of outer. The hover test needs this: moving
// from link to field takes outer out of the hovered chain.
constexpr char16_t kContentPage[] =
    u"data:text/html,<body><div id=outer><p id=para><a id=link href=x>link</a> text</p></div>"
    u"<input id=field tabindex=1></body>";

TEST_F(ContentDocumentTest, APageGetsItsViewWhichKnowsTheTreeAndFinishesUnshown) {
    ContentDocument* view = Open(kContentPage);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Owner(), document_);
    EXPECT_EQ(view->GetRootElement(), document_->GetParserDriver()->GetRootElement());
    EXPECT_NE(view->GetBodyElement(), nullptr);
    EXPECT_EQ(view->GetHolderForFrameId(view->FrameId()), window_->Holder());
    // The page has no frames, so an id other than its own finds no holder.
    EXPECT_EQ(view->GetHolderForFrameId(view->FrameId() + 1), nullptr);
    EXPECT_EQ(view->Shown(), 1);
    // The view still waits although the load has been drained; the wait is over once StopLoading
    // and Finished have been called.
    EXPECT_EQ(view->AwaitingFinish(), 1);
    EXPECT_EQ(view->StopLoading(1), 0);
    EXPECT_EQ(view->Finished(), 1);
    EXPECT_EQ(view->AwaitingFinish(), 0);
}

TEST_F(ContentDocumentTest, HoverAndActiveMarkTheirElementsAndStatesAndLetGo) {
    ContentDocument* view = Open(kContentPage);
    ASSERT_NE(view, nullptr);
    MarkupElement* link = ById(u"link");
    MarkupElement* outer = ById(u"outer");
    ASSERT_TRUE(link && outer);
    constexpr std::uint32_t kHovered = 0x80000;
    constexpr std::uint32_t kActive = 0x200000;
    // The outer element's style depends on the state: it is the styled one.
    outer->SetFlags(outer->Flags() | 0x01000000);

    view->SetHoverElement(link);
    EXPECT_EQ(view->HoverElement(), link);
    EXPECT_EQ(view->HoverStyled(), outer);
    // One bit serves all the roles an element can be remembered for, hover and active alike. It
    // may go only when the last role ends, which the checks after the hover moves and after each
    // ForgetElement follow step by step.
    EXPECT_TRUE(link->HasPackedBit(ContentDocument::kRememberedMark));
    EXPECT_TRUE(outer->HasPackedBit(ContentDocument::kRememberedMark));
    // The hover state holds for the element and every ancestor.
    EXPECT_TRUE(link->Flags() & kHovered);
    EXPECT_TRUE(outer->Flags() & kHovered);
    view->SetActiveElement(link);
    EXPECT_TRUE(link->Flags() & kActive);

    // The hovered element moves: the old chain loses the state.
    MarkupElement* field = ById(u"field");
    view->SetHoverElement(field);
    EXPECT_FALSE(link->Flags() & kHovered);
    EXPECT_FALSE(outer->Flags() & kHovered);
    EXPECT_EQ(view->HoverStyled(), nullptr);
    // Still the active element and its styled ancestor: both keep the mark.
    EXPECT_EQ(view->ActiveStyled(), outer);
    EXPECT_TRUE(outer->HasPackedBit(ContentDocument::kRememberedMark));
    EXPECT_TRUE(link->HasPackedBit(ContentDocument::kRememberedMark));

    // The element tree lets the view know before an element goes.
    view->ForgetElement(link);
    EXPECT_EQ(view->ActiveElement(), nullptr);
    EXPECT_FALSE(link->Flags() & kActive);
    EXPECT_FALSE(link->HasPackedBit(ContentDocument::kRememberedMark));
    // outer was remembered only as the styled ancestor of link. The hover has already moved to
    // field, so forgetting link ends the last role of both and clears both marks.
    EXPECT_EQ(view->ActiveStyled(), nullptr);
    EXPECT_FALSE(outer->HasPackedBit(ContentDocument::kRememberedMark));
    view->SetFocusedElement(field);
    EXPECT_EQ(view->GetFocusedElement(), field);
    // By now field is both the focused element and, since the move above, the hovered one; a
    // single call has to clear both.
    view->ForgetElement(field);
    EXPECT_EQ(view->GetFocusedElement(), nullptr);
    EXPECT_EQ(view->HoverElement(), nullptr);
}

TEST_F(ContentDocumentTest, FocusHighlightMovesAndUnloadForgetsEverything) {
    ContentDocument* view = Open(kContentPage);
    ASSERT_NE(view, nullptr);
    MarkupElement* link = ById(u"link");
    view->SetFocusHighlight(link, 1);
    EXPECT_EQ(view->FocusHighlight(), link);
    EXPECT_EQ(view->GetHighlightedElement(), link);
    EXPECT_EQ(view->GetFocusedElement(), link);  // no form element has the focus
    view->SetHighlightTarget(link);
    // A null target takes the focus highlight away as well, though that was set by a separate
    // call.
    view->SetHighlightTargetFresh(nullptr);
    EXPECT_EQ(view->HighlightTarget(), nullptr);
    EXPECT_EQ(view->FocusHighlight(), nullptr);
    view->SetHoverElement(link);
    // Unload makes the view let go of its elements, but the elements themselves must outlast it:
    // link is read again below for its mark.
    EXPECT_EQ(view->Unload(0), 1);
    EXPECT_EQ(view->HoverElement(), nullptr);
    EXPECT_EQ(view->GetHighlightedElement(), nullptr);
    EXPECT_FALSE(link->HasPackedBit(ContentDocument::kRememberedMark));
}

TEST_F(ContentDocumentTest, WithoutLaidOutBoxesThereIsNothingToPaintHighlightOrScrollTo) {
    ContentDocument* view = Open(kContentPage);
    ASSERT_NE(view, nullptr);
    // Boxes come from the box factory; until the page has them no element
    // can take the highlight or be scrolled to.
    EXPECT_EQ(view->MoveByTabIndex(true), 0);
    EXPECT_EQ(view->HighlightElement(ById(u"link"), 0, 0, 0, 1), 0);
    EXPECT_EQ(view->ScrollToElement(ById(u"link"), ScrollAlign::kTop), 0);
    // The page does have an element named para, so the 0 comes from its missing box and not from
    // an unknown name.
    EXPECT_EQ(view->GoToFragment(u"para"), 0);
    EXPECT_EQ(view->GoToFragment(u""), 0);
    EXPECT_EQ(view->ScrollX(), 0);
    EXPECT_EQ(view->ScrollY(), 0);
    EXPECT_EQ(view->Paint(Rect{0, 0, 10, 10}, window_->Holder()->GetDrawingDevice()), DocumentBase::kNotDone);
}

}  // namespace
}  // namespace velka::testing
