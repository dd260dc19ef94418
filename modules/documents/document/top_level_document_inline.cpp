// Resources a page loads beside its own content, one record per URL.
// Linked style sheets are loaded here: the layout held back while the
// first sheets of a page that shows nothing yet arrive, and each LINK
// element of the URL reads its sheet once the URL is loaded; the scripts
// waiting for a SRC go on once it ended; an OBJECT whose data has no type
// yet is laid out once the type is known. Images load through
// top_level_document_images.cpp. Stopping the page stops them all.

#include <new>
#include <unordered_set>

#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/inline_image_record.h"
#include "documents/document/inline_image_use.h"
#include "documents/document/inline_load_record.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "layout/boxes/layout_box.h"
#include "url/loading/load_options.h"
#include "url/loading/url_load_state.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// LoadInlineResource's answer for a load refused for security.
constexpr int kRefusedForSecurity = -4095;

bool IsFileUrl(const UrlHandle& url) {
    return !url.IsEmpty() && url.Record()->Name().GetType() == kUrlTypeFile;
}

// A file may be named only by a page that is itself a file or one of the
// browser's own pages.
bool MayUseFile(const UrlHandle& document) {
    if (document.IsEmpty()) return false;
    int type = document.Record()->Name().GetType();
    return type == kUrlTypeFile || type == kUrlTypeInternal;
}

// The holder's expiry check mode that never finds stored content expired.
constexpr int kNoExpiryCheck = 2;

// The content types of pages that use resources of their own: HTML, XML,
// WML and the two markups of the browser's own pages.
bool IsMarkupContent(int code) {
    return code == kContentHtml || code == kContentXml || code == kContentWml || code == kContentVkf ||
           code == kContentCsr;
}

// Visits the enabled stylesheet LINK elements of the tree whose HREF loads
// the record.
template <typename Visit>
void ForEachLinkOf(DocumentTree* tree, UrlRecord* target, Visit visit) {
    if (!tree) return;
    for (ListLink* link = tree->StyleSources().links.First(); link; link = link->Next()) {
        auto* record = static_cast<LinkRecord*>(link);
        MarkupElement* element = record->Element();
        const auto* href =
            reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrHref, kValueUrl, 0, element->NamespaceIndex()));
        if (record->IsEnabled() && href && InlineLoadTarget(*href) == target) visit(element);
    }
}

}  // namespace

InlineLoadRecord* TopLevelDocument::FindInlineLoad(UrlRecord* record) {
    return inline_load_index_.Find(record);
}

int TopLevelDocument::AddInlineLoad(InlineLoadRecord* load) {
    if (inline_load_index_.File(load) != kStatusOk) {
        delete load;
        return kStatusOutOfMemory;
    }
    load->AppendTo(&inline_loads_);
    return kStatusOk;
}

bool TopLevelDocument::MustReloadInline(const UrlHandle& url) {
    UrlRecord* target = InlineLoadTarget(url);
    if (!target) return false;
    if (const UrlLoadState* state = target->LoadState(); state && state->MustRevalidate()) return true;
    if (target->GetLoadStatus() != kUrlLoaded) return false;
    BrowserWindow* window = DocumentBase::GetWindow();
    if (window && window->ShowsStoredContent()) return false;
    // Offline, the stored copy is all there is.
    if (IntegerPrefOrDefault(kPrefOfflineMode) && !IsFileUrl(url)) return false;
    // Only a page of markup uses resources of its own; a text or image
    // document shows its URL as it is.
    UrlRecord* own = TargetRecord();
    if (!own || !IsMarkupContent(own->ContentTypeCode())) return false;
    if (reloaded_) return true;
    DocumentHolder* holder = Holder();
    const int mode = holder ? holder->ExpiryCheckMode() : kNoExpiryCheck;
    return mode != kNoExpiryCheck && target->IsExpired(true, mode == 1);
}

int TopLevelDocument::RequestInlineContent(UrlRecord* target, MessageDispatcher* dispatcher, bool reload) {
    LoadOptions options;
    options.inline_load = true;
    if (!reload) return target->Load(dispatcher, url_, options);
    ReloadOptions again;
    again.conditional = true;
    return target->Reload(dispatcher, url_, options, again);
}

int TopLevelDocument::LoadInlineResource(const UrlHandle& url, int kind) {
    const bool image = kind == InlineLoadRecord::kImage || kind == InlineLoadRecord::kBackgroundImage;
    const bool sheet = kind == InlineLoadRecord::kStyleSheet;
    const bool script = kind == InlineLoadRecord::kScript;
    if (url.IsEmpty() || (!sheet && !image && !script && kind != InlineLoadRecord::kObject)) return kNotDone;
    if (IsFileUrl(url) && !MayUseFile(url_)) return kRefusedForSecurity;
    if (image) return LoadInlineImage(url);
    // Scripts of another host are kept away by the small-screen rules.
    if (script && IsForeignResourceRefused(url, IntegerPrefOrDefault(kPrefHandheldExternalScript) == 1))
        return kNotDone;
    InlineLoadRecord* load = FindInlineLoad(InlineLoadTarget(url));
    bool made = !load;
    if (made) {
        load = new (std::nothrow) InlineLoadRecord(url, kind);
        if (!load || AddInlineLoad(load) != kStatusOk) return kStatusOutOfMemory;
    }
    // The first sheets of a page that shows nothing yet hold its layout
    // back (at most two seconds); a later sheet restyles the page.
    if (sheet && HoldForStyleSheet() == kStatusOutOfMemory) return kStatusOutOfMemory;
    UrlRecord* target = load->TargetRecord();
    // A resource already on its way arrives with the others of its URL.
    if (load->Loading()) return kInlineLoadStarted;
    int status = target->GetLoadStatus();
    if (load->Stopped() && status != kUrlLoaded) {
        // A script whose load failed runs without its source; an OBJECT
        // whose data failed shows its children.
        if (!sheet) return kInlineLoadApplied;
        StyleSheetArrived();
        return kNotDone;
    }
    const bool reload = made && MustReloadInline(url);
    if (status == kUrlLoaded && !reload) {
        UrlHandle used(url);
        used.Access(false);
        return ProcessInlineLoad(load, 1) < 0 ? kStatusOutOfMemory : kInlineLoadApplied;
    }
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    if (!dispatcher) {
        MarkLoadStopped(load);
        if (sheet) StyleSheetArrived();
        return kNotDone;
    }
    VELKA_RETURN_IF_FAILED(
        dispatcher->Subscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target)));
    MarkLoadStarted(load);
    (void)RequestInlineContent(target, dispatcher, reload);
    // Stored content answers at once.
    if (target->GetLoadStatus() == kUrlLoaded) return ProcessInlineLoad(load, 1) < 0 ? kStatusOutOfMemory : kInlineLoadApplied;
    return kInlineLoadStarted;
}

int TopLevelDocument::ProcessInlineLoad(InlineLoadRecord* load, int waiting_uses) {
    if (load->ImageUse()) return ProcessImageLoad(load);
    UrlRecord* target = load->TargetRecord();
    int status = target ? target->GetLoadStatus() : kUrlLoadFailed;
    if (load->GetKind() == InlineLoadRecord::kObject) ProcessObjectLoad(load);
    if (status == kUrlLoading) return 0;
    MarkLoadStopped(load);
    if (MessageDispatcher* dispatcher = GetMessageDispatcher())
        dispatcher->Unsubscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target));
    if (load->GetKind() == InlineLoadRecord::kScript) {
        // Loaded or failed, the scripts waiting for it go on (a failed one
        // runs without its source); a page no longer shown runs no more
        // scripts (its environment went with it).
        DocumentTree* tree = GetDocumentTree();
        return tree && Shown() ? tree->OnScriptSourceLoaded(target) : 0;
    }
    if (load->GetKind() == InlineLoadRecord::kObject) return 0;
    int answer = status == kUrlLoaded ? ReadLinkedStyleSheets(load) : 0;
    for (; waiting_uses > 0; --waiting_uses) StyleSheetArrived();
    if (pending_style_sheets_ <= 0 && status == kUrlLoaded) RestyleWholePage();
    return answer;
}

void TopLevelDocument::ProcessObjectLoad(InlineLoadRecord* load) {
    UrlRecord* target = load->TargetRecord();
    DocumentTree* tree = GetDocumentTree();
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (!target || !tree || !root) return;
    if (target->GetLoadStatus() == kUrlLoading && target->ContentTypeCode() == kContentUndecided) return;
    bool marked = false;
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        // An OBJECT waiting for its type has no box, or shows its STANDBY
        // text.
        LayoutBox* box = element->GetLayoutBox();
        if (!element->IsHtmlType(kTagObject) || (box && !box->IsTextBox())) continue;
        const auto* data =
            reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrData, kValueUrl, 0, element->NamespaceIndex()));
        if (!data || InlineLoadTarget(*data) != target) continue;
        // The STANDBY text gives way to a box of the type's kind.
        if (box) element->MarkForRestyle(tree, 0);
        else element->MarkDirty(tree, true, false);
        marked = true;
    }
    if (marked) PostReflowMessage();
}

int TopLevelDocument::CountStyleSheetUses(InlineLoadRecord* load) {
    int uses = 0;
    ForEachLinkOf(GetDocumentTree(), load->TargetRecord(), [&](MarkupElement*) { ++uses; });
    return uses > 0 ? uses : 1;
}

int TopLevelDocument::ReadLinkedStyleSheets(InlineLoadRecord* load) {
    DocumentTree* tree = GetDocumentTree();
    if (!tree) return 0;
    int answer = 0;
    ForEachLinkOf(tree, load->TargetRecord(), [&](MarkupElement* link) {
        if (tree->LoadLinkedStyleSheet(link) == kStatusOutOfMemory) answer = kStatusOutOfMemory;
    });
    return answer;
}

void TopLevelDocument::RestyleWholePage() {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    DocumentTree* tree = GetDocumentTree();
    if (!root || !tree) return;
    root->MarkForRestyle(tree, 0);
    PostReflowMessage();
}

int TopLevelDocument::HandleInlineLoadStatus(std::uintptr_t record) {
    InlineLoadRecord* load = FindInlineLoad(reinterpret_cast<UrlRecord*>(record));
    if (!load || !load->Loading()) return 0;
    // A redirect is known by now: the load is found under its new target.
    VELKA_RETURN_IF_FAILED(inline_load_index_.File(load));
    // Every LINK of the URL waited for it.
    const bool sheet = load->GetKind() == InlineLoadRecord::kStyleSheet;
    VELKA_RETURN_IF_FAILED(ProcessInlineLoad(load, sheet ? CountStyleSheetUses(load) : 0));
    // The last inline load of a complete page ends its loading.
    return FinishIfAllLoaded();
}

void TopLevelDocument::StopInlineLoads(bool images_only) {
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    // The elements of all stopped images are found in one walk of the tree.
    std::unordered_set<const UrlRecord*> stopped_images;
    for (ListLink* link = inline_loads_.First(); link; link = link->Next()) {
        auto* load = static_cast<InlineLoadRecord*>(link);
        if (!load->Loading() || (images_only && !load->ImageUse())) continue;
        UrlRecord* target = load->TargetRecord();
        if (dispatcher && target) {
            target->StopLoading(dispatcher);
            if (images_only)
                dispatcher->Unsubscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target));
        }
        // The layout no longer waits for the sheets of the URL.
        const bool sheet = load->GetKind() == InlineLoadRecord::kStyleSheet;
        const int waiting_uses = sheet ? CountStyleSheetUses(load) : 0;
        MarkLoadStopped(load);
        for (int use = 0; use < waiting_uses; ++use) StyleSheetArrived();
        if (InlineImageUse* use = load->ImageUse()) {
            // What came of the image shows; the rest is known missing.
            use->Record()->FeedData();
            try {
                if (UrlRecord* image = InlineLoadTarget(use->Record()->Url())) stopped_images.insert(image);
            } catch (const std::bad_alloc&) {
                ImageSizeKnown(use->Record());
            }
        }
    }
    // Only inline loads hear of URLs' status: none is followed any more (one
    // call, however many loads there were).
    if (dispatcher && !images_only) dispatcher->UnsubscribeMessage(this, MSG_URL_LOADING_STATUS);
    if (!stopped_images.empty())
        ImageSizesKnown([&](const UrlRecord* shown) { return stopped_images.contains(shown); });
}

bool TopLevelDocument::IsAnimationPlayingToAnEnd() const {
    for (ListLink* link = inline_loads_.First(); link; link = link->Next())
        if (InlineImageUse* use = static_cast<InlineLoadRecord*>(link)->ImageUse(); use && use->IsPlayingToAnEnd())
            return true;
    return false;
}

void TopLevelDocument::DropInlineLoads() {
    if (MessageDispatcher* dispatcher = GetMessageDispatcher())
        dispatcher->UnsubscribeMessage(this, MSG_URL_LOADING_STATUS);
    inline_load_index_.Clear();
    inline_loads_.DeleteAll();
    offline_loads_.DeleteAll();
    loading_inline_loads_ = 0;
}

}  // namespace velka
