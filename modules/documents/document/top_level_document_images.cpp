// The images of a page: one inline load per URL with the page's use of the
// URL's shared image, started unless the window loads no images or the
// small-screen image limit is reached, refused for images of other hosts
// where the small-screen rules say so; the image's size lays out the
// elements that show it, and painting draws its decoded rows.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/values/url_value.h"
#include "documents/document/inline_image_record.h"
#include "documents/document/inline_image_use.h"
#include "documents/document/inline_load_record.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/window/browser_window.h"
#include "layout/boxes/list_item_box.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"
#include "style/context/layout_context.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The loads a layout mode with the image limit ("isi" 1) starts; the
// images after them are only recorded.
constexpr int kImageLoadLimit = 4;
// The "rfu" values: inline frames of every source, or of the page's host.
constexpr int kAdmitsEveryFrame = 2;
constexpr int kAdmitsOwnHostFrames = 1;
// The window's offline state that keeps no failed load for later.
constexpr int kOfflineKeepingNothing = 3;

// A list item laid out before its marker image had a size: it kept the
// room of its list-style type.
bool WaitsForMarkerImage(MarkupElement* element) {
    const auto* item = dynamic_cast<ListItemBox*>(element->GetLayoutBox());
    const std::uint32_t word = item ? item->OrdinalWord() : 0;
    return (word & ListItemMarker::kHasImage) != 0 && (word & ListItemMarker::kImageSizeKnown) == 0;
}

// Gives the load the page's use of its URL's shared image: false when
// memory ran out.
bool UseAsImage(TopLevelDocument* document, InlineLoadRecord* load) {
    InlineImageRecord* record = InlineImageRecord::Acquire(load->Url());
    if (!record) return false;
    load->SetImageUse(std::unique_ptr<InlineImageUse>(new (std::nothrow) InlineImageUse(document, record)));
    if (load->ImageUse()) return true;
    record->Release();
    return false;
}

}  // namespace

void TopLevelDocument::MarkLoadStarted(InlineLoadRecord* load) {
    if (load->Loading() || load->Stopped()) return;
    load->MarkLoading();
    ++inline_loads_started_;
    ++loading_inline_loads_;
}

void TopLevelDocument::MarkLoadStopped(InlineLoadRecord* load) {
    if (load->Stopped()) return;
    // A load refused before it started counts as started and done.
    if (load->Loading())
        --loading_inline_loads_;
    else
        ++inline_loads_started_;
    load->MarkStopped();
    ++inline_loads_done_;
}

void TopLevelDocument::CollectInlineLoadCounts(InlineLoadCounts& counts) {
    counts.total += inline_loads_started_;
    counts.loaded += inline_loads_done_;
    if (content_document_) content_document_->CollectInlineLoadCounts(counts);
}

bool TopLevelDocument::IsForeignResourceRefused(const UrlHandle& url, bool foreign_allowed) {
    if ((layout_mode_ != 1 && layout_mode_ != 2) || foreign_allowed) return false;
    const char* host = url.Record()->Name().GetHostName();
    const char* own = url_.IsEmpty() ? nullptr : url_.Record()->Name().GetHostName();
    return host && own && *host && *own && strcasecmp(host, own) != 0;
}

int TopLevelDocument::LoadInlineImage(const UrlHandle& url) {
    UrlRecord* target = InlineLoadTarget(url);
    InlineLoadRecord* load = FindInlineLoad(target);
    if (load && !load->ImageUse()) {
        // An OBJECT's data turned out to be an image: the page uses what
        // came so far as one.
        if (!UseAsImage(this, load)) return kStatusOutOfMemory;
        if (ProcessImageLoad(load) < 0) return kStatusOutOfMemory;
    }
    if (load) {
        if (load->Loading()) return kInlineLoadStarted;
        return load->Stopped() ? kInlineLoadApplied : kNotDone;
    }
    load = new (std::nothrow) InlineLoadRecord(url, InlineLoadRecord::kImage);
    if (!load || !UseAsImage(this, load)) {
        delete load;
        return kStatusOutOfMemory;
    }
    if (AddInlineLoad(load) != kStatusOk) return kStatusOutOfMemory;
    // Without image loading (a file image is shown when images are) or
    // over the limit the record waits for the image loads to restart.
    BrowserWindow* window = DocumentBase::GetWindow();
    const bool file = url.Record()->Name().GetType() == kUrlTypeFile;
    if (window && !window->LoadImages() && !(file && window->ShowImages())) return kNotDone;
    const int mode = RenderingModeIndex(layout_mode_);
    if (mode >= 0 && RenderingModePref(mode, kModeIsi) == 1 && inline_loads_started_ >= kImageLoadLimit) return kNotDone;
    return StartImageLoad(load);
}

int TopLevelDocument::StartImageLoad(InlineLoadRecord* load) {
    const UrlHandle& url = load->Url();
    UrlRecord* target = InlineLoadTarget(url);
    if (!target || IsForeignResourceRefused(url, IntegerPrefOrDefault(kPrefHandheldExternalImage) != 0)) {
        MarkLoadStopped(load);
        return kNotDone;
    }
    const bool reload = MustReloadInline(url);
    if (target->GetLoadStatus() == kUrlLoaded && !reload) {
        UrlHandle used(url);
        used.Access(false);
        MarkLoadStopped(load);
        return ProcessImageLoad(load) < 0 ? kStatusOutOfMemory : kInlineLoadApplied;
    }
    MessageDispatcher* dispatcher = GetMessageDispatcher();
    if (!dispatcher) {
        MarkLoadStopped(load);
        return kNotDone;
    }
    VELKA_RETURN_IF_FAILED(
        dispatcher->Subscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target)));
    MarkLoadStarted(load);
    load->ImageUse()->Record()->Reset();
    if (RequestInlineContent(target, dispatcher, reload) < 0) {
        dispatcher->Unsubscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target));
        MarkLoadStopped(load);
        return kNotDone;
    }
    // Stored content answers at once.
    if (target->GetLoadStatus() != kUrlLoading) return ProcessImageLoad(load) < 0 ? kStatusOutOfMemory : kInlineLoadApplied;
    return kInlineLoadStarted;
}

int TopLevelDocument::SetImageMode(int show_images, int load_images, int document_mode, int flags) {
    int answer = 0;
    for (FrameNode* root : {frameset_root_, inline_frame_root_})
        if (root && root->SetImageMode(show_images, load_images, document_mode, flags) == kStatusOutOfMemory)
            answer = kStatusOutOfMemory;
    if (!content_document_) return answer;
    if ((load_images != 0) != images_loaded_) {
        images_loaded_ = load_images != 0;
        if (!images_loaded_) {
            // What came of the images shows; the page may be complete now.
            StopInlineLoads(true);
            if (FinishIfAllLoaded() == kStatusOutOfMemory) answer = kStatusOutOfMemory;
        } else if (!IsImageDocument()) {
            // The images only recorded so far load now, the small-screen
            // image limit aside.
            bool started = false;
            for (ListLink* link = inline_loads_.First(); link; link = link->Next()) {
                auto* load = static_cast<InlineLoadRecord*>(link);
                if (!load->ImageUse() || load->Loading() || load->Stopped()) continue;
                const int status = StartImageLoad(load);
                if (status == kStatusOutOfMemory) answer = status;
                started = started || status == kInlineLoadStarted;
            }
            BrowserWindow* window = DocumentBase::GetWindow();
            if (started && window) {
                load_finished_ = 0;
                window->LoadingStarted(false, false);
                window->SetWindowState(BrowserWindow::kLoading);
            }
        }
    }
    if ((show_images != 0) != images_shown_) {
        images_shown_ = show_images != 0;
        // The images' boxes take their pictures or their alternative texts.
        if (Reflow(1, 1, 0) == kStatusOutOfMemory) answer = kStatusOutOfMemory;
    }
    return answer;
}

int TopLevelDocument::ProcessImageLoad(InlineLoadRecord* load) {
    UrlRecord* target = load->TargetRecord();
    const int status = target ? target->GetLoadStatus() : kUrlLoadFailed;
    InlineImageUse* use = load->ImageUse();
    if (status == kUrlLoading) {
        // The header may be there: the size lays the elements out early,
        // and the image decodes as its data comes once they show it.
        if (!use) return 0;
        Image& image = use->GetImage();
        const bool sized = image.Width() > 0 && image.Height() > 0;
        use->Record()->FeedData();
        if (!sized && (image.Width() > 0 || image.HasFailed())) ImageSizeKnown(use->Record());
        return 0;
    }
    if (load->Loading()) {
        if (MessageDispatcher* dispatcher = GetMessageDispatcher())
            dispatcher->Unsubscribe(this, MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(target));
        MarkLoadStopped(load);
    }
    // Its elements keep their layout: nothing came to show.
    if (status == kUrlNotLoaded && HoldWhileOffline(load)) return 0;
    if (!use) return 0;
    use->Record()->FeedData();
    // Known, failed or missing: the elements take the image's size or show
    // their alternative text.
    ImageSizeKnown(use->Record());
    return 0;
}

bool TopLevelDocument::HoldWhileOffline(InlineLoadRecord* load) {
    BrowserWindow* window = DocumentBase::GetWindow();
    const int offline = window ? window->GetOfflineState() : 0;
    if (offline == kOfflineKeepingNothing) return true;
    if (offline != 1 && offline != 2) return false;
    inline_load_index_.Remove(load);
    load->Unlink();
    load->AppendTo(&offline_loads_);
    return true;
}

InlineLoadRecord* TopLevelDocument::FindImageLoadOf(const MarkupElement* element) {
    UrlHandle url;
    element->GetResourceUrl(url, false);
    if (url.IsEmpty()) return nullptr;
    InlineLoadRecord* load = FindInlineLoad(InlineLoadTarget(url));
    return load && load->ImageUse() ? load : nullptr;
}

bool TopLevelDocument::GetKnownImageSize(const MarkupElement* element, int& width, int& height) {
    InlineLoadRecord* load = element ? FindImageLoadOf(element) : nullptr;
    if (!load) return false;
    Image& image = load->ImageUse()->GetImage();
    if (!IsShowableImage(image)) return false;
    width = image.Width();
    height = image.Height();
    return true;
}

InlineImageUse* TopLevelDocument::GetImageUseOf(const MarkupElement* element) {
    InlineLoadRecord* load = element ? FindImageLoadOf(element) : nullptr;
    return load ? load->ImageUse() : nullptr;
}

bool TopLevelDocument::ShowsImages() {
    BrowserWindow* window = DocumentBase::GetWindow();
    return !window || window->ShowImages();
}

bool TopLevelDocument::GetElementImage(const MarkupElement* element, ElementImage& image) {
    InlineLoadRecord* load = element ? FindImageLoadOf(element) : nullptr;
    if (!load) return false;
    Image& shared = load->ImageUse()->GetImage();
    image = {};
    if (!IsShowableImage(shared)) return true;
    image.width = shared.Width();
    image.height = shared.Height();
    image.decoded_lines = shared.GetDecodedLineCount();
    image.loaded = shared.IsLoaded();
    return true;
}

int TopLevelDocument::DrawElementImage(const MarkupElement* element, DrawingDevice* device, const PlatformRect& area,
                                       const PlatformRect& source, const PlatformRect& destination) {
    if (!element || !device || !ShowsImages()) return kStatusOk;
    InlineLoadRecord* load = FindImageLoadOf(element);
    if (!load || !IsShowableImage(load->ImageUse()->GetImage())) return kStatusOk;
    return load->ImageUse()->Draw(device, area, source, destination);
}

bool TopLevelDocument::AdmitsInlineFrame(const MarkupElement* frame) {
    const int rule = GetLayoutModeValue();
    if (rule == kAdmitsEveryFrame) return true;
    if (rule != kAdmitsOwnHostFrames || !frame || url_.IsEmpty()) return false;
    UrlHandle source;
    GetFrameSourceUrl(frame, source);
    if (source.IsEmpty()) return false;
    // A decoded message's own part (named by its Content-Location alias)
    // is the document's own content.
    const int type = source.Record()->GetFinalRecord(true)->Name().GetType();
    if (type == kUrlTypeAttachment || type == kUrlTypeCid) return true;
    const char* host = source.Record()->Name().GetHostName();
    const char* own = url_.Record()->Name().GetHostName();
    return host && own && *host && std::strcmp(host, own) == 0;
}

InlineImageUse* TopLevelDocument::FindStyleImageUse(const char16_t* url_text, bool& created) {
    created = false;
    DocumentTree* tree = GetDocumentTree();
    if (!url_text || !*url_text || !tree) return nullptr;
    const int length = static_cast<int>(std::char_traits<char16_t>::length(url_text));
    std::unique_ptr<UrlHandle> url(ResolveUrlAttribute(url_text, length, tree->BaseUrl(), tree, true, false));
    if (!url || url->IsEmpty()) return nullptr;
    InlineLoadRecord* load = FindInlineLoad(InlineLoadTarget(*url));
    if (!load) {
        // The first painting of the image starts its load (layout asks for
        // it when the box is made, so this is a style changed since).
        if (LoadInlineResource(*url, InlineLoadRecord::kBackgroundImage) == kStatusOutOfMemory) return nullptr;
        load = FindInlineLoad(InlineLoadTarget(*url));
        created = load != nullptr;
    }
    return load ? load->ImageUse() : nullptr;
}

void TopLevelDocument::MarkFixedBackground() {
    fixed_background_ = 1;
}

void TopLevelDocument::ImageSizeKnown(InlineImageRecord* record) {
    const UrlRecord* target = InlineLoadTarget(record->Url());
    ImageSizesKnown([target](const UrlRecord* shown) { return shown == target; });
}

void TopLevelDocument::ImageSizesKnown(const std::function<bool(const UrlRecord*)>& known) {
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    DocumentTree* tree = GetDocumentTree();
    if (!root || !tree) return;
    bool marked = false;
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->IsTextNode() || !element->GetLayoutBox()) continue;
        if (!WaitsForMarkerImage(element)) {
            UrlHandle url;
            element->GetResourceUrl(url, false);
            if (url.IsEmpty() || !known(InlineLoadTarget(url))) continue;
        }
        element->MarkDirty(tree, true, true);
        marked = true;
    }
    if (marked) PostReflowMessage();
    // Backgrounds and list images show the image where they are painted.
    if (DrawingDevice* device = GetDrawingDevice())
        device->InvalidateRect(0, 0, device->GetDocumentWidth(), device->GetDocumentHeight());
}

void TopLevelDocument::ReportImageMemoryFailure() {
    if (BrowserWindow* window = DocumentBase::GetWindow()) (void)window->ReportError(kStatusOutOfMemory);
}

}  // namespace velka
