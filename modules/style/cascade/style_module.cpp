/*
 * Keeps a few objects for the whole process that the style code shares, and answers from a fixed
 * table which HTML element types take a size attribute. Init makes what is still null and Shutdown
 * frees it and sets the pointers back to null, so the getters give null outside that span. The
 * getters hand out the shared objects themselves, which stay owned here and must not be deleted by
 * callers.
 */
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

HintEntry* GlobalHintScratch = nullptr;
ListHead* GlobalScratchList = nullptr;
CssDeclaration* GlobalAltTextContent = nullptr;
CssDeclaration* GlobalQuoteContent = nullptr;
// The quote declaration refers to this item, whose keyword changes.
CssGenContentItem GlobalQuoteItem = {CssGenContentItem::kKeyword, {kCssKeywordOpenQuote}};

constexpr std::uint32_t kScratchBytes = sizeof(HintEntry) * kMaxStyleHints;

struct SizeAttributes {
    int type;
    int bits;
};

// Each row adds up SizeAttributeBit values: 7 is width, height and background, and the 6 of TR is
// height and background without width.
constexpr SizeAttributes kSizeAttributes[] = {
    {kTagHr, 1},     {kTagTh, 7},      {kTagTr, 6},     {kTagTd, 7},     {kTagImg, 3},
    {kTagPre, 1},    {kTagCol, 1},     {kTagBody, 4},   {kTagTable, 7},  {kTagEmbed, 3},
    {kTagObject, 3}, {kTagApplet, 3},  {kTagIframe, 3}, {kTagMarquee, 3}, {kTagColgroup, 1},
};

}  // namespace

int StyleModule::Init() {
    // Each object is made only when its pointer is null, so a second call after a failure makes
    // just what is missing.
    if (!GlobalScratchList) GlobalScratchList = new (std::nothrow) ListHead;
    if (!GlobalHintScratch) {
        GlobalHintScratch = new (std::nothrow) HintEntry[kMaxStyleHints];
        if (GlobalHintScratch && GlobalMemoryManager) GlobalMemoryManager->AddUsed(kScratchBytes, false);
    }
    if (!GlobalAltTextContent) {
        static char16_t alt[] = u"alt";
        CssGenContentItem item;
        item.type = CssGenContentItem::kAttr;
        item.text = alt;
        GlobalAltTextContent = CreateGenContentDecl(kCssPropertyContent, &item, 1, true);
    }
    if (!GlobalQuoteContent) GlobalQuoteContent = CreateGenContentDecl(kCssPropertyContent, &GlobalQuoteItem, 1, false);
    bool complete = GlobalScratchList && GlobalHintScratch && GlobalAltTextContent && GlobalQuoteContent;
    return complete ? kStatusOk : kStatusOutOfMemory;
}

void StyleModule::Shutdown() {
    delete GlobalScratchList;
    GlobalScratchList = nullptr;
    // The bytes are given back to the count while the pointer still tells that the array was made.
    if (GlobalHintScratch && GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(kScratchBytes);
    delete[] GlobalHintScratch;
    GlobalHintScratch = nullptr;
    delete GlobalAltTextContent;
    GlobalAltTextContent = nullptr;
    delete GlobalQuoteContent;
    GlobalQuoteContent = nullptr;
}

HintEntry* StyleModule::HintScratch() { return GlobalHintScratch; }

const CssDeclaration* StyleModule::AltTextContent() { return GlobalAltTextContent; }

const CssDeclaration* StyleModule::QuoteContent(int keyword) {
    // Both keywords share one declaration, so the item it refers to holds the keyword of the
    // latest call.
    GlobalQuoteItem.number = keyword;
    return GlobalQuoteContent;
}

ListHead* GetStyleScratchList() { return GlobalScratchList; }

int ElementTakesSizeAttribute(const MarkupElement* element, int bit) {
    if (!element->IsHtml() || element->Type() < kFirstHtmlTag || element->Type() > kTagBlockquote) return 0;
    // For TR, asking for width gives 6 & 1 = 0, and asking for height gives 6 & 2 = 2.
    for (const SizeAttributes& row : kSizeAttributes)
        if (row.type == element->Type()) return row.bits & bit;
    return 0;
}

}  // namespace velka
