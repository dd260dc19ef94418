/*
 * Decides which nodes of the document tree belong to a DOM collection. For one node, a filter's
 * Test sets include, whether the node is a member, and descend, whether its children are to be
 * looked at. DomElementClassFilter judges by a fixed kind, while DomTagNameFilter and
 * DomNamedItemFilter narrow what an optional base filter lets through and keep the base's descend.
 * Clone copies a filter together with its base and answers null when memory runs out.
 */
#include "dom/collections/dom_collection_filters.h"

#include <new>
#include <string_view>

#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

// Elements of any namespace: not the container, text, comments or
// processing instructions.
bool IsElement(const MarkupElement* node) {
    const int type = node->Type();
    // Text, comments and processing instructions lie from kElementText up to, but not including,
    // kElementUnknown. Elements of unknown type therefore count here, unlike in the class filter's
    // element kinds.
    return type != kElementRoot && (type < kElementText || type >= kElementUnknown);
}

bool SameText(const char16_t* text, const std::u16string& other, bool exact) {
    // A missing text matches nothing, not even an empty name.
    if (!text) return false;
    const std::u16string_view own(text);
    return exact ? own == other : EqualIgnoringAsciiCase(own, other);
}

bool HasAttribute(const MarkupElement* node, int key) {
    // Any text that is not null will do, so an empty one counts as well.
    return node->GetAttrText(key, node->NamespaceIndex(), false, nullptr) != nullptr;
}

// Whether a REL text names a style sheet: "STYLESHEET", "ALTERNATE
// STYLESHEET" or "STYLESHEET ALTERNATE", in any case.
bool IsStyleSheetRel(const char16_t* rel) {
    if (!rel) return false;
    const std::u16string_view text(rel);
    return EqualIgnoringAsciiCase(text, "stylesheet") || EqualIgnoringAsciiCase(text, "alternate stylesheet") ||
           EqualIgnoringAsciiCase(text, "stylesheet alternate");
}

// The test of the HTML kinds (4 and above) for an HTML element of the type;
// descend is cleared where the kind does not enter a match.
bool IncludesHtml(int kind, const MarkupElement* node, int type, bool& descend) {
    switch (kind) {
        case kClassOptions:
        case kClassOptionsToo:
            // An IncludesHtml case only ever clears descend for a match; the caller must have set
            // it to true before.
            descend = type != kTagOption;
            return type == kTagOption;
        case kClassImages:
            return type == kTagImg;
        case kClassFormControls:
        case kClassFormControlsToo:
            // A select is a member but is not entered, so a select with three options adds one
            // item and not four. An option outside a select is still counted, and image inputs are
            // left out.
            descend = type != kTagSelect;
            return (type == kTagInput && node->GetInputType() != kInputImage) || type == kTagOption ||
                   type == kTagSelect || type == kTagKeygen || type == kTagButton || type == kTagTextarea ||
                   type == kTagFieldset;
        case kClassApplets:
            return type == kTagApplet;
        case kClassLinks:
            return (type == kTagA || type == kTagArea) && HasAttribute(node, kAttrHref);
        case kClassForms:
            return type == kTagForm;
        case kClassAnchors:
            return type == kTagA && HasAttribute(node, kAttrName);
        case kClassDocumentNamed:
            return type == kTagImg || type == kTagForm || type == kTagEmbed || type == kTagApplet ||
                   type == kTagIframe;
        case kClassEmbeds:
            return type == kTagEmbed;
        case kClassPlugins:
            return type == kTagEmbed || type == kTagObject;
        case kClassAreas:
            return type == kTagArea;
        case kClassRows:
            // A matched row is not entered, so the rows of a table nested in one of its cells stay
            // out; cells and bodies work the same way.
            descend = type != kTagTr;
            return type == kTagTr;
        case kClassCells:
            descend = type != kTagTd && type != kTagTh;
            return type == kTagTd || type == kTagTh;
        case kClassBodies:
            descend = type != kTagTbody;
            return type == kTagTbody;
        case kClassWindowNamed: {
            if (type == kTagForm) {
                // A form counts only when no ancestor is a form.
                for (const MarkupElement* up = node->ParentElement(); up; up = up->ParentElement())
                    if (up->IsHtmlType(kTagForm)) return false;
                return true;
            }
            const bool control = type == kTagInput || type == kTagSelect || type == kTagOption ||
                                 type == kTagButton || type == kTagTextarea;
            // Controls count only outside a form, which is form number -1. Every other HTML type,
            // such as an image, passes this test, so a filter by name is needed to narrow the
            // result.
            return !control || node->GetFormNumber() == -1;
        }
        case kClassScripts:
            return type == kTagScript;
        case kClassStyleSheets:
            return type == kTagStyle ||
                   (type == kTagLink && IsStyleSheetRel(node->GetAttrText(kAttrRel, node->NamespaceIndex(), false, nullptr)));
        default:
            return false;
    }
}

template <typename Filter>
std::unique_ptr<DomNodeCollectionFilter> CopyOf(const Filter& filter) {
    // The nothrow new turns a lack of memory into a null pointer, which is how Clone reports
    // failure.
    return std::unique_ptr<DomNodeCollectionFilter>(new (std::nothrow) Filter(filter));
}

std::unique_ptr<DomNodeCollectionFilter> CloneBase(const std::unique_ptr<DomNodeCollectionFilter>& base) {
    // Null has two meanings here, no base or a failed copy; the callers tell them apart by
    // checking their own base_.
    return base ? base->Clone() : nullptr;
}

}  // namespace

bool DomIdEquals(const MarkupElement* node, std::u16string_view id) {
    int length = 0;
    const char16_t* text = node->GetId(length);
    // The length is compared along with the units, and case matters; a node without an id equals
    // nothing, not even an empty id.
    return text && std::u16string_view(text, static_cast<std::size_t>(length)) == id;
}

// Limits matching by NAME to the HTML types listed here; on any other element DomNamedItemFilter
// passes over the attribute and can match by id only.
bool DomElementHasNameAttribute(const MarkupElement* node) {
    if (!node->IsHtml()) return false;
    switch (node->Type()) {
        case kTagA:
        case kTagImg:
        case kTagMap:
        case kTagMeta:
        case kTagForm:
        case kTagInput:
        case kTagFrame:
        case kTagEmbed:
        case kTagParam:
        case kTagObject:
        case kTagApplet:
        case kTagSelect:
        case kTagButton:
        case kTagIframe:
        case kTagTextarea:
            return true;
        default:
            return false;
    }
}

void DomElementClassFilter::Test(const MarkupElement* node, bool& include, bool& descend) const {
    const int type = node->Type();
    // Unlike IsElement, this leaves out elements of unknown type.
    const bool listed =
        type != kElementText && type != kElementComment && type != kElementUnknown && type != kElementRoot;
    switch (kind_) {
        case kClassAllElements:
        case kClassAllElementsToo:
            include = listed;
            descend = true;
            return;
        case kClassChildElements:
            include = listed;
            descend = false;
            return;
        case kClassChildNodes:
            // Child nodes include text and comments, hence no test of the type.
            include = true;
            descend = false;
            return;
        default:
            // Must come before IncludesHtml, which only clears the flag. An element that is not
            // HTML is no member, but its children are still visited.
            descend = true;
            include = node->IsHtml() && IncludesHtml(kind_, node, type, descend);
            return;
    }
}

// True for exactly those kinds whose Test can clear descend. A new kind that does so must be added
// here too, or the two answers disagree.
bool DomElementClassFilter::IsShallow() const {
    switch (kind_) {
        case kClassChildElements:
        case kClassChildNodes:
        case kClassOptions:
        case kClassOptionsToo:
        case kClassFormControls:
        case kClassRows:
        case kClassCells:
        case kClassBodies:
        case kClassFormControlsToo:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<DomNodeCollectionFilter> DomElementClassFilter::Clone() const {
    return CopyOf(*this);
}

DomTagNameFilter::DomTagNameFilter(std::unique_ptr<DomNodeCollectionFilter> base, const char16_t* name,
                                   bool case_sensitive)
    : base_(std::move(base)),
      name_(name && !(name[0] == u'*' && !name[1]) ? name : u""),
      any_(!name || (name[0] == u'*' && !name[1])),
      case_sensitive_(case_sensitive) {}

void DomTagNameFilter::Test(const MarkupElement* node, bool& include, bool& descend) const {
    // With no base, every node is a candidate. With one, its refusal is final, and its descend
    // stands in either case.
    include = true;
    descend = true;
    if (base_) base_->Test(node, include, descend);
    if (!include) return;
    // Even for any name the node must be an element with a tag name, so text and comments let
    // through by the base drop out.
    include = IsElement(node) && node->GetTagName() &&
              (any_ || SameText(node->GetTagName(), name_, case_sensitive_));
}

std::unique_ptr<DomNodeCollectionFilter> DomTagNameFilter::Clone() const {
    try {
        // The wildcard is handed on as null. Passing the empty name_ would give a copy that looks
        // for an empty tag name.
        auto copy = std::unique_ptr<DomTagNameFilter>(
            new DomTagNameFilter(CloneBase(base_), any_ ? nullptr : name_.c_str(), case_sensitive_));
        // A copy that lost its base would let in nodes that the base refuses, so the whole copy is
        // given up.
        if (base_ && !copy->base_) return nullptr;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DomNamedItemFilter::DomNamedItemFilter(std::unique_ptr<DomNodeCollectionFilter> base, const char16_t* name,
                                       bool match_name, bool match_id)
    : base_(std::move(base)), name_(name ? name : u""), match_name_(match_name), match_id_(match_id) {}

void DomNamedItemFilter::Test(const MarkupElement* node, bool& include, bool& descend) const {
    include = true;
    descend = true;
    if (base_) base_->Test(node, include, descend);
    if (!include) return;
    // Reset here because from now on the node must earn its place by name or id; descend keeps the
    // base's answer.
    include = false;
    if (!IsElement(node)) return;
    // The name is tried first and compared exactly. An image with name "a" and id "b" is found
    // under "a" here and under "b" by the id test below, provided both flags are set.
    if (match_name_ && DomElementHasNameAttribute(node) &&
        SameText(node->GetAttrText(kAttrName, node->NamespaceIndex(), false, nullptr), name_, true)) {
        include = true;
        return;
    }
    include = match_id_ && DomIdEquals(node, name_);
}

std::unique_ptr<DomNodeCollectionFilter> DomNamedItemFilter::Clone() const {
    try {
        auto copy = std::unique_ptr<DomNamedItemFilter>(
            new DomNamedItemFilter(CloneBase(base_), name_.c_str(), match_name_, match_id_));
        // As for the tag filter, a copy without its base would match too much.
        if (base_ && !copy->base_) return nullptr;
        return copy;
    } catch (const std::bad_alloc&) {
        // Copying the name can throw as well; the caller sees the same null as for a base that
        // could not be copied.
        return nullptr;
    }
}

}  // namespace velka
