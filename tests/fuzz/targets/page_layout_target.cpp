// Page layout over parsed page source: the HTML tree builder makes the
// tree, every element is styled, and the page is laid out through the box
// factory in a block of the width the input chooses (the small-screen
// width, the normal one or a very narrow one), again while an element asks
// for another pass, and walked as a page is painted; then everything is
// deleted. Hostile tables (huge spans, deep nesting, many rows) must end
// in bounded time and memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/tokenizer/token_pushback.h"
#include "encodings/linebreak/line_break_table.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/compact_box.h"
#include "layout/content/container_content.h"
#include "layout/layout_module.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_module.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "test_fonts.h"

using namespace velka;

namespace {

constexpr int kWidths[] = {240, 480, 40};
constexpr int kMaxPasses = 8;

struct Environment {
    TestFonts fonts;
    StyleDocumentFacts facts;
};

void Fail(const char* what) {
    std::fprintf(stderr, "page layout: %s\n", what);
    std::abort();
}

Environment& SetUp() {
    static Environment* environment = nullptr;
    if (environment) return *environment;
    fuzz::SetUpEnvironment();
    MemoryManager* memory = nullptr;
    if (MemoryManager::Create(memory) != 0) Fail("no memory manager");
    GlobalMemoryManager = memory;
    LineBreakTable::Load();
    if (HintEntryCache::Create(GlobalHintEntryCache) != 0) Fail("no hint cache");
    if (StyleModule::Init() != 0) Fail("no style module");
    LayoutModule::Init();
    environment = new Environment;
    if (!environment->fonts.SetUp(TestFonts::Families::kAllMonospace)) Fail("no fonts");
    environment->facts.font_device = environment->fonts.metrics.get();
    return *environment;
}

// Counts what a paint walk reaches, so that the walk has something to do.
class CountingWalker : public BoxWalker {
public:
    CountingWalker() : BoxWalker(nullptr) { SetPass(0); }
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    void VisitText(LayoutBox*, const CascadedProps&, const TextWord&) override { ++words; }
    int words = 0;

private:
    int x_ = 0;
    int y_ = 0;
};

CascadeEntry* PushViewLevel(ListHead& chain, Environment& environment) {
    CascadeEntry* top = AllocateCascadeEntry();
    if (!top) return nullptr;
    top->AppendTo(&chain);
    CascadeRootFacts root_facts;
    root_facts.visible_width = 480;
    root_facts.visible_height = 640;
    root_facts.font_number = environment.fonts.MonospaceFont();
    root_facts.font_size = 16;
    top->properties.Reset(nullptr, &root_facts);
    top->facts = &environment.facts;
    return top;
}

void FreeChain(ListHead& chain) {
    while (ListLink* link = chain.First()) {
        link->Unlink();
        delete static_cast<CascadeEntry*>(link);
    }
}

// One pass over the block: its box is laid out below the view's level. A
// page is painted once its layout has settled, so only the pass that
// leaves no reflow asked for, or the last one allowed, is walked.
int RunPass(MarkupElement* block, DocumentTree* tree, Environment& environment, bool last) {
    ListHead chain;
    CascadeEntry* top = PushViewLevel(chain, environment);
    int status = kLayoutFailed;
    LayoutContext context(nullptr);
    context.device = environment.fonts.device.get();
    context.tree = tree;
    if (CascadeEntry* level = top ? top->PushElement(&context, block, false) : nullptr) {
        status = block->GetLayoutBox()->Layout(level, &context, nullptr, 0);
        if (level->Pop(&context, true) == -2) status = kLayoutFailed;
    }
    const bool settled = last || !(block->Flags() & MarkupElement::kReflowDirtyFlag);
    if (top && status == kLayoutDone && settled) {
        CountingWalker walker;
        walker.Context().tree = tree;
        (void)static_cast<BlockBox*>(block->GetLayoutBox())->Face()->Traverse(&walker, top);
    }
    FreeChain(chain);
    return status;
}

// The element after this one in document order within the subtree of top.
MarkupElement* NextInSubtree(MarkupElement* at, const MarkupElement* top) {
    if (MarkupElement* child = at->FirstChildElement()) return child;
    for (; at && at != top; at = at->ParentElement())
        if (MarkupElement* sibling = at->NextSiblingElement()) return sibling;
    return nullptr;
}

void StyleSubtree(MarkupElement* element, DocumentTree* tree, const StyleDocumentFacts& facts) {
    for (MarkupElement* at = element; at; at = NextInSubtree(at, element))
        if (!at->IsTextNode()) (void)MatchAndApplyStyle(at, tree, facts, 2, 0, true);
}

void DropBoxes(MarkupElement* element) {
    for (MarkupElement* at = element; at; at = NextInSubtree(at, element)) {
        delete at->GetLayoutBox();
        at->SetLayoutBox(nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& environment = SetUp();
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> choices = input.TakeChoices(1);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    int width = kWidths[(choices.empty() ? 0 : choices[0]) % 3];

    GlobalTokenPushback.Clear();
    DocumentTree tree;
    auto* root = new MarkupElement;
    if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) {
        delete root;
        return 0;
    }
    tree.SetRootElement(root);
    SourceSlice slice{text.data(), text.data() + text.size(), false};
    if (ParseHtmlContent(root, &tree, slice, 0, false, nullptr) == kBuilderOutOfMemory) {
        DeleteElementSubtree(root);
        return 0;
    }
    // The page goes into a block of the chosen width below the root.
    auto* block = new MarkupElement;
    if (block->Construct(&tree, 0, kTagDiv, nullptr, 0) != 0) Fail("no block");
    const std::string pixels = std::to_string(width);
    std::u16string style = u"display:block;font-family:monospace;font-size:16px;width:" +
                           std::u16string(pixels.begin(), pixels.end()) + u"px";
    int status = 0;
    CssDeclarationList* declarations =
        ParseDeclarationText(style.data(), static_cast<int>(style.size()), nullptr, &tree, &status);
    if (!declarations ||
        block->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(declarations), false, 0, false))
        Fail("no block style");
    while (MarkupElement* child = root->FirstChildElement()) {
        child->Unlink();
        child->AppendTo(block);
    }
    block->AppendTo(root);
    StyleSubtree(block, &tree, environment.facts);
    auto* container = new (std::nothrow) BlockContainer(nullptr);
    auto* box = container ? new (std::nothrow) BlockFormattingBox(block, container) : nullptr;
    if (!box) Fail("no block box");
    container->SetOwner(box);
    block->SetLayoutBox(box);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (RunPass(block, &tree, environment, pass + 1 == kMaxPasses) != kLayoutDone) break;
        if (!(block->Flags() & MarkupElement::kReflowDirtyFlag)) break;
    }
    DropBoxes(root);
    declarations->Release();
    DeleteElementSubtree(root);
    return 0;
}
