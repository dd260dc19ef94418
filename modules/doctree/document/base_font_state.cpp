/*
 * Brings the base font state of an element up to date through the layout query service; the HTML
 * element stands for the body, and a document without one answers kNoBody.
 */
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/layout_box_queries.h"

namespace velka {

namespace {

// The answers of UpdateBaseFontState besides the statuses.
constexpr int kNoBody = 2;

}  // namespace

int DocumentTree::UpdateBaseFontState(MarkupElement* element) {
    if (!element) return kStatusFailed;
    if (element->IsHtmlType(kTagHtml)) element = body_;
    if (!element) return kNoBody;
    if (!GlobalLayoutBoxQueries) return kStatusFailed;
    return GlobalLayoutBoxQueries->RecomputeBaseFontState(element, this);
}

}  // namespace velka
