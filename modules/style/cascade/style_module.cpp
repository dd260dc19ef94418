#include "style/cascade/style_module.h"

#include <new>

#include "core/containers/list_head.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/style_hint_builder.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/vocabulary/css_keyword_list.h"
#include "style/vocabulary/css_property_list.h"

namespace velka {

namespace {

HintEntry* g_hint_scratch = nullptr;
ListHead* g_scratch_list = nullptr;
CssDeclaration* g_alt_text_content = nullptr;
CssDeclaration* g_quote_content = nullptr;
// The quote declaration refers to this item, whose keyword changes.
CssGenContentItem g_quote_item = {CssGenContentItem::kKeyword, {kCssKeywordOpenQuote}};

constexpr std::uint32_t kScratchBytes = sizeof(HintEntry) * kMaxStyleHints;

struct SizeAttributes {
    int type;
    int bits;
};

constexpr SizeAttributes kSizeAttributes[] = {
    {kTagHr, 1},     {kTagTh, 7},      {kTagTr, 6},     {kTagTd, 7},     {kTagImg, 3},
    {kTagPre, 1},    {kTagCol, 1},     {kTagBody, 4},   {kTagTable, 7},  {kTagEmbed, 3},
    {kTagObject, 3}, {kTagApplet, 3},  {kTagIframe, 3}, {kTagMarquee, 3}, {kTagColgroup, 1},
};

}  // namespace

int StyleModule::Init() {
    if (!g_scratch_list) g_scratch_list = new (std::nothrow) ListHead;
    if (!g_hint_scratch) {
        g_hint_scratch = new (std::nothrow) HintEntry[kMaxStyleHints];
        if (g_hint_scratch && g_memory_manager) g_memory_manager->AddUsed(kScratchBytes, false);
    }
    if (!g_alt_text_content) {
        static char16_t alt[] = u"alt";
        CssGenContentItem item;
        item.type = CssGenContentItem::kAttr;
        item.text = alt;
        g_alt_text_content = CreateGenContentDecl(kCssPropertyContent, &item, 1, true);
    }
    if (!g_quote_content) g_quote_content = CreateGenContentDecl(kCssPropertyContent, &g_quote_item, 1, false);
    bool complete = g_scratch_list && g_hint_scratch && g_alt_text_content && g_quote_content;
    return complete ? kStatusOk : kStatusOutOfMemory;
}

void StyleModule::Shutdown() {
    delete g_scratch_list;
    g_scratch_list = nullptr;
    if (g_hint_scratch && g_memory_manager) g_memory_manager->SubtractUsed(kScratchBytes);
    delete[] g_hint_scratch;
    g_hint_scratch = nullptr;
    delete g_alt_text_content;
    g_alt_text_content = nullptr;
    delete g_quote_content;
    g_quote_content = nullptr;
}

HintEntry* StyleModule::HintScratch() { return g_hint_scratch; }

const CssDeclaration* StyleModule::AltTextContent() { return g_alt_text_content; }

const CssDeclaration* StyleModule::QuoteContent(int keyword) {
    g_quote_item.number = keyword;
    return g_quote_content;
}

ListHead* GetStyleScratchList() { return g_scratch_list; }

int ElementTakesSizeAttribute(const MarkupElement* element, int bit) {
    if (!element->IsHtml() || element->Type() < kFirstHtmlTag || element->Type() > kTagBlockquote) return 0;
    for (const SizeAttributes& row : kSizeAttributes)
        if (row.type == element->Type()) return row.bits & bit;
    return 0;
}

}  // namespace velka
