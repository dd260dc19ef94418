/*
 * Lays out small documents with the real style cascade and font metrics, and turns the result into
 * text that a test can compare. Element and Text build the tree, Layout styles it and runs a pass,
 * the factory makes the boxes and lays them out, and the dump functions print them. WordWalker
 * gives a second view, the words at their page positions. SetUp has to come first because the
 * passes lean on process-wide tables. The recorded text-align values are shared too: the factory
 * writes them and the dump reads them.
 */
#include "document_fixture.h"

#include <map>
#include <sstream>
#include <utility>

#include "core/memory/memory_manager.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "encodings/linebreak/line_break_table.h"
#include "encodings/tables/char_table_store.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/compact_box.h"
#include "layout/boxes/leaf_box.h"
#include "layout/boxes/text_box.h"
#include "layout/content/container_content.h"
#include "layout/layout_module.h"
#include "layout/lines/line.h"
#include "layout/lines/line_break_marker.h"
#include "layout/lines/page_break_marker.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_module.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The text-align of each block, read when its box is made, for the dump.
std::map<const MarkupElement*, int> GlobalTextAlign;

std::string TagName(const MarkupElement* element) {
    const char16_t* name = element->GetTagName();
    return name ? std::string(name, name + std::char_traits<char16_t>::length(name)) : "?";
}

void DumpBlock(std::ostringstream& out, MarkupElement* element, int depth);

// Entries print in list order, and one that is neither a line, a block nor a marker is passed
// over. A nested block goes back through DumpBlock at the depth of the lines around it: under a
// root at indent 0, a line and a nested block both start after 2 spaces, and that block's own
// lines after 4.
void DumpEntries(std::ostringstream& out, ContainerContent* container, int align, int depth) {
    std::string indent(2 * depth, ' ');
    for (ListLink* link = container->Entries().First(); link; link = link->Next()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        if (entry->IsLine()) {
            auto* line = static_cast<Line*>(entry);
            // The shift for the alignment is added to the stored start only here: a start of 10
            // with a shift of 20 prints 30. Trailing space comes off the used width, so 60 used
            // with 10 of it trailing prints 50.
            out << indent << "line " << line->start_x + line->AlignShift(align) << "," << line->top << " "
                << line->used_width - line->TrailingSpace() << "/" << line->available_width << " h" << line->height
                << " b" << line->baseline << "\n";
        } else if (LayoutBox* box = entry->GetBlockBox()) {
            DumpBlock(out, box->GetElement(), depth);
        } else if (auto* marker = dynamic_cast<LineBreakMarker*>(entry)) {
            out << indent << "br " << marker->GetY() << " kind " << marker->Kind() << "\n";
        } else if (dynamic_cast<PageBreakMarker*>(entry)) {
            out << indent << "page " << entry->GetY() << "\n";
        }
    }
}

void DumpBlock(std::ostringstream& out, MarkupElement* element, int depth) {
    LayoutBox* box = element->GetLayoutBox();
    // An element without a box, or whose box is not a block box, prints nothing, so the dump of
    // such a root is an empty string. The check also has to precede the cast below.
    if (!box || !box->IsBlockBox()) return;
    auto* block = static_cast<BlockBox*>(box);
    out << std::string(2 * depth, ' ') << TagName(element) << " " << block->X() << "," << block->Y() << " "
        << block->GetWidth() << "x" << block->GetHeight() << "\n";
    if (ContainerContent* container = block->GetContainer())
        DumpEntries(out, container, GlobalTextAlign[element], depth + 1);
}

}  // namespace

WordWalker::WordWalker(DocumentTree* tree) : BoxWalker(nullptr) {
    Context().tree = tree;
    SetPass(0);
}

void WordWalker::BeginTextBox(const CascadedProps& props, LayoutBox* text_box) {
    (void)props, (void)text_box;
    ++runs_open;
}

void WordWalker::EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) {
    (void)props, (void)text_box, (void)x;
    --runs_open;
}

void WordWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)text_box, (void)props;
    if (!trace.empty()) trace += " ";
    // The word's x and baseline count from the origin that Translate has summed up: with the
    // origin at 10,20, a word at x 30 with baseline 15 is written with "@40,35".
    trace += std::string(word.text, word.text + word.length) + "@" + std::to_string(x_ + word.x) + "," +
             std::to_string(y_ + word.baseline);
    if (word.extra_space) trace += "+" + std::to_string(word.extra_space);
    // A word belongs between one BeginTextBox and its EndTextBox. A count of 0 or 2 leaves this
    // note in the trace, where a comparison of the whole string will show it.
    if (runs_open != 1) trace += " outside its run";
}

LayoutBoxFace* BlockAndTextFactory::Face(LayoutBox* box) { return box; }

// The node's kind is tested before its display, so a BR gets its LineBreakBox whatever its display
// value. A display other than block or list item takes the last branch, which makes no box and
// answers 0 or kLayoutFailed. The other branches answer 0, kLayoutRestart when the new box asks
// for it, or -2 when an allocation or the layout fails.
int BlockAndTextFactory::CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) {
    LayoutBox* box = nullptr;
    int display = level->properties.display;
    if (element->IsTextNode()) {
        box = new (std::nothrow) TextBox(element);
    } else if (element->IsHtmlType(kTagBr)) {
        box = new (std::nothrow) LineBreakBox(element);
    } else if (display == kCssKeywordBlock || display == kCssKeywordListItem) {
        auto* container = new (std::nothrow) BlockContainer(nullptr);
        if (!container) return -2;
        // A block whose overflow is not visible starts a formatting
        // context: floats are placed inside it.
        if (level->properties.overflow != kCssKeywordVisible)
            box = new (std::nothrow) BlockFormattingBox(element, container);
        else
            box = new (std::nothrow) BlockBox(element, container);
        if (!box) {
            // No box has taken the container yet, so it must be freed here.
            delete container;
            return -2;
        }
        // The box's constructor takes the container, so the container is made first with a null
        // owner and learns its box only now.
        container->SetOwner(box);
        GlobalTextAlign[element] = level->properties.text_align;
    } else {
        // Inline content goes into the container of the level.
        return level->LayoutChildren(context, nullptr, 0) == kLayoutDone ? 0 : kLayoutFailed;
    }
    if (!box) return -2;
    // The old box is freed before the new one takes its place. The new one is attached before its
    // layout runs, so after a failed layout it is still reachable through the element and TearDown
    // can free it.
    delete element->GetLayoutBox();
    element->SetLayoutBox(box);
    int status = box->Layout(level, context, nullptr, 0);
    if (status == kLayoutFailed) return -2;
    return status == kLayoutRestart ? kLayoutRestart : 0;
}

int BlockAndTextFactory::StopCurrentLine(ContainerContent* container, LayoutContext* context) {
    return container->CommitLine(context, false);
}

// An empty container answers yes, since what comes next will be first. Otherwise the first entry
// must have a block box made for this very element.
bool BlockAndTextFactory::IsFirstContent(ContainerContent* container, const MarkupElement* element) {
    ListLink* first = container->Entries().First();
    LayoutBox* box = first ? static_cast<VerticalLayoutElement*>(first)->GetBlockBox() : nullptr;
    return !first || (box && box->GetElement() == element);
}

void DocumentLayoutTest::SetUp() {
    ASSERT_EQ(MemoryManager::Create(memory_), 0);
    // The conversion tables give the line-break classes and the Unicode
    // blocks that the word scanner switches faces by.
    ASSERT_EQ(CharTableStore::Create(char_tables_, VELKA_BINARY_DIR "/chartables.bin"), 0);
    SetGlobalCharTableStore(char_tables_);
    LineBreakTable::Load();
    GlobalMemoryManager = memory_;
    ASSERT_EQ(NamespaceTable::Create(table_), 0);
    GlobalNamespaceTable = table_;
    ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
    ASSERT_EQ(StyleModule::Init(), 0);
    LayoutModule::Init();
    ASSERT_TRUE(fonts_.SetUp(TestFonts::Families::kFontManager));
    facts_.font_device = fonts_.metrics.get();
    tree_.SetStandardsMode(true);
    SetLayoutPort(&factory_);
}

void DocumentLayoutTest::TearDown() {
    // Boxes go first, while their elements, the fonts and the layout module still exist.
    for (MarkupElement* element : made_) {
        delete element->GetLayoutBox();
        element->SetLayoutBox(nullptr);
    }
    // Deleting a root takes its descendants along, so elements with a parent are skipped. The
    // order must be backwards because a parent is made before its children: with a root made first
    // and a child second, the child is looked at while it is still alive, then the root goes with
    // it. Going forwards would ask a deleted child for its parent.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (!(*it)->Parent()) DeleteElementSubtree(*it);
    // The elements' STYLE attributes hold these lists as plain pointers, so the lists are released
    // after the elements are gone.
    for (CssDeclarationList* list : lists_) list->Release();
    // The map outlives the test and is keyed by address, which an element of the next test could
    // happen to reuse.
    GlobalTextAlign.clear();
    LayoutModule::Shutdown();
    fonts_.TearDown();
    StyleModule::Shutdown();
    HintEntryCache::Destroy(GlobalHintEntryCache);
    GlobalNamespaceTable = nullptr;
    delete table_;
    LineBreakTable::Release();
    SetGlobalCharTableStore(nullptr);
    delete char_tables_;
    GlobalMemoryManager = nullptr;
    delete memory_;
}

void DocumentLayoutTest::SetStyle(MarkupElement* element, const std::u16string& style) {
    int status = 0;
    CssDeclarationList* list =
        ParseDeclarationText(style.data(), static_cast<int>(style.size()), nullptr, &tree_, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(list, nullptr);
    // Recorded before the attribute is set, so that TearDown releases the list even if SetAttr
    // fails. A later SetStyle on the same element adds another list, and this one keeps its entry
    // until then.
    lists_.push_back(list);
    ASSERT_EQ(element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list), false, 0, false),
              0);
}

MarkupElement* DocumentLayoutTest::Element(int type, MarkupElement* parent, const std::u16string& style) {
    auto* element = new MarkupElement;
    EXPECT_EQ(element->Construct(&tree_, 0, type, nullptr, 0), 0);
    if (parent) element->AppendTo(parent);
    made_.push_back(element);
    if (!style.empty()) SetStyle(element, style);
    style_texts_[element] = style;
    return element;
}

// The parent must not be null here, whereas Element takes null to make a root.
MarkupElement* DocumentLayoutTest::Text(MarkupElement* parent, const std::u16string& text) {
    auto* node = new MarkupElement;
    EXPECT_EQ(node->Construct(&tree_, 0, kElementText, nullptr, 0), 0);
    EXPECT_EQ(node->SetText(text.data(), static_cast<int>(text.size())), 0);
    node->AppendTo(parent);
    made_.push_back(node);
    return node;
}

void DocumentLayoutTest::AddSheet(const std::u16string& css) {
    auto* sheet = new (std::nothrow) CssStyleSheet(nullptr);
    ASSERT_NE(sheet, nullptr);
    const char16_t* piece = css.c_str();
    int length = static_cast<int>(css.size());
    EXPECT_EQ(ParseStyleSheetData(sheet, &tree_, &piece, &length, 1, false, 0), 0);
    // The fixture keeps no pointer to the sheet after this. Layout matches styles before its pass
    // and Relayout goes straight to the pass, so a sheet should be added before a Layout.
    tree_.AddAuthorSheet(sheet);
}

int DocumentLayoutTest::CharWidth(int size) {
    FontDescription description = fonts_.device->GetFontDescription();
    description.font_number = fonts_.styles->FindFontNumber(u"DejaVu Sans Mono");
    description.size = size;
    // The device keeps this font selected after the call.
    fonts_.device->SetFontDescription(description);
    return fonts_.device->GetStringWidth(u"x", 1);
}

// The caller passes the chain to FreeChain when done. The level points at facts_, so it must not
// outlive the fixture.
CascadeEntry* DocumentLayoutTest::PushViewLevel(ListHead& chain) {
    CascadeEntry* top = AllocateCascadeEntry();
    if (!top) return nullptr;
    top->AppendTo(&chain);
    CascadeRootFacts root_facts;
    root_facts.visible_width = 480;
    root_facts.visible_height = 640;
    root_facts.font_number = fonts_.styles->FindFontNumber(u"DejaVu Sans Mono");
    root_facts.font_size = 16;
    top->properties.Reset(nullptr, &root_facts);
    top->facts = &facts_;
    return top;
}

void DocumentLayoutTest::FreeChain(ListHead& chain) {
    // Unlinking moves the next entry to the front, so First is asked again each time; an empty
    // chain is left as it is.
    while (ListLink* link = chain.First()) {
        link->Unlink();
        delete static_cast<CascadeEntry*>(link);
    }
}

int DocumentLayoutTest::WalkRoot(MarkupElement* root, BoxWalker& walker) {
    ListHead chain;
    CascadeEntry* top = PushViewLevel(chain);
    auto* block = static_cast<BlockBox*>(root->GetLayoutBox());
    // The root's box must be a block box, as the cast above does not check it. A missing level or
    // box gives -2, and the chain is freed either way.
    int answer = top && block ? block->Face()->Traverse(&walker, top) : -2;
    FreeChain(chain);
    return answer;
}

std::string DocumentLayoutTest::WalkWords(MarkupElement* root) {
    WordWalker walker(&tree_);
    int answer = WalkRoot(root, walker);
    // Only an answer of 1 with the failed flag clear yields the words; a root without a box gives
    // "walk answered -2".
    if (answer != 1 || walker.failed) return "walk answered " + std::to_string(answer);
    return walker.trace;
}

int DocumentLayoutTest::RunPass(MarkupElement* root) {
    ListHead chain;
    CascadeEntry* top = PushViewLevel(chain);
    if (!top) return -2;
    LayoutContext context(document_);
    context.device = fonts_.device.get();
    context.tree = &tree_;
    context.table_headers = break_long_words_;
    context.pass_mode = pass_mode_;
    context.window_flag = page_mode_;
    // A negative setting leaves the value that the context was constructed with.
    if (table_text_ >= 0) context.table_text = static_cast<std::int16_t>(table_text_);
    int status = -2;
    if (CascadeEntry* level = top->PushElement(&context, root, false)) {
        // A root that already has a box is laid out again in place. Without one the factory makes
        // the box and lays it out in the same call, and an answer other than 0, a restart
        // included, becomes kLayoutFailed.
        LayoutBox* box = root->GetLayoutBox();
        if (box)
            status = box->Layout(level, &context, nullptr, 0);
        else
            status = factory_.CreateLayoutBox(root, level, &context) == 0 ? kLayoutDone : kLayoutFailed;
        // The level is popped even after a failed layout, and a failing pop overrides a good
        // status.
        if (level->Pop(&context, true) == -2) status = -2;
    }
    FreeChain(chain);
    return status;
}

std::string DocumentLayoutTest::Layout(MarkupElement* root, int width) {
    std::string pixels = std::to_string(width);
    // The width comes last so that it wins over an earlier width in the same text. It is added to
    // the text stored by Element, so "display:block" becomes "display:block;width:200px", and a
    // second call with 300 does not pile up on the first.
    SetStyle(root, style_texts_[root] + u";width:" + std::u16string(pixels.begin(), pixels.end()) + u"px");
    for (MarkupElement* element : made_)
        if (!element->IsTextNode() && (element == root || root->IsAncestorOf(element)))
            MatchAndApplyStyle(element, &tree_, facts_, 2, 0, true);
    last_status_ = RunPass(root);
    return last_status_ == kLayoutDone ? Dump(root) : "status " + std::to_string(last_status_);
}

std::string DocumentLayoutTest::Relayout(MarkupElement* root) {
    last_status_ = RunPass(root);
    return last_status_ == kLayoutDone ? Dump(root) : "status " + std::to_string(last_status_);
}

std::string DocumentLayoutTest::Dump(MarkupElement* root) {
    std::ostringstream out;
    DumpBlock(out, root, 0);
    return out.str();
}

}  // namespace velka
