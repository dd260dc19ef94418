// Framesets in a real window: the frames share the window as ROWS and COLS
// say, each loads its page in a holder and view of its own, a link with a
// target opens in the frame of that name, Back and Forward step through
// the frames' histories, the keyboard's active frame moves through the
// frames, the small screen stacks the frames, and hostile framesets stay
// bounded.

#include <string>

#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// The tests built on this fixture follow one path: write the pages, show the outer one with a
// layout mode (0 for the desktop, 1 for the small screen), then compare the frame tree with places
// worked out for a view of 240 by 320 pixels. Frames gives that tree as text, so one comparison
// checks order, place, size, name and loaded page together.
class FramesTest : public ViewedPageTest {
protected:
    // The leaf frames in tree order as "x,y wxh name:title" lines.
    static std::string Frames(TopLevelDocument* document) {
        std::string out;
        FrameNode* root = document ? document->FramesetRoot() : nullptr;
        // The walk is bounded by the root, and a null document or one without a frameset gives an
        // empty string. Nodes with children are framesets, which show no page themselves, so they
        // are skipped.
        for (FrameNode* node = root; node; node = node->NextInTree(root)) {
            if (node->FirstChildNode()) continue;
            // A frame may have no document, as when its page would frame itself; its title is then
            // written as "-". A frame without a name leaves nothing before the colon, as in "0,0
            // 120x160 :A".
            TopLevelDocument* shown = node->TopDocument();
            const char16_t* title = shown ? shown->GetTitle() : nullptr;
            out += std::to_string(node->GetAbsoluteX()) + "," + std::to_string(node->GetAbsoluteY()) + " " +
                   std::to_string(node->Width()) + "x" + std::to_string(node->Height()) + " " +
                   (node->Name() ? Narrow(node->Name()) : std::string()) + ":" + (title ? Narrow(title) : "-") + "\n";
        }
        return out;
    }

    // Each page has a title of one letter, by which the frame dump tells which page a frame holds.
    // The files must be written before the frameset that names them is shown.
    void WritePages() {
        Write("a.html", "<title>A</title><p>Page A.</p>");
        Write("b.html", "<title>B</title><p>Page B.</p>");
        Write("c.html", "<title>C</title><p>Page C.</p>");
    }
};

TEST_F(FramesTest, ColumnsAndRowsShareTheWindowAndEveryFrameLoadsItsPage) {
    WritePages();
    // The second column is itself a frameset, so the tree has two levels. The dump leaves the
    // inner frameset out and gives its two rows with places counted from the window: the lower one
    // starts at 159 + 2 = 161.
    Write("columns.html",
          "<title>Columns</title><frameset cols=\"80,*\"><frame name=left src=a.html>"
          "<frameset rows=\"50%,*\"><frame name=top src=b.html><frame name=bottom src=c.html></frameset></frameset>");
    TopLevelDocument* document = ShowFile("columns.html", 0);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->FramesetRoot(), nullptr);
    // 240 wide: 80 and 158 after the 2-pixel border; the right column's
    // 320 rows: 159 (50% of 318) and the rest.
    EXPECT_EQ(Frames(document),
              "0,0 80x320 left:A\n"
              "82,0 158x159 top:B\n"
              "82,161 158x159 bottom:C\n");
    EXPECT_TRUE(window_->Holder()->IsLoaded());
    // The frames have loaded pages with titles of their own by now, yet the window keeps the title
    // of the frameset's page.
    EXPECT_EQ(Narrow(window_->GetTitle()), "Columns");
    // Every frame is a holder and view of its own.
    FrameNode* left = document->FramesetRoot()->FirstChildNode();
    // This must be known before the lookup by id below: two null holders would compare equal and
    // prove nothing.
    ASSERT_NE(left->Holder(), nullptr);
    EXPECT_NE(left->Device(), nullptr);
    EXPECT_NE(left->Device(), document->GetDrawingDevice());
    EXPECT_EQ(window_->GetDocumentHolder(left->Id()), left->Holder());
}

TEST_F(FramesTest, RowsAndColumnsTogetherFillRowByRow) {
    WritePages();
    // Two rows and two columns make four cells, but there are three frames. With no border the
    // cells are 240 / 2 = 120 by 320 / 2 = 160, and the third frame, alone in its row, takes the
    // full 240.
    Write("grid.html",
          "<frameset rows=\"*,*\" cols=\"*,*\" border=0><frame src=a.html><frame src=b.html><frame src=c.html>"
          "</frameset>");
    TopLevelDocument* document = ShowFile("grid.html", 0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Frames(document),
              "0,0 120x160 :A\n"
              "120,0 120x160 :B\n"
              "0,160 240x160 :C\n");
}

TEST_F(FramesTest, AFrameOfItsOwnPageOrOfAPageAroundItStaysEmpty) {
    // The three files form cycles of different lengths: self.html names itself, b.html names
    // self.html around it, and loop.html names b.html around it. If a frame loaded a page that is
    // already one of its ancestors, the nesting would never end.
    Write("self.html", "<frameset cols=\"*,*\"><frame src=self.html><frame src=b.html></frameset>");
    Write("b.html", "<frameset rows=\"*,*\"><frame src=self.html><frame src=loop.html></frameset>");
    Write("loop.html", "<frameset rows=\"*\"><frame src=b.html></frameset>");
    TopLevelDocument* document = ShowFile("self.html", 0);
    ASSERT_NE(document, nullptr);
    // The refused frame keeps its node in the tree and so its share of the window; it is the
    // document that is missing.
    FrameNode* first = document->FramesetRoot()->FirstChildNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Document(), nullptr) << "the page does not frame itself";
    // b frames self (an ancestor: empty) and loop, whose frame b is an
    // ancestor again: the chain ends.
    TopLevelDocument* b = first->NextSiblingNode()->TopDocument();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->FramesetRoot(), nullptr);
    EXPECT_EQ(b->FramesetRoot()->FirstChildNode()->Document(), nullptr);
    TopLevelDocument* loop = b->FramesetRoot()->FirstChildNode()->NextSiblingNode()->TopDocument();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->FramesetRoot()->FirstChildNode()->Document(), nullptr);
    // Frames left empty must not hold up loading: the window's holder still counts as loaded.
    EXPECT_TRUE(window_->Holder()->IsLoaded());
}

TEST_F(FramesTest, ATargetOpensInItsFrameAndBackAndForwardStepThroughTheFrames) {
    WritePages();
    Write("menu.html", "<title>Menu</title><a href=c.html target=main>C</a>");
    Write("site.html", "<frameset cols=\"*,*\"><frame name=menu src=menu.html><frame name=main src=a.html></frameset>");
    TopLevelDocument* document = ShowFile("site.html", 0);
    ASSERT_NE(document, nullptr);
    FrameNode* menu = document->FramesetRoot()->FirstChildNode();
    ASSERT_NE(menu->TopDocument(), nullptr);
    UrlHandle c;
    GlobalUrlManager->GetUrl(u"file:///c.html", c);
    // The link is not clicked. The call passes what a click would supply: the menu's document and
    // frame id as the source, and "main" as the target name.
    ASSERT_EQ(GlobalWindowManager->OpenUrl(c, window_, menu->TopDocument(), menu->Id(), u"main", false, false, 0, 0),
              0);
    EXPECT_TRUE(RunUntilPagesDone());
    // 240 less the 2-pixel border leaves 238, so each column gets 119 and the second starts at
    // 121. The menu's line must stay as it was, since the target names the other frame.
    EXPECT_EQ(Frames(document), "0,0 119x320 menu:Menu\n121,0 119x320 main:C\n");
    // The same document object is still current, which also means the frame nodes and the pointers
    // taken from it above can be used in the steps below.
    EXPECT_EQ(window_->Holder()->GetCurrentDocument(), document) << "the frameset stays";

    // The window itself has opened no second page, so the step back is taken in the history of the
    // frame that changed: main returns to A and the menu stays.
    window_->GoBack();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Frames(document), "0,0 119x320 menu:Menu\n121,0 119x320 main:A\n");
    window_->GoForward();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Frames(document), "0,0 119x320 menu:Menu\n121,0 119x320 main:C\n");

    // A name that no frame has opens a new window.
    BrowserWindow* first = window_;
    int windows = 0;
    // Windows are counted before and after the call, so the check rests on the difference and not
    // on how many windows the fixture has opened.
    for (BrowserWindow* w = GlobalWindowManager->FirstWindow(); w; w = GlobalWindowManager->NextWindow(w)) ++windows;
    ASSERT_EQ(GlobalWindowManager->OpenUrl(c, window_, menu->TopDocument(), menu->Id(), u"elsewhere", false, false, 0,
                                           0),
              0);
    EXPECT_TRUE(RunUntilPagesDone());
    int after = 0;
    for (BrowserWindow* w = GlobalWindowManager->FirstWindow(); w; w = GlobalWindowManager->NextWindow(w)) ++after;
    EXPECT_EQ(after, windows + 1);
    // The frames are compared again to show that the page went to the new window and did not
    // replace the content of either frame.
    EXPECT_EQ(Frames(document), "0,0 119x320 menu:Menu\n121,0 119x320 main:C\n");
    (void)first;
}

TEST_F(FramesTest, TheActiveFrameMovesThroughTheFramesAndTakesTheKeys) {
    WritePages();
    Write("three.html", "<frameset rows=\"*,*,*\"><frame src=a.html><frame src=b.html><frame src=c.html></frameset>");
    TopLevelDocument* document = ShowFile("three.html", 0);
    ASSERT_NE(document, nullptr);
    // No frame is active after loading. The first forward step therefore goes to the first frame
    // and not to the second.
    EXPECT_EQ(document->ActiveFrame(), nullptr);
    FrameNode* first = document->FramesetRoot()->FirstChildNode();
    FrameNode* last = first->NextSiblingNode()->NextSiblingNode();
    EXPECT_EQ(document->MoveActiveFrame(true), 1);
    EXPECT_EQ(document->ActiveFrame(), first);
    EXPECT_EQ(document->KeyboardDocument(), first->Document()) << "the keys go to the active frame";
    // The window's answer has to follow the active frame too, not just the document's own.
    EXPECT_EQ(window_->GetActiveDocument(), first->Document());
    EXPECT_EQ(document->MoveActiveFrame(false), 1);
    EXPECT_EQ(document->ActiveFrame(), last) << "backwards from the first wraps to the last";
    EXPECT_EQ(document->MoveActiveFrame(true), 1);
    EXPECT_EQ(document->ActiveFrame(), first) << "forwards from the last wraps to the first";
}

TEST_F(FramesTest, TheFrameKeysOfTheKeySetupFileChooseTheFrameThatTakesTheKeys) {
    // Both pages have one link, so a highlight in the wrong frame would show up in the checks
    // below.
    Write("a.html", "<title>A</title><p><a id=one href=b.html>One</a></p>");
    Write("b.html", "<title>B</title><p><a id=two href=a.html>Two</a></p>");
    Write("pair.html", "<frameset cols=\"*,*\"><frame src=a.html><frame src=b.html></frameset>");
    TopLevelDocument* document = ShowFile("pair.html", 0);
    ASSERT_NE(document, nullptr);
    // The key presses below go through the global router and name no window, so this window takes
    // the focus first.
    window_->GetFocusTarget()->SetFocus(0);
    FrameNode* first = document->FramesetRoot()->FirstChildNode();
    FrameNode* second = first->NextSiblingNode();
    // F and Shift F, as the user presses them.
    EXPECT_EQ(GlobalInputRouter->OnKeyPress('F', 0, 1), 1);
    EXPECT_EQ(document->ActiveFrame(), first);
    EXPECT_EQ(GlobalInputRouter->OnKeyPress('F', 0, 1), 1);
    EXPECT_EQ(document->ActiveFrame(), second);
    // U highlights the next link of the active frame's page only.
    EXPECT_EQ(GlobalInputRouter->OnKeyPress('U', 0, 1), 1);
    TopLevelDocument* a = first->TopDocument();
    TopLevelDocument* b = second->TopDocument();
    EXPECT_TRUE(b->IsHighlightElement(b->GetParserDriver()->FindElementById(u"two")));
    EXPECT_FALSE(a->IsHighlightElement(a->GetParserDriver()->FindElementById(u"one")));
    // The second frame is active here, so one step backwards gives the first without wrapping
    // round.
    EXPECT_EQ(GlobalInputRouter->OnKeyPress('F', kStrokeShift, 1), 1);
    EXPECT_EQ(document->ActiveFrame(), first);
}

TEST_F(FramesTest, TheSmallScreenStacksTheFramesAtTheirDocumentsHeights) {
    Write("short.html", "<title>Short</title><p>One line.</p>");
    std::string tall = "<title>Tall</title>";
    // Forty paragraphs make this page taller than the 320-pixel view, so a frame cut to the height
    // of the view would fail the height check below.
    for (int i = 0; i < 40; ++i) tall += "<p>A paragraph of the tall page.</p>";
    Write("tall.html", tall);
    Write("stack.html", "<frameset cols=\"50%,50%\"><frame src=tall.html><frame src=short.html></frameset>");
    TopLevelDocument* document = ShowFile("stack.html", 1);
    ASSERT_NE(document, nullptr);
    FrameNode* first = document->FramesetRoot()->FirstChildNode();
    FrameNode* second = first->NextSiblingNode();
    EXPECT_EQ(first->GetAbsoluteX(), 0);
    EXPECT_EQ(first->Width(), 240) << "stacked frames take the full width";
    EXPECT_EQ(second->Width(), 240);
    EXPECT_EQ(first->Height(), first->TopDocument()->GetDocumentHeight());
    EXPECT_GT(first->Height(), 320);
    EXPECT_EQ(second->GetAbsoluteY(), first->Height()) << "one below the other";
    // The sum holds with no border added: stacked frames touch, while side by side they stand 2
    // pixels apart.
    EXPECT_EQ(document->GetDocumentHeight(), first->Height() + second->Height());

    // Fit to screen off: the frames stand side by side again.
    window_->SetLayoutMode(0);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(first->Width(), 119);
    EXPECT_EQ(second->GetAbsoluteX(), 121);
    EXPECT_EQ(second->Height(), 320);
    EXPECT_EQ(second->TopDocument()->GetDocumentWidth(), 119) << "the frame's page is laid out at its width";
}

TEST_F(FramesTest, HostileFramesetsStayBounded) {
    Write("a.html", "<p>A</p>");
    std::string columns = "<frameset cols=\"";
    // The first entry has no comma before it, so the list holds exactly 10000 columns. At 2 pixels
    // each, the borders between so many would need 19998 pixels of a 240-pixel view, which is why
    // lengths are checked for not going below zero.
    for (int i = 0; i < 10000; ++i) columns += i ? ",*" : "*";
    columns += "\">";
    for (int i = 0; i < 10000; ++i) columns += "<frame>";
    Write("columns.html", columns + "</frameset>");
    std::string deep;
    // None of these framesets is closed, so each one nests in the one before it, and the single
    // frame would lie 10000 levels deep.
    for (int i = 0; i < 10000; ++i) deep += "<frameset rows=\"*\">";
    Write("deep.html", deep + "<frame src=a.html>");
    // The sizes cover a number too large for 32 bits, a negative one, zero percent, a percentage
    // far above 100 and a relative row.
    Write("sizes.html",
          "<frameset rows=\"99999999999,-5,0%,999999%,*\"><frame src=a.html><frame><frame><frame><frame></frameset>");
    for (const char* page : {"columns.html", "deep.html", "sizes.html"}) {
        TopLevelDocument* document = ShowFile(page, 0);
        ASSERT_NE(document, nullptr) << page;
        ASSERT_NE(document->FramesetRoot(), nullptr) << page;
        // The walk starts at the root, so the count includes it; the limit checked below is
        // therefore one more than kMaxNodes.
        int nodes = 0;
        for (FrameNode* node = document->FramesetRoot(); node; node = node->NextInTree(document->FramesetRoot())) {
            ++nodes;
            EXPECT_GE(node->Width(), 0) << page;
            EXPECT_GE(node->Height(), 0) << page;
        }
        EXPECT_LE(nodes, FrameCounter::kMaxNodes + 1) << page;
    }
}

TEST_F(FramesTest, ALocalFrameInAPageFromElsewhereIsNotLoaded) {
    Write("a.html", "<p>A</p>");
    // The markup is handed over as text here and not shown from a file. The file it names does
    // exist, so an empty frame cannot be put down to a missing page.
    TopLevelDocument* document = Show("<frameset cols=\"*,*\"><frame src=\"file:///a.html\"><frame></frameset>", 0);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->FramesetRoot(), nullptr);
    FrameNode* local = document->FramesetRoot()->FirstChildNode();
    EXPECT_EQ(local->Document(), nullptr);
    // This second frame is the control: frames do load in this page, so the first is empty because
    // of its address.
    EXPECT_NE(local->NextSiblingNode()->Document(), nullptr) << "a frame without SRC shows about:blank";
}

}  // namespace
}  // namespace velka::testing

namespace velka::testing {
namespace {

// Inline frames hang as children below a root of their own, InlineFrameRoot, apart from the
// frameset tree. Some tests allow for that root being null, so that a missing frame ends in a
// failed check and not in a crash.
class InlineFramesTest : public FramesTest {};

TEST_F(InlineFramesTest, AnIframeShowsItsPageInAFramePlacedOnItsBox) {
    Write("a.html", "<title>A</title><p>Page A.</p>");
    Write("iframe.html",
          "<p>Before <iframe id=frame name=inner src=a.html width=100 height=60 style=\"border: 2px solid\">"
          "</iframe> after.</p><p id=next>Next paragraph.</p>");
    TopLevelDocument* document = ShowFile("iframe.html", 0);
    ASSERT_NE(document, nullptr);
    FrameNode* root = document->InlineFrameRoot();
    ASSERT_NE(root, nullptr);
    FrameNode* frame = root->FirstChildNode();
    ASSERT_NE(frame, nullptr);
    // The page has one iframe, so the root must have exactly one child.
    EXPECT_EQ(frame->NextSiblingNode(), nullptr);
    ASSERT_NE(frame->TopDocument(), nullptr);
    EXPECT_EQ(Narrow(frame->TopDocument()->GetTitle()), "A");
    EXPECT_EQ(frame->Width(), 100);
    EXPECT_EQ(frame->Height(), 60);
    // The search by name gives the frame's id, not its node; that id is what OpenUrl and
    // GetDocumentHolder take.
    EXPECT_EQ(document->FindFrameByName(u"inner"), frame->Id());
    // Painted: the frame's view lies inside the element's borders.
    document->GetDrawingDevice()->PaintPending();
    const ElementRectangle box = BoxOf(document, u"frame");
    EXPECT_EQ(frame->GetAbsoluteX(), box.left + 2);
    EXPECT_EQ(frame->GetAbsoluteY(), box.top + 2);
    EXPECT_TRUE(window_->Holder()->IsLoaded());
}

// An OBJECT whose data is a page shows it in an inline frame on its box,
// its fallback hidden; one whose data is missing, or of a type nothing
// shows, is no frame and shows its children instead.
TEST_F(InlineFramesTest, AnObjectOfAPageShowsItInAFrameAndOthersTheirChildren) {
    Write("a.html", "<title>A</title><p>Page A.</p>");
    Write("blob.xyz", "Data of a kind no viewer shows.");
    // The two objects that are no frames fail in different ways: none.xyz is never written, while
    // blob.xyz exists but has a type without a viewer. Both must fall back to their children.
    Write("objects.html",
          "<p><object id=frame data=a.html width=100 height=60><span id=hidden>Fallback</span></object></p>"
          "<p><object id=missing data=none.xyz><span id=missing_text>Missing</span></object></p>"
          "<p><object id=unknown data=blob.xyz type=application/x-unknown><span id=unknown_text>Unknown</span>"
          "</object></p>");
    TopLevelDocument* document = ShowFile("objects.html", 0);
    ASSERT_NE(document, nullptr);
    FrameNode* frame = document->InlineFrameRoot() ? document->InlineFrameRoot()->FirstChildNode() : nullptr;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->NextSiblingNode(), nullptr) << "only the page's OBJECT is a frame";
    ASSERT_NE(frame->TopDocument(), nullptr);
    EXPECT_EQ(Narrow(frame->TopDocument()->GetTitle()), "A");
    EXPECT_EQ(frame->Width(), 100);
    EXPECT_EQ(frame->Height(), 60);
    document->GetDrawingDevice()->PaintPending();
    const ElementRectangle box = BoxOf(document, u"frame");
    // This element has no border, so the frame sits exactly on the corner of the box, without the
    // offset of 2 in the iframe test.
    EXPECT_EQ(frame->GetAbsoluteX(), box.left);
    EXPECT_EQ(frame->GetAbsoluteY(), box.top);
    // The dump writes "-" for an element without a box, so the fallback inside the shown object
    // takes no part in the layout.
    EXPECT_EQ(DumpBoxes(document, {u"hidden"}), "hidden -\n");
    for (const char16_t* shown : {u"missing_text", u"unknown_text"}) {
        const ElementRectangle text = BoxOf(document, shown);
        // A width above 20 pixels shows that the words themselves were laid out, not just an empty
        // box.
        EXPECT_GT(text.right - text.left, 20) << Narrow(shown) << " shows in place of the data";
    }
    EXPECT_TRUE(window_->Holder()->IsLoaded());
}

TEST_F(InlineFramesTest, TheSmallScreenShowsOnlyFramesFromThePagesOwnHost) {
    Write("a.html", "<title>A</title><p>Page A.</p>");
    // Names under .invalid are reserved and never resolve, so the test depends on no outside
    // server.
    Write("hosts.html",
          "<p><iframe id=own src=a.html></iframe></p><p><iframe id=other src=\"http://other.invalid/\"></iframe></p>");
    TopLevelDocument* document = ShowFile("hosts.html", 1);
    ASSERT_NE(document, nullptr);
    FrameNode* frame = document->InlineFrameRoot() ? document->InlineFrameRoot()->FirstChildNode() : nullptr;
    ASSERT_NE(frame, nullptr) << "the frame of the page's own host is shown";
    ASSERT_NE(frame->TopDocument(), nullptr);
    EXPECT_EQ(Narrow(frame->TopDocument()->GetTitle()), "A");
    // The other host's iframe gets no node at all, unlike an iframe of its own page, which keeps a
    // node without a document.
    EXPECT_EQ(frame->NextSiblingNode(), nullptr) << "another host's frame is not";
}

TEST_F(InlineFramesTest, AnIframesPageFollowsTheLayoutModeOfThePageAroundIt) {
    Write("a.html", "<title>A</title><p>Page A.</p>");
    Write("around.html", "<p>Before <iframe src=a.html width=140 height=90></iframe> after.</p>");
    TopLevelDocument* document = ShowFile("around.html", 1);
    ASSERT_NE(document, nullptr);
    FrameNode* frame = document->InlineFrameRoot() ? document->InlineFrameRoot()->FirstChildNode() : nullptr;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->TopDocument(), nullptr);
    // The inner page must take over mode 1 when it loads, before any switch is made.
    EXPECT_EQ(frame->TopDocument()->LayoutMode(), 1);

    // Fit to screen off: the frame's page is laid out as the page around it.
    window_->SetLayoutMode(0);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(document->LayoutMode(), 0);
    // The switch is made on the window alone, so it has to be passed down to the page inside the
    // frame. Its document is asked for again here and not kept from before.
    EXPECT_EQ(frame->TopDocument()->LayoutMode(), 0);
}

TEST_F(InlineFramesTest, AnIframeOfItsOwnPageStaysEmpty) {
    Write("self.html", "<p><iframe src=self.html></iframe></p>");
    TopLevelDocument* document = ShowFile("self.html", 0);
    ASSERT_NE(document, nullptr);
    FrameNode* frame = document->InlineFrameRoot() ? document->InlineFrameRoot()->FirstChildNode() : nullptr;
    ASSERT_NE(frame, nullptr);
    // As with framesets, the node is made and just the document is refused, so the page does not
    // load itself without end.
    EXPECT_EQ(frame->Document(), nullptr);
}

}  // namespace
}  // namespace velka::testing
