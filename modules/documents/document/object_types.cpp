/*
 * Chooses the element type an embedded object is shown as. ResolveObjectType weighs the markup's
 * type text, then the load state of the data's final record, then the embed action, and last the
 * content code or a viewer for the MIME type. It answers kDecided, kOpen when the caller has to
 * ask again, or a negative status. The resolver object forwards to this function and is what
 * registration hands to the style side.
 */
#include "documents/document/object_types.h"

#include <string>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/embed_action.h"
#include "style/stack/object_content.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

constexpr int kDecided = 3;
constexpr int kOpen = 2;

// Treats an empty attribute like a missing one, so that TypeText goes on to its next source.
const char16_t* NonEmpty(const char16_t* text) { return text && *text ? text : nullptr; }

// TYPE, else CODETYPE, else a TYPE parameter, else a CODETYPE parameter;
// null when none is given.
const char16_t* TypeText(const MarkupElement* element) {
    const int space = element->NamespaceIndex();
    if (const char16_t* type = NonEmpty(element->GetAttrText(kAttrType, space, false, nullptr))) return type;
    if (const char16_t* type = NonEmpty(element->GetAttrText(kAttrCodetype, space, false, nullptr))) return type;
    // Passed to FindTypeParam as a second result, and read only when the call returns no usable
    // type.
    const char16_t* code_type = nullptr;
    if (const char16_t* type = NonEmpty(element->FindTypeParam(code_type))) return type;
    return NonEmpty(code_type);
}

// The element type content of the code is shown as.
int ShownTypeOfContent(int code) {
    switch (code) {
    case kContentHtml:
    case kContentXml:
    case kContentWml:
    case kContentText:
        return kTagIframe;
    case kContentWbmp:
    case kContentGif:
    case kContentJpeg:
    case kContentXbm:
    case kContentBmp:
    case kContentPng:
        return kTagImg;
    case kContentSpecialA:
        return kTagEmbed;
    default:
        return kTagObject;
    }
}

int Decided(int& shown_type, int type) {
    shown_type = type;
    return kDecided;
}

class DocumentObjectTypes final : public ObjectTypeResolver {
public:
    int ResolveObjectType(MarkupElement* element, const UrlHandle* data, int& shown_type, bool wait) override {
        return velka::ResolveObjectType(element, data, shown_type, wait);
    }
};

DocumentObjectTypes GlobalObjectTypes;

}  // namespace

int ResolveObjectType(MarkupElement* element, const UrlHandle* data, int& shown_type, bool wait) {
    // A complete element is decided as it is.
    const bool may_wait = wait && !element->IsComplete();
    const char16_t* type = TypeText(element);
    const bool has_data = data && !data->IsEmpty();
    // While the element is still being parsed, a missing type or data may yet arrive, so OBJECT is
    // only provisional here.
    if (may_wait && (!type || !has_data)) {
        shown_type = kTagObject;
        return kOpen;
    }
    if (!has_data) return Decided(shown_type, kTagObject);
    UrlRecord* record = data->Record()->GetFinalRecord(true);
    const int status = record->GetLoadStatus();
    const int content = record->ContentTypeCode();
    // A failed load is settled before the type text is used, so even a declared image type ends as
    // OBJECT.
    if (status == kUrlLoadFailed) return Decided(shown_type, kTagObject);
    // Without type text the answer rests on the load alone, so it stays open until there is a
    // content code to go by, whatever wait says.
    if (!type && (status == kUrlNotLoaded || (status == kUrlLoading && content == kContentUndecided))) {
        shown_type = kTagObject;
        return kOpen;
    }
    std::u16string mime_type;
    try {
        // The MIME type reported by the load wins over the markup: with TYPE image/gif and a
        // loaded text/html, text/html is used.
        const UrlLoadState* state = record->LoadState();
        const char* loaded = state ? state->GetMimeType() : nullptr;
        if (loaded && *loaded)
            mime_type.assign(loaded, loaded + std::char_traits<char>::length(loaded));
        else if (type)
            mime_type = type;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    int action = ViewerList::kNoAction;
    const char16_t* handler = nullptr;
    VELKA_RETURN_IF_FAILED(DecideEmbedAction(*data, handler, mime_type, false, action, false));
    // shown_type is set to EMBED even when the answer is kOpen, which happens only for an element
    // still being parsed.
    if (action == Viewer::kActionPlugin) {
        shown_type = kTagEmbed;
        return may_wait ? kOpen : kDecided;
    }
    if (content != kContentUndecided) return Decided(shown_type, ShownTypeOfContent(content));
    // Reached when type text is given but the load has no content code yet. For image/png, a
    // viewer whose content_type is kContentPng gives IMG; no viewer, or no viewer list, gives
    // OBJECT.
    const Viewer* viewer =
        GlobalViewerList ? GlobalViewerList->GetViewerAt(GlobalViewerList->FindViewerIndex(mime_type.c_str())) : nullptr;
    return Decided(shown_type, viewer ? ShownTypeOfContent(viewer->content_type) : kTagObject);
}

void RegisterObjectTypes() { SetObjectTypeResolver(&GlobalObjectTypes); }

void UnregisterObjectTypes() {
    // Leaves a resolver that someone else has registered since then in place.
    if (GetObjectTypeResolver() == &GlobalObjectTypes) SetObjectTypeResolver(nullptr);
}

}  // namespace velka
