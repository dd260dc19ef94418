#include "layout/factory/object_choice.h"

#include <cstdint>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/values/url_value.h"
#include "layout/factory/box_factory.h"
#include "layout/factory/class_choice.h"
#include "layout/factory/resource_loads.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/object_content.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// Answers of the object classification.
constexpr int kTypeOpen = 2;
constexpr int kTypeDecided = 3;
// The document's answer when the data's load is on its way.
constexpr int kLoadStarted = 1;

// The OBJECT's data URL (null without one). An OBJECT without data takes
// the source its PARAM children name, once they have all been parsed (or a
// script made it), unless an EMBED inside it stands for the object. status
// becomes -2 when memory ran out.
const UrlHandle* ObjectData(MarkupElement* element, DocumentTree* tree, int& status) {
    const int space = element->NamespaceIndex();
    const auto* data = reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrData, kValueUrl, 0, space));
    if (data && !data->IsEmpty()) return data;
    if (!element->IsComplete() && element->InsertedBy() != kInsertedByScript) return data;
    const char16_t* source = element->FindEmbedSource();
    if (!source || !*source || element->FindDescendantOfType(kTagEmbed)) return data;
    UrlHandle* url = ResolveUrlAttribute(source, static_cast<int>(std::char_traits<char16_t>::length(source)),
                                         tree->BaseUrl(), tree, false, false);
    const auto value = reinterpret_cast<std::intptr_t>(url);
    if (!url || element->SetAttr(kAttrData, kValueUrl, value, true, space, false) < 0) {
        if (url) DeleteUrlValue(value);
        status = kStatusOutOfMemory;
        return nullptr;
    }
    return url;
}

}  // namespace

int ChooseObjectContent(MarkupElement* element, const CascadedProps& props, int display, LayoutContext* context,
                        ClassChoice& choice) {
    ObjectTypeResolver* resolver = GetObjectTypeResolver();
    LayoutDocument* document = context->document;
    DocumentTree* tree = context->tree;
    if (!resolver || !document || !tree) return kObjectChosen;
    int status = kStatusOk;
    const UrlHandle* data = ObjectData(element, tree, status);
    if (status == kStatusOutOfMemory) return kStatusOutOfMemory;
    int shown_type = kTagObject;
    int answer = resolver->ResolveObjectType(element, data, shown_type, false);
    if (answer == kTypeOpen && data && tree->Document()) {
        // The type comes with the data: while it is on its way the OBJECT
        // waits without a box, or shows its STANDBY text (the document lays
        // it out again once the type is known); data there at once decides
        // now.
        const int load = tree->Document()->LoadInlineResource(*data, kLoadObject);
        if (load == kStatusOutOfMemory) return kStatusOutOfMemory;
        if (load == kLoadStarted) {
            if (!element->HasAttr(kAttrStandby, element->NamespaceIndex())) return kBoxFactoryDone;
            choice = {BoxClass::kText, ContentClass::kNone};
            return kObjectShownAsText;
        }
        answer = resolver->ResolveObjectType(element, data, shown_type, false);
    }
    if (answer == kStatusOutOfMemory) return kStatusOutOfMemory;
    const BoxClass box = ChooseBoxByDisplay(element, props, display, {});
    if (answer == kTypeDecided && shown_type == kTagImg && document->ShowsImages()) {
        choice = {box, ContentClass::kImage};
    } else if (answer == kTypeDecided && shown_type == kTagIframe && IsReplacedElementType(kTagIframe) &&
               document->AdmitsInlineFrame(element)) {
        choice = {box, ContentClass::kReplaced};
    } else {
        // Data the page cannot show: the OBJECT's children stand in for it.
        choice = {box, ChooseContentByDisplay(element, props, display)};
    }
    return kObjectChosen;
}

}  // namespace velka
