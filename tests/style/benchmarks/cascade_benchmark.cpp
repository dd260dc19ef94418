// Cascades and computes a tree of 5000 elements with STYLE attributes and
// reports elements per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"

namespace {

using namespace velka;

constexpr int kElements = 5000;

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

class StyledTree {
public:
    StyledTree() {
        (void)NamespaceTable::Create(table_);
        g_namespace_table = table_;
        (void)HintEntryCache::Create(g_hint_entry_cache);
        (void)StyleModule::Init();
        for (const char16_t* style : kStyles) {
            int status = 0;
            std::u16string text = style;
            lists_.push_back(text.empty() ? nullptr
                                          : ParseDeclarationText(text.data(), static_cast<int>(text.size()), nullptr,
                                                                 &tree_, &status));
        }
        root_ = Make(kElementRoot, nullptr, 0);
        MarkupElement* body = Make(kTagBody, root_, 0);
        static constexpr int kTypes[] = {kTagDiv, kTagP, kTagSpan, kTagA, kTagB, kTagTd, kTagLi, kTagEm};
        int made = 2;
        while (made < kElements) {
            MarkupElement* div = Make(kTagDiv, body, made);
            ++made;
            for (int i = 0; i < 9 && made < kElements; ++i, ++made) Make(kTypes[made % 8], div, made);
        }
    }
    ~StyledTree() {
        DeleteElementSubtree(root_);
        for (CssDeclarationList* list : lists_)
            if (list) list->Release();
        StyleModule::Shutdown();
        HintEntryCache::Destroy(g_hint_entry_cache);
        g_namespace_table = nullptr;
        delete table_;
    }

    // Cascades every element and computes its properties from its parent's.
    void Run() {
        StyleDocumentFacts facts;
        CascadeRootFacts root;
        root.visible_width = 240;
        root.visible_height = 320;
        root.font_size = 13;
        std::vector<CascadedProps> stack(4);
        Walk(root_, nullptr, facts, root, stack, 0);
    }

private:
    MarkupElement* Make(int type, MarkupElement* parent, int n) {
        auto* element = new MarkupElement;
        (void)element->Construct(&tree_, 0, type, nullptr, 0);
        if (parent) element->AppendTo(parent);
        CssDeclarationList* list = lists_[n % lists_.size()];
        if (list) (void)element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list),
                                         false, 0, false);
        return element;
    }

    void Walk(MarkupElement* element, const CascadedProps* parent, StyleDocumentFacts& facts,
              const CascadeRootFacts& root, std::vector<CascadedProps>& stack, int depth) {
        MatchAndApplyStyle(element, &tree_, facts, 2, 0, false);
        ComputeElementProperties(element, stack[depth], parent, &tree_, facts, &root);
        for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            Walk(child, &stack[depth], facts, root, stack, depth + 1);
    }

    NamespaceTable* table_ = nullptr;
    DocumentTree tree_;
    std::vector<CssDeclarationList*> lists_;
    MarkupElement* root_ = nullptr;
};

void CascadeTree(benchmark::State& state) {
    StyledTree tree;
    for (auto _ : state) tree.Run();
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(CascadeTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
