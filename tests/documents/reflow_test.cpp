// A loaded page reflows on the window's reflow message: once per posted
// message however many changes asked for it, 200 ms late while the page
// loads (and at once when the load ends first); style sheets hold the reflow back until they arrive or the wait
// ends; what waits for the end of a reflow is told once.

#include <chrono>
#include <cstdlib>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/holder/document_messages.h"
#include "documents/document/top_level_document.h"
#include "documents_fixture.h"
#include "layout/layout_module.h"
#include "render/device/drawing_device.h"
#include "style/cascade/style_module.h"
#include "style/cascade/cascaded_props.h"

namespace velka::testing {
namespace {

const std::string kReflowPage =
    "<title>Reflow</title><div id=a><p id=b>One</p><p id=c>Two</p></div><p id=d>Three";

// Counts its runs; the style-sheet wait runs it once.
class CountingAction : public DeferredAction {
public:
    void Run() override { ++runs; }
    int runs = 0;
};

// Tells the test that the reflow is over; the document deletes it.
class ReflowOver : public AfterReflowAction {
public:
    explicit ReflowOver(std::vector<int>* told) : told_(told) {}
    void OnReflowOver(TopLevelDocument* document) override { told_->push_back(document->Reflowing()); }

private:
    std::vector<int>* told_;
};

class ReflowTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Elements get their boxes, so that a laid-out page is clean.
        ASSERT_EQ(StyleModule::Init(), 0);
        LayoutModule::Init();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DocumentsTest::TearDown();
        LayoutModule::Shutdown();
        StyleModule::Shutdown();
    }

    // Opens the page and lets it load in one slice; with finish the load
    // ends and the reflow it asked for has run.
    TopLevelDocument* Load(bool finish) {
        SlicedHandler::current = nullptr;
        EXPECT_EQ(window_->OpenUrlText(u"http://a.test/reflow.html", 1), 0);
        handler_ = SlicedHandler::current;
        if (!handler_) return nullptr;
        handler_->AnnounceHeader("text/html");
        handler_->Deliver(kReflowPage);
        Drain();
        if (finish) {
            handler_->Finish();
            Drain();
            RunFor(300);
        }
        return window_->Holder()->GetCurrentTopLevelDocument();
    }
    static MarkupElement* Element(TopLevelDocument* document, const char16_t* id) {
        return document->GetParserDriver()->FindElementById(id);
    }

    BrowserWindow* window_ = nullptr;
    SlicedHandler* handler_ = nullptr;
};

TEST_F(ReflowTest, ManyChangesGiveOneReflowPerPostedMessage) {
    TopLevelDocument* document = Load(true);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->GetParserDriver()->IsFinished());
    int passes = document->LayoutPassCount();
    EXPECT_GE(passes, 1) << "the finished page was laid out";
    DocumentTree* tree = document->GetDocumentTree();
    for (const char16_t* id : {u"a", u"b", u"c", u"d"}) {
        ASSERT_NE(Element(document, id), nullptr);
        Element(document, id)->MarkDirty(tree, false, false);
        Element(document, id)->MarkForRestyle(tree, 0);
        document->PostReflowMessage();
    }
    EXPECT_EQ(document->LayoutPassCount(), passes) << "nothing is laid out before the message is handled";
    Drain();
    EXPECT_EQ(document->LayoutPassCount(), passes + 1);
    Drain();
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "one message, one reflow";
    Element(document, u"c")->MarkDirty(tree, false, false);
    document->PostReflowMessage();
    document->PostReflowMessage();
    Drain();
    EXPECT_EQ(document->LayoutPassCount(), passes + 2) << "the next message reflows again";
}

TEST_F(ReflowTest, WhileThePageLoadsTheReflowWaits200Ms) {
    TopLevelDocument* document = Load(false);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(window_->Holder()->LoadState(), DocumentHolder::kShown);
    int passes = document->LayoutPassCount();
    const auto asked = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) document->PostReflowMessage();
    Drain();
    // A machine loaded by parallel tests may take the 200 ms for this alone.
    if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(150)) {
        EXPECT_EQ(document->LayoutPassCount(), passes) << "the reflow is not due yet";
    }
    ASSERT_TRUE(RunUntil([&] { return document->LayoutPassCount() > passes; }));
    // The timer counts whole milliseconds of the tick count.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(198)) << "the reflow waited";
    RunFor(100);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "five requests, one pass";
    handler_->Finish();
    Drain();
}

// The delay only spares passes while data arrives: a reflow still held
// back when the load ends runs at once, not 200 ms after it was asked for.
TEST_F(ReflowTest, AReflowHeldBackByTheLoadRunsAtOnceWhenTheLoadEnds) {
    TopLevelDocument* document = Load(false);
    ASSERT_NE(document, nullptr);
    document->PostReflowMessage();
    Drain();
    int passes = document->LayoutPassCount();
    handler_->Finish();
    Drain();
    EXPECT_NE(window_->Holder()->LoadState(), DocumentHolder::kShown);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "the load's end brought the reflow forward";
    EXPECT_FALSE(document->IsLayoutPending());
    RunFor(300);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "and it ran once";
}

TEST_F(ReflowTest, StyleSheetsHoldTheReflowUntilTheyArrive) {
    TopLevelDocument* document = Load(false);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetParserDriver()->GetRootElement()->GetLayoutBox(), nullptr) << "nothing shown yet";
    int passes = document->LayoutPassCount();
    CountingAction action;
    document->AddDeferredAction(&action);
    ASSERT_EQ(document->HoldForStyleSheet(), 1) << "the first sheet starts the wait";
    ASSERT_EQ(document->HoldForStyleSheet(), 0);
    EXPECT_EQ(document->PendingStyleSheets(), 2);
    document->PostReflowMessage();
    RunFor(300);
    EXPECT_EQ(document->LayoutPassCount(), passes) << "held back";
    document->StyleSheetArrived();
    EXPECT_EQ(action.runs, 0);
    document->StyleSheetArrived();
    EXPECT_EQ(action.runs, 1) << "the deferred action ran when the last sheet arrived";
    EXPECT_EQ(action.Head(), nullptr);
    document->PostReflowMessage();
    RunFor(300);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1);
    EXPECT_EQ(document->HoldForStyleSheet(), 0) << "a page that shows something waits for no sheet";
    handler_->Finish();
    RunFor(300);
    // The reformat message still comes 2000 ms after the first sheet: it
    // only ends a wait.
    passes = document->LayoutPassCount();
    RunFor(1600);
    EXPECT_EQ(document->PendingStyleSheets(), -1);
    EXPECT_EQ(document->LayoutPassCount(), passes) << "no sheet was held any more";
}

TEST_F(ReflowTest, AStyleSheetThatNeverArrivesIsGivenUpAfterTwoSeconds) {
    TopLevelDocument* document = Load(false);
    ASSERT_NE(document, nullptr);
    int passes = document->LayoutPassCount();
    ASSERT_EQ(document->HoldForStyleSheet(), 1);
    document->PostReflowMessage();
    RunFor(1000);
    EXPECT_EQ(document->LayoutPassCount(), passes);
    RunFor(1200);
    EXPECT_EQ(document->PendingStyleSheets(), -1);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "the page is laid out without the sheet";
    EXPECT_NE(document->GetParserDriver()->GetRootElement()->GetLayoutBox(), nullptr);
    EXPECT_EQ(document->HoldForStyleSheet(), 0) << "a document that gave up waits no more";
    EXPECT_EQ(document->PendingStyleSheets(), -1);
    handler_->Finish();
    Drain();
}

TEST_F(ReflowTest, AfterReflowActionsAreToldOnceAndElementsAreRecheckedOnce) {
    TopLevelDocument* document = Load(true);
    ASSERT_NE(document, nullptr);
    std::vector<int> told;
    document->AddAfterReflowAction(new ReflowOver(&told));
    document->AddAfterReflowAction(new ReflowOver(&told));
    MarkupElement* b = Element(document, u"b");
    ASSERT_EQ(document->AddPostReflowElement(b, true), 0);
    ASSERT_EQ(document->AddPostReflowElement(b, true), 0);
    EXPECT_TRUE(b->HasPackedBit(MarkupElement::kRegisteredBit)) << "the element knows a document keeps it";
    EXPECT_TRUE(document->RemovePostReflowElement(b));
    EXPECT_FALSE(document->RemovePostReflowElement(b)) << "kept once however often it was added";
    ASSERT_EQ(document->AddPostReflowElement(b, false), 0);
    ASSERT_EQ(document->Reflow(1, 1, 0), 0);
    EXPECT_EQ(told, (std::vector<int>{0, 0})) << "each told once, after the reflow ended";
    EXPECT_FALSE(document->RemovePostReflowElement(b)) << "the reflow looked at the element and let it go";
    ASSERT_EQ(document->Reflow(1, 0, 0), 0);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(ReflowTest, TheRootLevelStartsFromTheViewsFontAndColour) {
    TopLevelDocument* document = Load(true);
    ASSERT_NE(document, nullptr);
    DrawingDevice* device = document->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    device->SetColor(0x12, 0x34, 0x56);
    CascadeRootFacts facts = document->GetRootFacts();
    EXPECT_EQ(facts.visible_width, device->GetVisibleWidth());
    EXPECT_EQ(facts.visible_height, device->GetVisibleHeight());
    EXPECT_EQ(facts.color, 0x563412) << "the device's colour value, red in the low byte";
    EXPECT_EQ(facts.font_number, device->GetCurrentFontNumber());
    EXPECT_GE(facts.font_number, 0);
    EXPECT_GT(facts.font_size, 0);
    EXPECT_EQ(facts.font_size, std::abs(device->GetFontDescription().size));
    // The cascade measures each element's font on the view.
    ASSERT_EQ(document->Reflow(1, 0, 0), 0);
    EXPECT_NE(document->GetStyleFacts().font_device, nullptr);
}

TEST_F(ReflowTest, PendingLayoutRunsAtOnce) {
    TopLevelDocument* document = Load(true);
    ASSERT_NE(document, nullptr);
    int passes = document->LayoutPassCount();
    Element(document, u"b")->MarkDirty(document->GetDocumentTree(), false, false);
    ASSERT_TRUE(document->IsLayoutPending());
    EXPECT_EQ(document->RunPendingLayout(), 0);
    EXPECT_EQ(document->LayoutPassCount(), passes + 1) << "laid out at once, not on the message";
    EXPECT_FALSE(document->IsLayoutPending());
}

}  // namespace
}  // namespace velka::testing
