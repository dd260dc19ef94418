/*
 * Checks how changes to elements become layout work: marks on the changed element and its
 * ancestors, calls to layout boxes, and requests to the document. Parse builds a tree and hangs a
 * fake box on each element that is not text; a test then makes a change and reads the marks, the
 * counters in the boxes and the records of the fake document. Elements reach the layout side
 * through the global GlobalLayoutBoxQueries, so it must point to a live object, or be null,
 * whenever an element is changed or measured. Parse has to come before anything that looks up
 * elements or boxes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doctree/builder/html_tree_builder.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "tree_dump.h"

namespace velka {
namespace {

// A layout box as the fake layout sees it.
struct FakeBox {
    BoxKind kind = BoxKind::kBlock;
    bool floating = false;
    // What the element's style asks for now. Tests set it apart from the kind and floating state
    // above, which describe the box as it was built, to play a style change.
    DisplayHints hints;
    int dirty_count = 0;
    int style_changes = 0;
    int text_changes = 0;
    int widget_rebuilds = 0;
};

// Stands in for the layout side: it counts calls per box and answers the questions a test does not
// care about with false or 0, so that they cause no extra marks.
class FakeLayout : public LayoutBoxQueries {
public:
    // The tree carries opaque LayoutBox pointers that are really FakeBox objects planted by the
    // tests. The cast holds for those alone, and the callers here read through the result without
    // a null check.
    static FakeBox* Of(LayoutBox* box) { return reinterpret_cast<FakeBox*>(box); }

    void MarkBoxDirty(LayoutBox* box) override { ++Of(box)->dirty_count; }
    void StyleChanged(LayoutBox* box) override { ++Of(box)->style_changes; }
    void RecomputeColumnWidths(LayoutBox*) override {}
    BoxKind KindOf(LayoutBox* box) override { return Of(box)->kind; }
    bool IsFloating(LayoutBox* box) override { return Of(box)->floating; }
    bool IsPositioned(LayoutBox*) override { return false; }
    bool NeedsRebuild(LayoutBox*) override { return false; }
    bool DependsOnContainerSize(LayoutBox*) override { return false; }
    bool NeedsLayout(LayoutBox*) override { return false; }
    bool ContentNeedsReflow(LayoutBox*) override { return false; }
    bool ClearMeasured(LayoutBox*) override { return false; }
    void TextChanged(LayoutBox* box) override { ++Of(box)->text_changes; }
    int Notify(LayoutBox*, BoxNotification, std::intptr_t) override { return 0; }
    FormFieldObject* BoxFormObject(LayoutBox*) override { return nullptr; }
    int RebuildWidget(LayoutBox* box) override {
        ++Of(box)->widget_rebuilds;
        return 0;
    }
    void DeleteBox(LayoutBox*) override {}
    void DropCounterEntries(MarkupElement* element, DocumentTree*) override { counters_dropped.push_back(element); }
    int CreatePlaceholderBox(MarkupElement*) override { return 0; }
    // Reads through the element's box, so it must not be asked about an element that has none,
    // such as a text node left as Parse made it.
    DisplayHints ReadDisplayHints(const MarkupElement* element) override {
        return Of(element->GetLayoutBox())->hints;
    }

    // Every box lies in this rectangle once one is given.
    int GetBoxRectangle(MarkupElement*, DocumentTree*, BoxRectangleKind, ElementRectangle& out) override {
        // Until a test gives a rectangle, the answer is 0 and the output stays untouched.
        if (!rectangle) return 0;
        out = *rectangle;
        return 1;
    }

    std::vector<MarkupElement*> counters_dropped;
    std::optional<ElementRectangle> rectangle;
};

class ReflowMarkingTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        // The pointer is global and outlives the test, while layout_ belongs to the fixture;
        // TearDown sets it back to null so that nothing later calls into a destroyed object.
        GlobalLayoutBoxQueries = &layout_;
    }
    void TearDown() override {
        GlobalLayoutBoxQueries = nullptr;
        ElementFixture::TearDown();
    }
    // Each source in a document tree of its own.
    void Parse(const std::u16string& source) {
        // Trees of earlier calls stay alive in trees_ until the fixture goes, while document_tree_
        // and root_ move on to the newest. Elements found before a new Parse belong to the old
        // tree.
        trees_.push_back(std::make_unique<DocumentTree>());
        document_tree_ = trees_.back().get();
        document_tree_->SetDocument(&document_);
        root_ = ParseInto(*document_tree_, source);
        made_.push_back(root_);
        boxes_.clear();
        // Elements keep raw pointers into this vector, so it must not grow past its reserve, which
        // would move the boxes. The 256 places have to cover the elements of the page and the
        // boxes a test adds afterwards.
        boxes_.reserve(256);
        for (TreeNode* node = root_; node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            if (element->IsTextNode()) continue;
            element->SetLayoutBox(reinterpret_cast<LayoutBox*>(&boxes_.emplace_back()));
        }
    }
    // Counts from 0: with n = 1 it gives the second element of the type.
    MarkupElement* Find(int type, int n = 0) const {
        return FindElementOfType(root_, type, n);
    }
    // The first child of the first element of a type, a text node.
    MarkupElement* TextIn(int type) const {
        // FirstChildElement also returns text nodes, which this relies on. The type must occur in
        // the tree, since the result of Find is not checked.
        MarkupElement* text = Find(type)->FirstChildElement();
        EXPECT_TRUE(text && text->IsTextNode());
        return text;
    }
    static FakeBox& Box(const MarkupElement* element) { return *FakeLayout::Of(element->GetLayoutBox()); }
    // The marks of every element, in document order, as a text: "-" none,
    // "d" reflow, "r" rebuild, "b" box told, "o" own content.
    std::string Marks() const {
        std::string out;
        for (TreeNode* node = root_; node; node = node->Next()) {
            const auto* element = static_cast<MarkupElement*>(node);
            // Text nodes are left out, so a change to a text shows through its ancestors alone and
            // the positions in an expected string count elements.
            if (element->IsTextNode()) continue;
            const std::uint32_t flags = element->Flags() & kMarks;
            std::string mark;
            if (flags & MarkupElement::kReflowDirtyFlag) mark += 'd';
            if (flags & MarkupElement::kRebuildFlag) mark += 'r';
            if (flags & MarkupElement::kBoxToldFlag) mark += 'b';
            if (flags & MarkupElement::kOwnContentFlag) mark += 'o';
            // The letters come in the fixed order d, r, b, o, so an expected mark must be written
            // "drb" and not "dbr".
            out += (out.empty() ? "" : " ") + (mark.empty() ? "-" : mark);
        }
        return out;
    }
    void ClearMarks() {
        for (TreeNode* node = root_; node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            // Takes off the layout marks and keeps the other flags; text nodes are cleared too,
            // although Marks does not show them.
            element->SetFlags(element->Flags() & ~kMarks);
        }
    }

    std::vector<std::unique_ptr<DocumentTree>> trees_;
    DocumentTree* document_tree_ = nullptr;
    FakeLayout layout_;
    FakeDocument document_;
    MarkupElement* root_ = nullptr;
    std::vector<FakeBox> boxes_;
};

// root html body div p span
constexpr char16_t kNested[] = u"<div><p><span>x</span></p><b>y</b><i>z</i><u>w</u></div>";

// One marking call: MarkDirty (box, own content) or MarkForRestyle
// (following siblings) of the first element of a type.
struct MarkStep {
    // The fields are filled by position: box and own_content serve kDirty and siblings serves
    // kRestyle, so a restyle with siblings has to write both flags as false first.
    enum Call { kDirty, kRestyle } call;
    int type;
    bool box = false;
    bool own_content = false;
    int siblings = 0;
};

TEST_F(ReflowMarkingTest, ChangesMarkTheirPath) {
    using S = MarkStep;
    const struct {
        const char* name;
        std::vector<MarkStep> steps;
        std::string marks;
        int reflows;
    } cases[] = {
        // Elements in document order: root html body div p span b i u.
        {"text of a SPAN changed", {{S::kDirty, kTagSpan, false, true}}, "d d d d d do - - -", 1},
        {"attribute of a P changed its box", {{S::kDirty, kTagP, true}}, "db db db db db - - - -", 1},
        {"class of a P changed", {{S::kRestyle, kTagP}}, "db db db db dr - - - -", 1},
        {"style of B and its next two siblings", {{S::kRestyle, kTagB, false, false, 2}}, "db db db db - - dr dr dr", 1},
        {"one following sibling", {{S::kRestyle, kTagB, false, false, 1}}, "db db db db - - dr dr -", 1},
        {"BODY restyled", {{S::kRestyle, kTagBody}}, "drb db dr - - - - - -", 2},
        {"twice the same mark", {{S::kDirty, kTagSpan}, {S::kDirty, kTagSpan}}, "d d d d d d - - -", 1},
        {"box flag after a plain mark walks up again", {{S::kDirty, kTagSpan}, {S::kDirty, kTagSpan, true}},
         "db db db db db db - - -", 2},
    };
    for (const auto& c : cases) {
        Parse(kNested);
        // The document is shared by all cases, so its count starts over; the marks need no reset
        // because the tree is new. A repeated mark finds its path done and asks for no second
        // reflow, but one that adds the box flag has to climb again and asks for another.
        document_.reflows = 0;
        for (const MarkStep& step : c.steps) {
            if (step.call == MarkStep::kDirty) {
                Find(step.type)->MarkDirty(document_tree_, step.box, step.own_content);
            } else {
                Find(step.type)->MarkForRestyle(document_tree_, step.siblings);
            }
        }
        EXPECT_EQ(Marks(), c.marks) << c.name;
        EXPECT_EQ(document_.reflows, c.reflows) << c.name;
    }
    Parse(kNested);
    Find(kTagP)->MarkDirty(document_tree_, true, false);
    EXPECT_EQ(Box(Find(kTagDiv)).dirty_count, 1) << "the layout box is told";
    // Boxes are told upwards from the changed P, so the SPAN below it hears nothing.
    EXPECT_EQ(Box(Find(kTagSpan)).dirty_count, 0);
    EXPECT_GT(document_.cache_clears, 0);
    // Without a document tree the call returns before it tells a box, and the DIV's count stays at
    // 1.
    Find(kTagP)->MarkDirty(nullptr, true, false);
    EXPECT_EQ(Box(Find(kTagDiv)).dirty_count, 1) << "nothing without a document";
}

// What scripts change reaches the marks through the same calls: a text
// tells its box and marks the path with the box flag, an attribute restyles
// its element, an inserted node is restyled, a removed one marks its parent.
TEST_F(ReflowMarkingTest, ScriptChangesMarkTheirPath) {
    // The changes run later, inside the loop, against the tree of their own round; each lambda
    // therefore looks up its elements when called and must not keep any from outside.
    const struct {
        const char* name;
        std::function<void()> change;
        std::string marks;
    } cases[] = {
        // Elements in document order: root html body div p span b i u.
        {"text of the SPAN replaced",
         [this] { ASSERT_EQ(TextIn(kTagSpan)->DomSetTextContent(document_tree_, u"new"), 0); },
         "db db db db db db - - -"},
        {"CLASS of the P set",
         [this] { ASSERT_EQ(Find(kTagP)->DomSetAttribute(document_tree_, u"class", -2, u"c"), 0); },
         "db db db db dr - - - -"},
        {"ALIGN of the DIV removed after it was set",
         [this] {
             ASSERT_EQ(Find(kTagDiv)->DomSetReflectedAttribute(document_tree_, kAttrAlign, u"center"), 0);
             // Setting ALIGN leaves marks of its own, which have to go so that the expected string
             // shows the removal alone.
             ClearMarks();
             ASSERT_EQ(Find(kTagDiv)->DomRemoveAttribute(document_tree_, u"align", -2), 0);
         },
         "db db db dr - - - - -"},
        {"the I taken out",
         [this] {
             MarkupElement* i = Find(kTagI);
             ASSERT_EQ(i->DomRemoveFromParent(document_tree_), 0);
             i->DomFreeElement(document_tree_);
         },
         "d d d d - - - -"},
        {"a new EM before the U",
         [this] {
             MarkupElement* em = nullptr;
             ASSERT_EQ(MarkupElement::DomCreateElement(document_tree_, u"em", 0, em), 0);
             ASSERT_EQ(Find(kTagDiv)->DomInsertChild(document_tree_, em, Find(kTagU)), 0);
         },
         "db db db db - - - - dr -"},
        // The P was laid out: its new Q is laid out by the next pass.
        {"the P's content parsed from markup",
         [this] { ASSERT_EQ(Find(kTagP)->DomSetInnerMarkup(document_tree_, u"<q>q</q>"), 0); },
         "db db db db dbo dr - - -"},
    };
    for (const auto& c : cases) {
        Parse(kNested);
        // Parse gives texts no box, so one is hung on the SPAN's text by hand. The reference stays
        // valid through the change because the vector has room reserved.
        FakeBox& text_box = boxes_.emplace_back();
        TextIn(kTagSpan)->SetLayoutBox(reinterpret_cast<LayoutBox*>(&text_box));
        ClearMarks();
        c.change();
        EXPECT_EQ(Marks(), c.marks) << c.name;
        // The case name decides the expected count: a name starting with "text" must be one that
        // changes this very text node, so take care when renaming or adding cases.
        EXPECT_EQ(text_box.text_changes, std::string(c.name).starts_with("text") ? 1 : 0) << c.name;
    }
}

// The page is laid out in passes: what the parser adds to an element that a
// pass laid out already (the parser waited for a script meanwhile) is marked
// for the next pass; what it adds before any pass is marked by nothing.
TEST_F(ReflowMarkingTest, NodesParsedIntoALaidOutElementWaitForTheNextPass) {
    Parse(u"");
    // Parse gave the root a box; taking it off puts the tree back to the state before any layout
    // pass.
    root_->SetLayoutBox(nullptr);
    const std::u16string first = u"<div><p>one</p>";
    SourceSlice slice{first.data(), first.data() + first.size(), true};
    ASSERT_GE(ParseHtmlContent(root_, document_tree_, slice, 0, false, nullptr), 0);
    EXPECT_EQ(Marks(), "- - - - -") << "root html body div p, parsed before any pass";
    // Giving each element a box plays the part of a finished pass. That is what makes the next
    // parsed nodes count as late.
    for (TreeNode* node = root_; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!element->IsTextNode()) element->SetLayoutBox(reinterpret_cast<LayoutBox*>(&boxes_.emplace_back()));
    }
    const std::u16string second = u"<p>two</p>";
    slice = {second.data(), second.data() + second.size(), true};
    // Parsing goes on at the insertion point the first part left, the open DIV. The second P gets
    // "dr" and the DIV and its ancestors "db", while the first P keeps its layout.
    ASSERT_GE(ParseHtmlContent(root_, document_tree_, slice, 0, false, document_tree_->InsertionElement()), 0);
    EXPECT_EQ(Marks(), "db db db db - dr");
    EXPECT_EQ(document_.reflows, 1);
}

TEST_F(ReflowMarkingTest, ScriptChangesReachWidgetsFramesAndTheView) {
    Parse(u"<body bgcolor=white><select><option>o</select><textarea>t</textarea><input>"
          u"<iframe src=a.html></iframe><object data=b.html></object><img src=c.png></body>");
    MarkupElement* select = Find(kTagSelect);
    ASSERT_EQ(select->DomSetBooleanAttribute(document_tree_, kAttrMultiple, true), 0);
    ASSERT_EQ(select->DomSetNumericAttribute(document_tree_, kAttrSize, 3), 0);
    ASSERT_EQ(Find(kTagTextarea)->DomSetNumericAttribute(document_tree_, kAttrRows, 4), 0);
    ASSERT_EQ(Find(kTagInput)->DomSetReflectedAttribute(document_tree_, kAttrType, u"checkbox"), 0);
    ASSERT_EQ(Find(kTagInput)->DomSetReflectedAttribute(document_tree_, kAttrName, u"box"), 0);
    // MULTIPLE and SIZE each cost one rebuild, since each changes the shape of the control.
    EXPECT_EQ(Box(select).widget_rebuilds, 2);
    EXPECT_EQ(Box(Find(kTagTextarea)).widget_rebuilds, 1);
    EXPECT_EQ(Box(Find(kTagInput)).widget_rebuilds, 1) << "TYPE rebuilds, NAME does not";

    // The document makes its frames when it lays out: the first change
    // lays out, the others reach the frame at once.
    MarkupElement* iframe = Find(kTagIframe);
    MarkupElement* object = Find(kTagObject);
    ASSERT_EQ(iframe->DomSetReflectedAttribute(document_tree_, kAttrSrc, u"d.html"), 0);
    ASSERT_EQ(iframe->DomSetNumericAttribute(document_tree_, kAttrMarginwidth, 4), 0);
    ASSERT_EQ(object->DomSetReflectedAttribute(document_tree_, kAttrData, u"e.html"), 0);
    ASSERT_EQ(object->DomSetReflectedAttribute(document_tree_, kAttrSrc, u"f.html"), 0);
    ASSERT_EQ(object->DomSetBooleanAttribute(document_tree_, kAttrNoresize, true), 0);
    // Five frame attributes are set but one layout is run, as the frames exist after the first
    // change.
    EXPECT_EQ(document_.pending_layouts, 1);
    EXPECT_EQ(document_.frame_changes, (std::vector<std::pair<MarkupElement*, int>>{
                                           {iframe, kAttrSrc},
                                           {iframe, kAttrMarginwidth},
                                           {object, kAttrData},
                                           {object, kAttrNoresize},
                                       }))
        << "SRC is no frame attribute of an OBJECT";

    // A colour of BODY draws the view again; its other attributes do not.
    ASSERT_EQ(Find(kTagBody)->DomSetReflectedAttribute(document_tree_, kAttrBgcolor, u"black"), 0);
    ASSERT_EQ(Find(kTagBody)->DomSetReflectedAttribute(document_tree_, kAttrTitle, u"t"), 0);
    ASSERT_EQ(Find(kTagBody)->DomRemoveAttribute(document_tree_, u"text", -2), 0) << "absent: nothing";
    ASSERT_EQ(Find(kTagBody)->DomSetReflectedAttribute(document_tree_, kAttrText, u"red"), 0);
    // BGCOLOR and TEXT count. TITLE does not, nor does removing TEXT while it is absent, which
    // still answers success.
    EXPECT_EQ(document_.view_invalidations, 2);

    // A new image SRC loads the image; one that cannot load fires the
    // element's error event and answers the failure.
    MarkupElement* img = Find(kTagImg);
    // Empties the records so that the checks see just the loads started by the new SRC values.
    document_.loads.clear();
    document_.load_kinds.clear();
    ASSERT_EQ(img->DomSetReflectedAttribute(document_tree_, kAttrSrc, u"g.png"), 0);
    EXPECT_EQ(document_.load_kinds, std::vector<int>{kImageResource});
    // Makes the next load fail at its start. The setter passes that status on, and the error list
    // names the image once because the load of g.png before it succeeded.
    document_.load_status = -4095;
    EXPECT_EQ(img->DomSetReflectedAttribute(document_tree_, kAttrSrc, u"h.png"), -4095);
    EXPECT_EQ(document_.load_errors, std::vector<MarkupElement*>{img});
}

TEST_F(ReflowMarkingTest, GeneratedChildrenLeaveTheCountersAndTheTree) {
    Parse(u"<div><p>a</p><span><b>b</b></span><i>c</i></div>");
    MarkupElement* div = Find(kTagDiv);
    MarkupElement* p = Find(kTagP);
    MarkupElement* span = Find(kTagSpan);
    MarkupElement* b = Find(kTagB);
    MarkupElement* i = Find(kTagI);
    ASSERT_EQ(span->SetAttr(kAttrParserFlag, kValueBoolean, 1, false, kNsHtml, false), 0);
    div->DropGeneratedChildren(document_tree_);
    // Every element below the DIV leaves the counters, in document order, whether generated or
    // not, while the DIV itself is not listed. The pointers are compared and not read through,
    // which matters for SPAN and B as they went with the call.
    EXPECT_EQ(layout_.counters_dropped, (std::vector<MarkupElement*>{p, span, b, i}));
    EXPECT_EQ(p->NextSiblingElement(), i) << "the generated SPAN went";
    EXPECT_EQ(div->LastChildElement(), i);
}

TEST_F(ReflowMarkingTest, RestyleOfAnAnonymousWrapperChild) {
    Parse(u"<table><tr><td>x</td></tr></table>");
    MarkupElement* tr = Find(kTagTr);
    MarkupElement* td = Find(kTagTd);
    // Layout puts such a wrapper between a row and its cell. As it is made after Parse, it needs a
    // box added by hand to look laid out.
    MarkupElement* wrapper = Make(kTagTbody, {}, 0, kInsertedByLayout);
    wrapper->SetLayoutBox(reinterpret_cast<LayoutBox*>(&boxes_.emplace_back()));
    // The TD must leave the row before it goes under the wrapper, giving the chain TR, TBODY, TD.
    td->Unlink();
    wrapper->AppendTo(tr);
    td->AppendTo(wrapper);
    td->MarkForRestyle(document_tree_, 0);
    // A wrapper made by layout cannot be rebuilt on its own, so the rebuild mark climbs past it to
    // the TR, and the ancestors above that are told as usual.
    EXPECT_TRUE(tr->Flags() & MarkupElement::kRebuildFlag) << "the wrapper's parent is rebuilt";
    EXPECT_TRUE(wrapper->Flags() & MarkupElement::kRebuildFlag) << "and the wrapper with it";
    EXPECT_TRUE(Find(kTagTable)->Flags() & MarkupElement::kBoxToldFlag);
    EXPECT_TRUE(td->Flags() & MarkupElement::kRebuildFlag);
}

TEST_F(ReflowMarkingTest, FramesetPostsOneReflow) {
    Parse(u"<frameset><frame><frame></frameset>");
    // In a document of frames a restyle asks for a reflow of the frameset instead of marking
    // elements; the three calls below, on the FRAMESET and on a FRAME, share one request.
    document_.frames = true;
    Find(kTagFrameset)->MarkForRestyle(document_tree_, 0);
    Find(kTagFrameset)->MarkForRestyle(document_tree_, 0);
    Find(kTagFrame)->MarkForRestyle(document_tree_, 1);
    EXPECT_EQ(document_.frameset_reflows, 1);
    EXPECT_FALSE(Find(kTagFrameset)->Flags() & MarkupElement::kRebuildFlag);
}

TEST_F(ReflowMarkingTest, CheckRestyleKeepsBoxesThatStillFit) {
    const struct {
        const char* name;
        DisplayValue display;
        bool rebuilt;
    } cases[] = {
        {"DIV stays block", DisplayValue::kBlock, false},
        {"DIV turns inline", DisplayValue::kInline, true},
        {"DIV turns list item", DisplayValue::kListItem, true},
    };
    for (const auto& c : cases) {
        Parse(u"<div><p>x</p></div>");
        MarkupElement* div = Find(kTagDiv);
        // Parse made the boxes anew as block boxes. All hints are set to match them first, so the
        // DIV's changed hint is the one possible mismatch.
        for (FakeBox& box : boxes_) box.hints.display = DisplayValue::kBlock;
        Box(div).hints.display = c.display;
        div->CheckRestyle(document_tree_, true, false, false);
        EXPECT_EQ(static_cast<bool>(div->Flags() & MarkupElement::kRebuildFlag), c.rebuilt) << c.name;
        EXPECT_TRUE(div->Flags() & MarkupElement::kReflowDirtyFlag) << c.name;
        // A kept box passes the style change on to its children, so the P hears of it once. Below
        // a box to be rebuilt that would be wasted, as its children are built again with it.
        EXPECT_EQ(Box(Find(kTagP)).style_changes, c.rebuilt ? 0 : 1) << c.name << ": children of a rebuilt box wait";
    }

    Parse(u"<p><img src=a.png><span>s</span></p>");
    // Kind and hints both say inline, so no box has a reason to be replaced; the image is rebuilt
    // all the same and the SPAN is kept.
    for (FakeBox& box : boxes_) box.kind = BoxKind::kInline;
    for (FakeBox& box : boxes_) box.hints.display = DisplayValue::kInline;
    Find(kTagP)->CheckRestyle(document_tree_, false, false, false);
    EXPECT_TRUE(Find(kTagImg)->Flags() & MarkupElement::kRebuildFlag) << "images are always rebuilt";
    EXPECT_FALSE(Find(kTagSpan)->Flags() & MarkupElement::kRebuildFlag);

    ClearMarks();
    // The box itself still says it does not float, so hint and box disagree and the SPAN cannot
    // keep its box. The marks were cleared first, so the flag must come from this call.
    Box(Find(kTagSpan)).hints.floats = true;
    Find(kTagSpan)->CheckRestyle(document_tree_, false, true, false);
    EXPECT_TRUE(Find(kTagSpan)->Flags() & MarkupElement::kRebuildFlag) << "a SPAN that starts to float";
}

// Box geometry comes from the layout side: without it, or without a box,
// nothing is measured and the rectangle stays as it was.
class GeometryLayout : public FakeLayout {
public:
    int GetBoxRectangle(MarkupElement*, DocumentTree*, BoxRectangleKind kind, ElementRectangle& out) override {
        // The left edge repeats the kind that was asked for, so a test can tell that the right
        // rectangle was requested: kBorder gives 1 and kContent gives 4.
        out = {static_cast<int>(kind), 20, 30, 40};
        return 1;
    }
    int TestPoint(MarkupElement* element, DocumentTree*, int x, int y, int, ElementHit& hit) override {
        hit = {element, x - 1, y - 1};
        return 1;
    }
    bool GetImageSize(MarkupElement*, DocumentTree*, int& width, int& height) override {
        width = 64;
        height = 48;
        return true;
    }
};

TEST_F(ReflowMarkingTest, GeometryIsAskedOfTheLayoutSide) {
    Parse(u"<div><p>x</p></div>");
    MarkupElement* div = Find(kTagDiv);
    ElementRectangle rect{1, 2, 3, 4};
    ElementHit hit;
    // With no layout side, measuring and hit testing answer 0, while building the cascade answers
    // a negative status. Callers have to tell these apart from a real result.
    GlobalLayoutBoxQueries = nullptr;
    EXPECT_EQ(div->GetBoxRectangle(document_tree_, BoxRectangleKind::kBorder, rect), 0);
    EXPECT_EQ(rect.left, 1) << "untouched";
    EXPECT_EQ(div->TestPoint(document_tree_, 5, 5, 0, hit), 0);
    EXPECT_LT(div->BuildAncestorCascade(document_tree_, nullptr, nullptr), 0);
    EXPECT_EQ(div->RunWalker(nullptr), 0);

    // This object lives in the test body, so the global has to be pointed elsewhere before the
    // test ends, which happens further down.
    GeometryLayout layout;
    GlobalLayoutBoxQueries = &layout;
    EXPECT_EQ(div->GetBoxRectangle(document_tree_, BoxRectangleKind::kContent, rect), 1);
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(rect.bottom, 40);
    EXPECT_EQ(div->TestPoint(document_tree_, 5, 7, 0, hit), 1);
    EXPECT_EQ(hit.element, div);
    // The fake takes 1 from each coordinate: y = 7 gives 6.
    EXPECT_EQ(hit.offset_y, 6);
    div->SetLayoutBox(nullptr);
    EXPECT_EQ(div->GetBoxRectangle(document_tree_, BoxRectangleKind::kBorder, rect), 0) << "no box, no rectangle";
    // The 4 is left from the kContent answer above; a refused question does not clear the
    // rectangle.
    EXPECT_EQ(rect.left, 4);

    // An image written with no size shows its laid-out size (the border
    // box 1..30 by 20..40), one without a size that of its decoded image.
    Parse(u"<img width=0 height=5><img>");
    MarkupElement* sized = Find(kTagImg);
    MarkupElement* unsized = Find(kTagImg, 1);
    // A WIDTH of 0 counts as no size, so the border box answers with 30 - 1 = 29. The HEIGHT of 5
    // is used as written, although the box is 20 high.
    EXPECT_EQ(sized->DomGetImageSize(document_tree_, kAttrWidth), 29);
    EXPECT_EQ(sized->DomGetImageSize(document_tree_, kAttrHeight), 5);
    EXPECT_EQ(unsized->DomGetImageSize(document_tree_, kAttrWidth), 64);
    EXPECT_EQ(unsized->DomGetImageSize(document_tree_, kAttrHeight), 48);
    // FakeLayout knows no image size, so the image without attributes answers 0, even though it
    // still has a box.
    GlobalLayoutBoxQueries = &layout_;
    EXPECT_EQ(unsized->DomGetImageSize(document_tree_, kAttrWidth), 0) << "while the image is not known";
}

TEST_F(ReflowMarkingTest, NewMarkupDrawsTheOldAreaAgain) {
    Parse(kNested);
    layout_.rectangle = ElementRectangle{10, 20, 110, 40};
    ASSERT_EQ(Find(kTagP)->DomSetInnerMarkup(document_tree_, u"<q>q</q>"), 0);
    // The area is the one the P took up before the change, drawn again exactly once.
    EXPECT_EQ(document_.invalidated_areas, (std::vector<std::array<int, 4>>{{10, 20, 110, 40}}));
    EXPECT_EQ(DumpTree(Find(kTagP)), "q\n  \"q\"\n") << "the P holds the new content";

    // An element outside the document has nothing drawn.
    MarkupElement* loose = Find(kTagB);
    ASSERT_EQ(loose->DomRemoveFromParent(document_tree_), 0);
    loose->Unlink();
    // Drops the area recorded for the P, and any that taking out the B added. The layout side
    // would still give a rectangle for any element, so an empty list shows that being outside the
    // document is what prevents the drawing.
    document_.invalidated_areas.clear();
    ASSERT_EQ(loose->DomSetInnerMarkup(document_tree_, u"<i>i</i>"), 0);
    EXPECT_TRUE(document_.invalidated_areas.empty());
    // The B hangs in no tree any more, so the test has to free it.
    loose->DomFreeElement(document_tree_);
}

}  // namespace
}  // namespace velka
