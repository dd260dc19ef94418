/*
 * Checks the step from cascaded style to layout box. ChooseClasses, given only an element, its
 * properties and a few table facts, names a box class and a content class; the table-driven tests
 * compare those pairs without building anything. CreateLayoutBox takes an element, a cascade level
 * and a layout context, and the later tests look at the box it leaves on the element, its content
 * and its image loads. The remaining tests cover ReplaceBoxWithBlock, the content copy made for
 * replaced elements with pseudo rules, and box objects built directly. The fixture supplies
 * elements, properties and levels, and keeps the levels until the test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/absolute_box.h"
#include "layout/boxes/compact_box.h"
#include "layout/boxes/float_box.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/leaf_box.h"
#include "layout/boxes/list_item_box.h"
#include "layout/boxes/relative_block_box.h"
#include "layout/content/inline_content.h"
#include "layout/content/scrollable_container.h"
#include "layout/content/viewport_container.h"
#include "layout/factory/box_factory.h"
#include "layout/factory/class_choice.h"
#include "layout/factory/element_content_copy.h"
#include "layout/factory/resource_loads.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"
#include "tests/doctree/fake_document.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

using Props = std::function<void(CascadedProps&)>;

// One row of the class table: an element type, a display and an optional property change on the
// input side, the expected pair of classes on the other. The table facts default to empty, so just
// the rows about collapsed borders or ruled cells spell them out.
struct ChoiceCase {
    const char* name;
    int type;
    int display;
    // A nullptr in a row becomes an empty std::function, which PropsFor takes as "leave the
    // initial properties alone".
    Props tweak;
    BoxClass box;
    ContentClass content;
    TableFacts table = {};
};

// Shared by the rows that expect a Relative variant of a box, such as kRelativeInline where a
// plain inline would give kInline.
void Relative(CascadedProps& p) { p.position = kCssKeywordRelative; }
// Adding a z-index to the same position moves the expectation on from the Relative class to the
// Stacking one: kRelativeListItem becomes kStackingListItem, while the content class stays the
// same.
void RelativeZ(CascadedProps& p) { p.position = kCssKeywordRelative, p.z_index = 1; }

// Builds the inputs of the factory by hand, so a test states just the properties that matter to it
// and needs no style sheet or cascade run.
class BoxFactoryTest : public LayoutFixture {
protected:
    // Initial properties of the display.
    static CascadedProps PropsFor(int display, const Props& tweak = nullptr) {
        // The order counts: Reset comes first so that the display set after it survives, and the
        // tweak runs last so that it can override whatever is there.
        CascadedProps props;
        props.Reset(nullptr, nullptr);
        props.display = static_cast<std::int16_t>(display);
        // Calling an empty std::function throws, so a case without a tweak has to be skipped here.
        if (tweak) tweak(props);
        return props;
    }

    // A level of the element with the properties, below a root level.
    CascadeEntry* LevelFor(MarkupElement* element, const CascadedProps& props) {
        // The caller gets a borrowed pointer. The fixture records each level in levels_ and
        // deletes it in TearDown, so a test must not delete one itself.
        CascadeEntry* level = AllocateCascadeEntry();
        level->element = element;
        level->properties = props;
        levels_.push_back(level);
        return level;
    }

    // GoogleTest runs this even after a fatal assertion has ended the test body, so the levels are
    // freed on that path too. They go before the base fixture is torn down, while the elements
    // they point at are still the fixture's concern.
    void TearDown() override {
        for (CascadeEntry* level : levels_) delete level;
        LayoutFixture::TearDown();
    }

    // Stores a numeric attribute under the element's own namespace index and expects the success
    // code 0. A fatal assertion in a helper returns from the helper alone, so the calling test
    // carries on after a failure here.
    void SetNumber(MarkupElement* element, int key, int value) {
        ASSERT_EQ(element->SetAttr(key, kValueNumber, value, false, element->NamespaceIndex(), false), 0);
    }

    std::vector<CascadeEntry*> levels_;
};

// Asks ChooseClasses alone, so no context, level or box is involved. The rows come in near pairs
// that differ in one property, which shows what that property decides. A left float with automatic
// width gets kShrinkContainer, and a float with width 80 gets kBlockContainer. An absolute box
// shrinks in the same way unless its width is set or, as with left 0 and right 0, both offsets
// are. Overflow hidden changes just the box class, while auto and scroll also make the content
// scrollable.
TEST_F(BoxFactoryTest, ElementTypeAndDisplayChooseTheBoxAndContentClasses) {
    // With this width of 100 an inline-block takes kBlockContainer; the row before it, with no
    // width, takes kShrinkContainer. The box class is kInlineBlock in both.
    auto width = [](CascadedProps& p) { p.width = 100; };
    // The braces at the end of some rows are the table facts. For a cell, {false, true} selects
    // the ruled class, but {true, true} selects the collapsing one, so the first flag wins when
    // both are set. The two rows with before or after rules show an IMG and an INPUT losing their
    // special content and being chosen by display.
    const ChoiceCase cases[] = {
        {"block", kTagDiv, kDisplayBlock, nullptr, BoxClass::kBlock, ContentClass::kBlockContainer},
        {"block overflow hidden", kTagDiv, kDisplayBlock, [](CascadedProps& p) { p.overflow = kCssKeywordHidden; },
         BoxClass::kBlockFormatting, ContentClass::kBlockContainer},
        {"block overflow auto", kTagDiv, kDisplayBlock, [](CascadedProps& p) { p.overflow = kCssKeywordAuto; },
         BoxClass::kBlockFormatting, ContentClass::kScrollable},
        {"block overflow scroll", kTagDiv, kDisplayBlock, [](CascadedProps& p) { p.overflow = kCssKeywordScroll; },
         BoxClass::kBlockFormatting, ContentClass::kScrollable},
        {"float, auto width", kTagDiv, kDisplayBlock, [](CascadedProps& p) { p.float_side = kCssKeywordLeft; },
         BoxClass::kFloat, ContentClass::kShrinkContainer},
        {"float, fixed width", kTagDiv, kDisplayBlock,
         [](CascadedProps& p) { p.float_side = kCssKeywordRight, p.width = 80; }, BoxClass::kFloat,
         ContentClass::kBlockContainer},
        {"relative float", kTagDiv, kDisplayBlock,
         [](CascadedProps& p) { p.float_side = kCssKeywordRight, p.position = kCssKeywordRelative; },
         BoxClass::kRelativeFloat, ContentClass::kShrinkContainer},
        {"relative", kTagDiv, kDisplayBlock, Relative, BoxClass::kRelativeBlock, ContentClass::kBlockContainer},
        {"relative with z-index", kTagDiv, kDisplayBlock, RelativeZ, BoxClass::kStackingRelativeBlock,
         ContentClass::kBlockContainer},
        {"absolute, auto left", kTagDiv, kDisplayBlock, [](CascadedProps& p) { p.position = kCssKeywordAbsolute; },
         BoxClass::kAbsolute, ContentClass::kShrinkContainer},
        {"absolute with z-index, both offsets", kTagDiv, kDisplayBlock,
         [](CascadedProps& p) { p.position = kCssKeywordAbsolute, p.z_index = 0, p.left = 0, p.right = 0; },
         BoxClass::kStackingAbsolute, ContentClass::kBlockContainer},
        {"fixed, set width", kTagDiv, kDisplayBlock,
         [](CascadedProps& p) { p.position = kCssKeywordFixed, p.width = 50; }, BoxClass::kAbsolute,
         ContentClass::kBlockContainer},
        {"marquee", kTagMarquee, kDisplayMarquee, nullptr, BoxClass::kBlockFormatting, ContentClass::kMarquee},
        {"list item", kTagLi, kDisplayListItem, nullptr, BoxClass::kListItem, ContentClass::kBlockContainer},
        {"relative list item", kTagLi, kDisplayListItem, Relative, BoxClass::kRelativeListItem,
         ContentClass::kBlockContainer},
        {"stacking list item", kTagLi, kDisplayListItem, RelativeZ, BoxClass::kStackingListItem,
         ContentClass::kBlockContainer},
        {"run-in", kTagSpan, kDisplayRunIn, nullptr, BoxClass::kBlock, ContentClass::kBlockContainer},
        {"compact", kTagSpan, kDisplayCompact, nullptr, BoxClass::kCompact, ContentClass::kBlockContainer},
        {"inline", kTagSpan, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kInline},
        {"relative inline", kTagSpan, kDisplayInline, Relative, BoxClass::kRelativeInline, ContentClass::kInline},
        {"stacking inline", kTagSpan, kDisplayInline, RelativeZ, BoxClass::kStackingInline, ContentClass::kInline},
        {"inline-block", kTagSpan, kDisplayInlineBlock, nullptr, BoxClass::kInlineBlock,
         ContentClass::kShrinkContainer},
        {"inline-block, set width", kTagSpan, kDisplayInlineBlock, width, BoxClass::kInlineBlock,
         ContentClass::kBlockContainer},
        {"relative inline-block", kTagSpan, kDisplayInlineBlock, Relative, BoxClass::kRelativeInlineBlock,
         ContentClass::kShrinkContainer},
        {"stacking inline-block", kTagSpan, kDisplayInlineBlock, RelativeZ, BoxClass::kStackingInlineBlock,
         ContentClass::kShrinkContainer},
        {"table", kTagTable, kDisplayTable, nullptr, BoxClass::kBlock, ContentClass::kTable},
        {"collapsing table", kTagTable, kDisplayTable,
         [](CascadedProps& p) { p.border_collapse = kCssKeywordCollapse; }, BoxClass::kBlock,
         ContentClass::kCollapsingTable},
        {"inline table", kTagTable, kDisplayInlineTable, nullptr, BoxClass::kInline, ContentClass::kTable},
        {"row group", kTagTbody, kDisplayRowGroup, nullptr, BoxClass::kTableRowGroup, ContentClass::kNone},
        {"header group", kTagThead, kDisplayHeaderGroup, nullptr, BoxClass::kTableRowGroup, ContentClass::kNone},
        {"footer group", kTagTfoot, kDisplayFooterGroup, nullptr, BoxClass::kTableRowGroup, ContentClass::kNone},
        {"column", kTagCol, kDisplayColumn, nullptr, BoxClass::kTableColumn, ContentClass::kNone},
        {"column group", kTagColgroup, kDisplayColumnGroup, nullptr, BoxClass::kTableColumn, ContentClass::kNone},
        {"row", kTagTr, kDisplayRow, nullptr, BoxClass::kTableRow, ContentClass::kNone},
        {"row, collapsed borders", kTagTr, kDisplayRow, nullptr, BoxClass::kCollapsingTableRow, ContentClass::kNone,
         {true, false}},
        {"cell", kTagTd, kDisplayCell, nullptr, BoxClass::kTableCell, ContentClass::kContainer},
        {"cell, collapsed borders", kTagTd, kDisplayCell, nullptr, BoxClass::kCollapsingTableCell,
         ContentClass::kContainer, {true, true}},
        {"cell, FRAME or RULES", kTagTd, kDisplayCell, nullptr, BoxClass::kRuledTableCell, ContentClass::kContainer,
         {false, true}},
        {"caption", kTagCaption, kDisplayCaption, nullptr, BoxClass::kTableCaption, ContentClass::kContainer},
        {"image", kTagImg, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kImage},
        {"select", kTagSelect, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kSelectControl},
        {"keygen", kTagKeygen, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kSelectControl},
        {"textarea", kTagTextarea, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kTextAreaControl},
        {"button becomes an inline block", kTagButton, kDisplayInline, nullptr, BoxClass::kInlineBlock,
         ContentClass::kButtonContainer},
        {"button keeps block", kTagButton, kDisplayBlock, nullptr, BoxClass::kBlock, ContentClass::kButtonContainer},
        {"legend becomes a block", kTagLegend, kDisplayInline, nullptr, BoxClass::kBlock,
         ContentClass::kShrinkContainer},
        {"object", kTagObject, kDisplayInline, nullptr, BoxClass::kObjectPlaceholder, ContentClass::kNone},
        {"inline frame by its display", kTagIframe, kDisplayInline, nullptr, BoxClass::kInline, ContentClass::kInline},
        {"image with ::before rules, by its display", kTagImg, kDisplayBlock,
         [](CascadedProps& p) { p.has_before_rules = 1; }, BoxClass::kBlock, ContentClass::kBlockContainer},
        {"input with ::after rules, shrunk", kTagInput, kDisplayBlock, [](CascadedProps& p) { p.has_after_rules = 1; },
         BoxClass::kBlock, ContentClass::kShrinkContainer},
    };
    // Each row gets a fresh element, so no attribute or mark carries over. The checks do not stop
    // the loop, and the streamed name tells which row failed.
    for (const ChoiceCase& c : cases) {
        MarkupElement* element = Make(c.type);
        ClassChoice choice = ChooseClasses(element, PropsFor(c.display, c.tweak), c.table);
        EXPECT_EQ(choice.box, c.box) << c.name;
        EXPECT_EQ(choice.content, c.content) << c.name;
    }
    // Type and display match the caption row of the table, and the table facts are empty there
    // too. The inserted-by mark is thus the one difference, and it turns kTableCaption into
    // kInsertedTableCaption without touching the content class.
    MarkupElement* implied = Make(kTagCaption);
    implied->SetInsertedBy(kInsertedByBuilder);
    EXPECT_EQ(ChooseClasses(implied, PropsFor(kDisplayCaption), {}),
              (ClassChoice{BoxClass::kInsertedTableCaption, ContentClass::kContainer}))
        << "a caption the tree builder inserted";
}

// Covers how the type attribute of an INPUT, and for type 1 also its rows, select the content
// class. The box class stays kInline for each row, as the display is inline throughout.
TEST_F(BoxFactoryTest, InputTypesChooseTheirControls) {
    struct InputCase {
        int type;
        int rows;
        ContentClass content;
    };
    // Type 6 is absent because it yields no classes and has its own check at the end. Type 1
    // appears twice: without rows it is an input control, with 3 rows a text area control.
    const InputCase cases[] = {
        {1, 0, ContentClass::kInputControl},   {1, 3, ContentClass::kTextAreaControl},
        {2, 0, ContentClass::kInputControl},   {3, 0, ContentClass::kInputControl},
        {4, 0, ContentClass::kInputControl},   {5, 0, ContentClass::kInputControl},
        {7, 0, ContentClass::kImage},          {8, 0, ContentClass::kInputControl},
        {9, 0, ContentClass::kInputControl},   {10, 0, ContentClass::kInputControl},
        {11, 0, ContentClass::kFileControl},
    };
    for (const InputCase& c : cases) {
        MarkupElement* input = Make(kTagInput);
        SetNumber(input, kAttrType, c.type);
        // A count of 0 means the rows and cols attributes are left off the element, not that they
        // are stored as 0.
        if (c.rows) {
            SetNumber(input, kAttrRows, c.rows);
            SetNumber(input, kAttrCols, 20);
        }
        ClassChoice choice = ChooseClasses(input, PropsFor(kDisplayInline), {});
        EXPECT_EQ(choice.content, c.content) << "type " << c.type << " rows " << c.rows;
        EXPECT_EQ(choice.box, BoxClass::kInline) << "type " << c.type;
    }
    // The lower edge of the rows rule: a count of 1 with 20 columns still gives the input control,
    // whereas 3 rows above gave a text area. No type attribute is set, so this also covers an
    // INPUT without one.
    MarkupElement* two_rows = Make(kTagInput);
    SetNumber(two_rows, kAttrRows, 1);
    SetNumber(two_rows, kAttrCols, 20);
    EXPECT_EQ(ChooseClasses(two_rows, PropsFor(kDisplayInline), {}).content, ContentClass::kInputControl)
        << "one row stays a single-line control";

    // Comparing with a default ClassChoice checks both halves at once: neither a box class nor a
    // content class is chosen. ElementsThatGetNoBox repeats the same input through the factory and
    // finds no box.
    MarkupElement* hidden = Make(kTagInput);
    SetNumber(hidden, kAttrType, 6);
    EXPECT_EQ(ChooseClasses(hidden, PropsFor(kDisplayInline), {}), ClassChoice{});
}

// Carries the choice through to real objects: CreateLayoutBox must build the chosen classes, put
// the box on the element and connect the content to it.
TEST_F(BoxFactoryTest, TheFactoryInstallsTheChosenBoxWithItsContent) {
    struct MadeCase {
        int display;
        Props tweak;
        // Held by reference because std::type_info cannot be copied; the objects that typeid
        // yields last for the whole program, so the references stay valid.
        const std::type_info& box;
        const std::type_info& content;
    };
    const MadeCase cases[] = {
        {kDisplayBlock, nullptr, typeid(BlockBox), typeid(BlockContainer)},
        {kDisplayBlock, [](CascadedProps& p) { p.overflow = kCssKeywordAuto; }, typeid(BlockFormattingBox),
         typeid(ScrollableContainer)},
        {kDisplayInline, RelativeZ, typeid(StackingInlineBox), typeid(InlineContent)},
        {kDisplayListItem, Relative, typeid(RelativeListItemBox), typeid(BlockContainer)},
        {kDisplayBlock, [](CascadedProps& p) { p.float_side = kCssKeywordLeft; }, typeid(FloatBox),
         typeid(ShrinkToFitContainer)},
        {kDisplayBlock, [](CascadedProps& p) { p.position = kCssKeywordAbsolute, p.z_index = 3; },
         typeid(StackingAbsoluteBox), typeid(ShrinkToFitContainer)},
        {kDisplayCompact, nullptr, typeid(CompactBox), typeid(BlockContainer)},
    };
    LayoutContext context(nullptr);
    for (const MadeCase& c : cases) {
        MarkupElement* div = Make(kTagDiv);
        CascadeEntry* level = LevelFor(div, PropsFor(c.display, c.tweak));
        // Taken after the element and its level exist, so the growth checked below can come just
        // from what CreateLayoutBox does.
        std::uint32_t before = Used();
        ASSERT_EQ(CreateLayoutBox(div, level, &context, false), kBoxFactoryDone);
        LayoutBox* box = div->GetLayoutBox();
        // Must be fatal: typeid on a dereferenced null pointer to a polymorphic class throws
        // instead of failing the check. The content pointer gets the same guard.
        ASSERT_NE(box, nullptr);
        // typeid gives the exact dynamic class, so a base or a derived class of the expected one
        // fails the comparison, which a dynamic_cast would not show.
        EXPECT_EQ(typeid(*box), c.box);
        ASSERT_NE(box->GetContent(), nullptr);
        EXPECT_EQ(typeid(*box->GetContent()), c.content);
        EXPECT_EQ(box->GetContent()->Owner(), box) << "the content learns its box";
        EXPECT_GT(Used(), before) << "the box and content count in the document memory";
        // The factory marks the element told (0x400), but the new box's own layout then takes the
        // element's pending change, which clears all the pending bits; the reflow bits stay clear.
        EXPECT_EQ(div->Flags() & 0x300u, 0u) << "reflow bits cleared";
    }
}

// Going without a box is a normal outcome: the factory still returns kBoxFactoryDone, so a caller
// has to look at the element's box to learn whether one was made. Each case is refused on
// different grounds.
TEST_F(BoxFactoryTest, ElementsThatGetNoBox) {
    LayoutContext context(nullptr);
    // The element type decides here, as the inline display would give a SPAN a box.
    MarkupElement* comment = Make(kElementComment);
    EXPECT_EQ(CreateLayoutBox(comment, LevelFor(comment, PropsFor(kDisplayInline)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(comment->GetLayoutBox(), nullptr);

    // The reverse case: a DIV would get a box, but display none prevents it.
    MarkupElement* none = Make(kTagDiv);
    EXPECT_EQ(CreateLayoutBox(none, LevelFor(none, PropsFor(kDisplayNone)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(none->GetLayoutBox(), nullptr);

    MarkupElement* hidden = Make(kTagInput);
    SetNumber(hidden, kAttrType, 6);
    EXPECT_EQ(CreateLayoutBox(hidden, LevelFor(hidden, PropsFor(kDisplayInline)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(hidden->GetLayoutBox(), nullptr);

    // A child of an element without a box, and of a placeholder box.
    MarkupElement* parent = Make(kTagDiv);
    // The child has ordinary block properties, so its parent is what blocks it. A parent that
    // lacks a box is not the same as no parent at all: the elements other tests make without a
    // parent do receive boxes.
    MarkupElement* child = Make(kTagP, parent);
    EXPECT_EQ(CreateLayoutBox(child, LevelFor(child, PropsFor(kDisplayBlock)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(child->GetLayoutBox(), nullptr);
    // Now the parent does have a box, but a placeholder, and the child is still refused. The
    // element takes the box over; the test does not delete it.
    parent->SetLayoutBox(new (std::nothrow) PlaceholderBox(parent));
    EXPECT_EQ(CreateLayoutBox(child, LevelFor(child, PropsFor(kDisplayBlock)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(child->GetLayoutBox(), nullptr);
}

// Some element types bypass the class that their display alone would give. The root comes first
// because BR, OBJECT and SPAN are its children, and a child whose parent has no box gets none.
TEST_F(BoxFactoryTest, SpecialElementsGetTheirOwnBoxes) {
    LayoutContext context(nullptr);
    MarkupElement* root = Make(kElementRoot);
    ASSERT_EQ(CreateLayoutBox(root, LevelFor(root, PropsFor(kDisplayBlock)), &context, false), kBoxFactoryDone);
    ASSERT_NE(root->GetLayoutBox(), nullptr);
    // The root has plain block properties, with no position or z-index set, and still receives a
    // stacking absolute box with viewport content.
    EXPECT_EQ(typeid(*root->GetLayoutBox()), typeid(StackingAbsoluteBox));
    EXPECT_EQ(typeid(*root->GetLayoutBox()->GetContent()), typeid(ViewportContainer));

    MarkupElement* br = Make(kTagBr, root);
    ASSERT_EQ(CreateLayoutBox(br, LevelFor(br, PropsFor(kDisplayInline)), &context, false), kBoxFactoryDone);
    ASSERT_NE(br->GetLayoutBox(), nullptr);
    EXPECT_EQ(typeid(*br->GetLayoutBox()), typeid(LineBreakBox));

    MarkupElement* object = Make(kTagObject, root);
    ASSERT_EQ(CreateLayoutBox(object, LevelFor(object, PropsFor(kDisplayInline)), &context, false), kBoxFactoryDone);
    ASSERT_NE(object->GetLayoutBox(), nullptr);
    EXPECT_EQ(typeid(*object->GetLayoutBox()), typeid(ObjectPlaceholderBox));
    // Being a placeholder does not by itself shut out children. This box answers IsPlaceholder
    // with true but suppresses nothing, unlike the PlaceholderBox in ElementsThatGetNoBox.
    EXPECT_TRUE(object->GetLayoutBox()->IsPlaceholder());
    EXPECT_EQ(object->GetLayoutBox()->SuppressesChildBoxes(), 0) << "an object's fallback children get boxes";

    // A new box replaces the old one.
    MarkupElement* span = Make(kTagSpan, root);
    ASSERT_EQ(CreateLayoutBox(span, LevelFor(span, PropsFor(kDisplayInline)), &context, false), kBoxFactoryDone);
    // The second call uses another display on purpose: the expected class changes from an inline
    // box to BlockBox, so an old box left in place would be noticed.
    ASSERT_EQ(CreateLayoutBox(span, LevelFor(span, PropsFor(kDisplayBlock)), &context, false), kBoxFactoryDone);
    EXPECT_EQ(typeid(*span->GetLayoutBox()), typeid(BlockBox));
}

// ReplaceBoxWithBlock returns the new box and also installs it on the element. It works both on an
// element that already has a box and on one that has none yet.
TEST_F(BoxFactoryTest, RunInAndCompactBecomeBlocks) {
    LayoutContext context(nullptr);
    MarkupElement* run_in = Make(kTagSpan);
    CascadeEntry* level = LevelFor(run_in, PropsFor(kDisplayRunIn));
    ASSERT_EQ(CreateLayoutBox(run_in, level, &context, false), kBoxFactoryDone);
    // The level used to create the first box serves again, since the replacement is built from the
    // same element and properties.
    LayoutBox* first = ReplaceBoxWithBlock(run_in, level, &context);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(typeid(*first), typeid(BlockBox));
    EXPECT_EQ(run_in->GetLayoutBox(), first);
    EXPECT_EQ(typeid(*first->GetContent()), typeid(BlockContainer));

    MarkupElement* compact = Make(kTagSpan);
    // No CreateLayoutBox call comes before this one. For a compact display the resulting block is
    // a CompactBox, which still answers IsCompact.
    LayoutBox* second = ReplaceBoxWithBlock(compact, LevelFor(compact, PropsFor(kDisplayCompact)), &context);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(typeid(*second), typeid(CompactBox));
    EXPECT_TRUE(second->IsCompact());
}

// A new box starts the loads of its background image and, for a list
// item, its list-style image, resolved against the tree's base, through
// the tree's document; a tree without a document loads nothing.
TEST_F(BoxFactoryTest, NewBoxesStartTheirImageLoads) {
    UrlManager* urls = nullptr;
    ASSERT_EQ(UrlManager::Create(urls), 0);
    {
        // The inner scope makes the page handle and the document, with the loads it recorded, go
        // away before the URL manager is deleted below.
        UrlHandle page;
        urls->GetUrl(u"http://example.com/dir/page.html", page);
        tree_.SetBaseUrl(page);
        FakeDocument document;
        LayoutContext context(nullptr);
        // Image loads need a route to the base URL and the document, and both are reached through
        // the tree, so this context is given one.
        context.tree = &tree_;
        // The element is an LI each time and just the display varies, which lets the calls show
        // that the list image depends on the display and not on the tag.
        auto make = [&](int display, const char16_t* background, const char16_t* list_image) {
            MarkupElement* element = Make(kTagLi);
            CascadedProps props = PropsFor(display);
            props.background.image = background;
            props.list_style_image = list_image;
            EXPECT_EQ(CreateLayoutBox(element, LevelFor(element, props), &context, false), kBoxFactoryDone);
        };
        // The tree has no document yet, so neither image is loaded, although both are named.
        make(kDisplayListItem, u"back.png", u"bullet.png");
        tree_.SetDocument(&document);
        // A document is present now, but a block display ignores the list image and there is no
        // background, so nothing is added.
        make(kDisplayBlock, nullptr, u"bullet.png");
        // The call that accounts for both expected loads: the background is requested first and
        // the list image second, the order in which load_kinds is compared.
        make(kDisplayListItem, u"back.png", u"/bullet.png");
        make(kDisplayBlock, u"", nullptr);
        // The document is a local and the tree belongs to the fixture, so the pointer is cleared
        // before the fatal checks; a failure there cannot leave the tree pointing at a destroyed
        // object.
        tree_.SetDocument(nullptr);
        ASSERT_EQ(document.loads.size(), 2u);
        EXPECT_EQ(document.load_kinds, (std::vector<int>{kLoadBackgroundImage, kLoadImage}));
        // The relative name replaces the last path segment of the base: page.html gives way to
        // back.png and the dir part is kept.
        const char16_t* name = document.loads[0].Record()->GetUniName(false, 0);
        ASSERT_TRUE(name);
        EXPECT_EQ(std::u16string(name), u"http://example.com/dir/back.png");
        // The tree outlives this scope, so it has to let go of its URLs while their manager still
        // exists.
        tree_.ReleaseUrls();
    }
    delete urls;
}

// An IMG that ::before rules match keeps an ordinary box for its generated
// content and shows its image in a copy of itself: the copy has its type
// and attributes, takes over its children but the ::before element, is
// its last child, and gets the image content; the copy is made once.
TEST_F(BoxFactoryTest, AReplacedElementWithPseudoRulesShowsItsContentInACopy) {
    MarkupElement* image = Make(kTagImg);
    ASSERT_EQ(image->SetAttr(kAttrAlt, kValueText, reinterpret_cast<std::intptr_t>(u"pic"), false, 0, false), 0);
    MarkupElement* before = Make(kTagImg, image);
    // The mark tells this child apart from ordinary children, and it is the reason the element
    // stays under the image when the copy is made.
    before->SetPseudoElementKind(1);
    MarkupElement* child = Make(kTagSpan, image);
    CascadedProps props = PropsFor(kDisplayInline, [](CascadedProps& p) { p.has_before_rules = 1; });
    ASSERT_TRUE(NeedsElementContentCopy(image, props));
    // The image itself is now chosen by its inline display and gets inline content, not kImage;
    // the image content is left to the copy.
    EXPECT_EQ(ChooseClasses(image, props, {}), (ClassChoice{BoxClass::kInline, ContentClass::kInline}));

    ASSERT_EQ(MakeElementContentCopy(image, &tree_), 0);
    MarkupElement* copy = image->LastChildElement();
    // Before the call the SPAN was the last child, so finding it here again would mean that no
    // copy was added.
    ASSERT_TRUE(copy && copy != child);
    // The copy did not come from Make, so it is added by hand to the list of made elements that
    // the fixture keeps.
    made_.push_back(copy);
    EXPECT_EQ(copy->Type(), kTagImg);
    EXPECT_EQ(copy->PseudoElementKind(), kElementContentCopy);
    EXPECT_EQ(copy->InsertedBy(), kInsertedByLayout);
    const char16_t* alt = copy->GetAttrText(kAttrAlt, copy->NamespaceIndex(), false, nullptr);
    EXPECT_EQ(std::u16string(alt ? alt : u""), u"pic");
    // The tree started as image with before and child beneath it. It ends as image holding before
    // and then copy, with child moved below the copy.
    EXPECT_EQ(image->FirstChildElement(), before);
    EXPECT_EQ(before->NextSiblingElement(), copy);
    EXPECT_EQ(child->ParentElement(), copy);
    // The same properties, with the before rules still set, are used for the copy. It must be
    // refused a copy of its own, or copying would have no end, and its classes must be those of an
    // ordinary image.
    EXPECT_FALSE(NeedsElementContentCopy(copy, props));
    EXPECT_EQ(ChooseClasses(copy, props, {}), (ClassChoice{BoxClass::kInline, ContentClass::kImage}));

    // A repeated call succeeds without adding anything. Checking both the last child and its
    // previous sibling rules out a second copy on either side of the first.
    ASSERT_EQ(MakeElementContentCopy(image, &tree_), 0);
    EXPECT_EQ(image->LastChildElement(), copy) << "one copy only";
    EXPECT_EQ(copy->PrevSiblingElement(), before);
}

// These boxes are built directly on the stack with null content, without the factory, to check
// what each class answers about itself.
TEST_F(BoxFactoryTest, KindQueriesOfTheClasses) {
    MarkupElement* e = Make(kTagDiv);
    StackingAbsoluteBox absolute(e, nullptr);
    EXPECT_TRUE(absolute.IsPositioned());
    EXPECT_TRUE(absolute.IsOutOfFlow());
    EXPECT_FALSE(absolute.IsFixed());
    EXPECT_NE(absolute.GetStackingList(), nullptr) << "a stacking context of its own";
    EXPECT_EQ(absolute.GetLineStart(), kNoLineStart);
    ASSERT_NE(absolute.GetPositionedLink(), nullptr);
    EXPECT_EQ(absolute.GetPositionedLink()->Element(), e);

    RelativeBlockBox relative(e, nullptr);
    // Y is the place in the flow plus the relative offset: 10 + 7 gives 17.
    // ApplyRelativeOffset(20) makes 20 the new flow position and returns the offset 7, so Y
    // becomes 27 while the entry behind Face stays at 20.
    relative.SetRelativeOffsetY(7);
    relative.SetY(10);
    EXPECT_EQ(relative.Y(), 17);
    EXPECT_EQ(relative.ApplyRelativeOffset(20), 7);
    EXPECT_EQ(relative.Y(), 27);
    EXPECT_EQ(relative.Face()->GetY(), 20) << "its entry stands at its place in the flow";

    InsertedCompactInlineBox inserted(e, nullptr);
    EXPECT_TRUE(inserted.IsInserted());
    EXPECT_TRUE(inserted.IsCompactHolder());
    EXPECT_FALSE(inserted.IsCompact()) << "only the compact element that stays a block answers IsCompact";
    EXPECT_TRUE(inserted.IsInlineBox());
    EXPECT_TRUE(inserted.HasLineStart());

    // AddWidth returns the width from before the addition, which is the position where the added
    // piece starts: 0 for the first piece, 5 for the second, with 5 + 3 = 8 in total.
    InlineContent content(nullptr);
    EXPECT_EQ(content.AddWidth(5), 0);
    EXPECT_EQ(content.AddWidth(3), 5);
    EXPECT_EQ(content.Width(), 8);
}

// The box's destructor has to unlink it; a link left behind would keep the list pointing into
// freed memory.
TEST_F(BoxFactoryTest, DeletingAPositionedBoxTakesItOutOfItsList) {
    MarkupElement* e = Make(kTagDiv);
    // The list head lives outside the box and outlasts it, so its state can still be read after
    // the delete.
    ListHead positioned;
    auto* box = new (std::nothrow) StackingRelativeBlockBox(e, new (std::nothrow) BlockContainer(nullptr));
    box->GetPositionedLink()->AppendTo(&positioned);
    EXPECT_FALSE(positioned.IsEmpty());
    delete box;
    EXPECT_TRUE(positioned.IsEmpty());
}

}  // namespace
}  // namespace velka
