#include "core/status.h"
#include "core/text/text_length.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/tokenizer/token_attribute.h"
#include "style/sheets/css_media_types.h"
#include "style/sheets/css_style_sheet.h"
#include "url/records/url_handle.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr char16_t kStylesheetRel[] = u"stylesheet";

UrlRecord* TargetRecord(const UrlHandle& url) {
    UrlRecord* moved = url.Record()->GetMovedToRecord(true);
    return moved ? moved : url.Record();
}

const char16_t* TextAttr(const MarkupElement& element, int key) {
    return reinterpret_cast<const char16_t*>(element.GetAttr(key, kValueText, 0, element.NamespaceIndex()));
}

// Whether the owner, or a sheet that imports it, was read from the target:
// an import loop, which would read a sheet again while it is being read.
bool ImportsItself(MarkupElement* owner, UrlRecord* target) {
    for (MarkupElement* element = owner; element && element->IsHtmlType(kTagLink); element = element->ParentElement()) {
        const auto* href = reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml));
        if (href && !href->IsEmpty() && TargetRecord(*href) == target) return true;
        if (!element->GetAttr(kAttrParserFlag, kValueBoolean, 0, kNsHtml)) break;
    }
    return false;
}

}  // namespace

int CssStyleSheet::AddImport(const UrlHandle& url, int media_bits) {
    DocumentTree* tree = document_;
    MarkupElement* owner = Owner();
    if (url.IsEmpty() || !tree || !owner) return kStatusOk;
    if (url_ && !url_->IsEmpty() && TargetRecord(*url_) == TargetRecord(url)) return kStatusOk;
    if (ImportsItself(owner, TargetRecord(url))) return kStatusOk;
    if (!tree->AuthorSheetsApply() && tree->DisplayMode() == 1) {
        // The small-screen rendering leaves author sheets out until the
        // document turns out to be written for handhelds.
        if (media_bits & kCssMediaHandheldNamed) return tree->SetMobileProfileMode(1) == kStatusOutOfMemory
                                                            ? kStatusOutOfMemory
                                                            : kStatusOk;
        return kStatusOk;
    }
    if (media_bits == kCssMediaUnknown) return kStatusOk;
    if (media_bits == 0) media_bits = kCssMediaAll;
    const char16_t* href = url.Record()->Name().GetUniName(kUrlNameFull, url.GetFragmentName());
    if (!href || !*href) return kStatusOk;

    // The hidden LINK takes the owner's REL and TITLE, so that the imported
    // sheet is enabled or not with the sheet that imports it.
    const char16_t* rel = TextAttr(*owner, kAttrRel);
    if (!rel) rel = kStylesheetRel;
    const char16_t* title = TextAttr(*owner, kAttrTitle);
    TokenAttribute attributes[4];
    attributes[0] = {kAttrHref, kNsHtml, 0, href, UniLength(href), nullptr, 0};
    attributes[1] = {kAttrRel, kNsHtml, 0, rel, UniLength(rel), nullptr, 0};
    if (title) attributes[2] = {kAttrTitle, kNsHtml, 0, title, UniLength(title), nullptr, 0};
    auto* link = new (std::nothrow) MarkupElement;
    if (!link) return kStatusOutOfMemory;
    if (link->Construct(tree, kNsHtml, kTagLink, attributes, kInsertedByBuilder) < 0 ||
        link->SetAttr(kAttrParserFlag, kValueBoolean, 1, false, kNsHtml, false) < 0 ||
        link->SetAttr(kAttrMedia, kValueNumber, media_bits, false, kNsHtml, false) < 0) {
        DeleteElementSubtree(link);
        return kStatusOutOfMemory;
    }
    link->AppendTo(owner);
    return tree->AddStyleSheetElement(link) == kStatusOutOfMemory ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace velka
