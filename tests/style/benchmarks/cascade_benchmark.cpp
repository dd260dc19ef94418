// Cascades and computes a tree of 5000 elements with STYLE attributes, and
// matches a sheet of 1000 rules against such a tree; reports elements and
// matched rules per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "core/memory/memory_manager.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/matched_rule_list.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/declarations/css_declaration_list.h"
#include "style/matching/class_cache.h"
#include "style/matching/selector_matching.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"

namespace {

using namespace velka;

// The root and the body are included, so the rates reported count each element of the tree once
// per pass.
constexpr int kElements = 5000;

// Element number n takes entry n % 8. The empty last entry leaves one number in eight without a
// STYLE attribute.
const char16_t* const kStyles[] = {
    u"color: #336699; margin-top: 4px",
    u"font-size: 1.2em; font-weight: bold; line-height: 1.4",
    u"width: 50%; padding-left: 3px; padding-right: 3px",
    u"display: block; text-align: center",
    u"background-color: #eeeeee; border-spacing: 2px",
    u"position: relative; left: 10px; top: -2px; z-index: 3",
    u"white-space: nowrap; text-transform: uppercase",
    u"",
};

// Owns the style system's globals as well as the tree, so only one may exist at a time. The
// constructor sets up the globals, then the shared declaration lists, then the elements; the
// destructor goes back in reverse.
class StyledTree {
public:
    StyledTree() {
        (void)MemoryManager::Create(memory_);
        // Published at once, before the parts that follow are created, since allocation goes
        // through it.
        GlobalMemoryManager = memory_;
        (void)NamespaceTable::Create(table_);
        GlobalNamespaceTable = table_;
        (void)HintEntryCache::Create(GlobalHintEntryCache);
        (void)StyleModule::Init();
        for (const char16_t* style : kStyles) {
            int status = 0;
            std::u16string text = style;
            // The empty text keeps its place as a null entry, so that the positions still match
            // kStyles.
            lists_.push_back(text.empty() ? nullptr
                                          : ParseDeclarationText(text.data(), static_cast<int>(text.size()), nullptr,
                                                                 &tree_, &status));
        }
        root_ = Make(kElementRoot, nullptr, 0);
        MarkupElement* body = Make(kTagBody, root_, 0);
        static constexpr int kTypes[] = {kTagDiv, kTagP, kTagSpan, kTagA, kTagB, kTagTd, kTagLi, kTagEm};
        // Counts the root and the body already made. It is also the number passed to Make, and so
        // picks each element's type, class and style.
        int made = 2;
        while (made < kElements) {
            MarkupElement* div = Make(kTagDiv, body, made);
            ++made;
            // Each div takes up to nine children, which makes groups of ten. The 4998 elements
            // left after root and body give 499 full groups and a last div with seven children, so
            // the total is exactly kElements.
            for (int i = 0; i < 9 && made < kElements; ++i, ++made) Make(kTypes[made % 8], div, made);
        }
    }
    ~StyledTree() {
        // The elements go first because they still point to the shared lists, which are released
        // next, while the style module is up.
        DeleteElementSubtree(root_);
        for (CssDeclarationList* list : lists_)
            if (list) list->Release();
        StyleModule::Shutdown();
        HintEntryCache::Destroy(GlobalHintEntryCache);
        GlobalNamespaceTable = nullptr;
        delete table_;
        GlobalMemoryManager = nullptr;
        delete memory_;
    }

    // Matches the sheet against every element; answers the rules matched.
    long MatchAll(const CssStyleSheet& sheet) {
        long matched = 0;
        // Next walks the whole tree from the root. The cast holds because Make adds nothing but
        // elements.
        for (TreeNode* node = root_; node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            // A new cache and list for each element, so no match is carried over from the one
            // before.
            ClassCache cache;
            MatchedRuleList list;
            int pseudo = 0;
            // The list is counted only when the call reports a match; an element without one adds
            // nothing.
            if (MatchSelectorRules(sheet, &tree_, element, cache, &list, 2, false, kMatchFull, pseudo) == kRuleMatched)
                for (SpareRecord* entry = list.First(); entry; entry = MatchedRuleList::Next(entry)) ++matched;
        }
        return matched;
    }

    // Cascades every element and computes its properties from its parent's.
    void Run() {
        StyleDocumentFacts facts;
        CascadeRootFacts root;
        root.visible_width = 240;
        root.visible_height = 320;
        root.font_size = 13;
        // One entry for each level: root 0, body 1, div 2 and its children 3. A deeper tree needs
        // a longer vector, sized before the walk, because Walk indexes it unchecked and hands out
        // pointers into it.
        std::vector<CascadedProps> stack(4);
        Walk(root_, nullptr, facts, root, stack, 0);
    }

private:
    MarkupElement* Make(int type, MarkupElement* parent, int n) {
        auto* element = new MarkupElement;
        (void)element->Construct(&tree_, 0, type, nullptr, 0);
        if (parent) element->AppendTo(parent);
        // Five class texts against eight styles, so the pairs of class and style repeat only every
        // 40 elements.
        static const char16_t* const kClasses[] = {u"a", u"b c", u"item", u"box wide", u"x"};
        std::u16string classes = kClasses[n % 5];
        // Each element gets a class text of its own, with room for the terminator. It is passed to
        // SetAttr with true and not freed here.
        auto* text = static_cast<char16_t*>(AllocateOrNull((classes.size() + 1) * sizeof(char16_t)));
        std::copy(classes.begin(), classes.end(), text);
        text[classes.size()] = 0;
        (void)element->SetAttr(kAttrClass, kValueText, reinterpret_cast<std::intptr_t>(text), true, 0, false);
        element->SetPackedBit(MarkupElement::kHasClassBit, true);
        // The list is shared by many elements, so it is passed with false and the tree itself
        // releases it. For n = 15 the remainder is 7, the empty style, and the attribute is left
        // out.
        CssDeclarationList* list = lists_[n % lists_.size()];
        if (list) (void)element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list),
                                         false, 0, false);
        return element;
    }

    void Walk(MarkupElement* element, const CascadedProps* parent, StyleDocumentFacts& facts,
              const CascadeRootFacts& root, std::vector<CascadedProps>& stack, int depth) {
        // The cascade has to come first, as the computing step works from what it leaves on the
        // element.
        MatchAndApplyStyle(element, &tree_, facts, 2, 0, false);
        // The result goes into this level's entry, which the children then read as their parent's.
        // A sibling overwrites it later, when the whole subtree below has been finished.
        ComputeElementProperties(element, stack[depth], parent, &tree_, facts, &root);
        for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            Walk(child, &stack[depth], facts, root, stack, depth + 1);
    }

    MemoryManager* memory_ = nullptr;
    NamespaceTable* table_ = nullptr;
    DocumentTree tree_;
    // In the order of kStyles, with one reference held for each list that isn't null.
    std::vector<CssDeclarationList*> lists_;
    MarkupElement* root_ = nullptr;
};

void CascadeTree(benchmark::State& state) {
    // Built before the timed loop, so the set-up and the parsing of the styles are not measured.
    StyledTree tree;
    for (auto _ : state) tree.Run();
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(CascadeTree)->Unit(benchmark::kMillisecond);

// A sheet of 1000 rules of the usual kinds: type, class, ID, descendant and
// child selectors, link and hover states.
std::u16string MakeRules() {
    static const char16_t* const kSelectors[] = {
        u"p", u".item", u"div .box", u"#n%d", u"div > p.a", u"li a:hover", u"span.c", u"td em", u".wide p", u"a:link",
    };
    std::u16string sheet;
    // Each of the ten selectors is used 100 times. Only the ID selector takes the number: rule 3
    // is "#n3" and rule 993 "#n993". Make gives no element an ID, so these rules measure the cost
    // of rules that fail.
    for (int i = 0; i < 1000; ++i) {
        std::u16string selector = kSelectors[i % 10];
        std::size_t mark = selector.find(u"%d");
        if (mark != std::u16string::npos) {
            std::string number = std::to_string(i);
            // Replaces the two characters of "%d"; the digits are ASCII, so each can be widened as
            // it is.
            selector.replace(mark, 2, std::u16string(number.begin(), number.end()));
        }
        sheet += selector + u" { color: #123456; margin-top: 1px }\n";
    }
    return sheet;
}

void MatchSheet(benchmark::State& state) {
    StyledTree tree;
    std::u16string text = MakeRules();
    // Declared after the tree and so destroyed before it, while the globals still exist.
    CssStyleSheet sheet(nullptr);
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    // The text is handed over as an array of one piece with its length. Any status but 0 is an
    // error, and the timed loop is then skipped.
    if (ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0) != 0) state.SkipWithError("parse");
    long matched = 0;
    for (auto _ : state) matched += tree.MatchAll(sheet);
    state.counters["elements/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kElements, benchmark::Counter::kIsRate);
    // The matches are summed over all passes, so the items per second are matched rules; the
    // elements have a counter of their own above.
    state.SetItemsProcessed(matched);
}
BENCHMARK(MatchSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
