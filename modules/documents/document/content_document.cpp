/*
 * Builds, shows, unloads and destroys the view of a page whose element tree belongs to the owner's
 * parser driver. Create makes the object and its pool together, SetShown switches it on and off,
 * and Unload empties it while keeping the object and the pool. The root and body are fetched from
 * the driver on each call, so they are null while there is no driver. The loading and message
 * entry points do nothing and answer 0.
 */
#include "documents/document/content_document.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/memory/memory_pool.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/window/browser_window.h"
#include "documents/holder/document_holder.h"
#include "documents/document/top_level_document.h"
#include "render/device/drawing_device.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {

ContentDocument::ContentDocument(TopLevelDocument* owner, DocumentHolder* holder, const UrlHandle& url, int width,
                                 int height, int frame_id)
    : DocumentBase(holder, url, width, height, frame_id), owner_(owner) {
    SetCheckExpiry(1);
    // Without a window images count as shown; with one, only mode 1 turns them off.
    BrowserWindow* window = GetWindow();
    // Image-map areas are navigated only while images are shown.
    images_shown_ = !window || window->GetImageMode() != 1 ? 1 : 0;
}

ContentDocument::~ContentDocument() {
    // Unsubscribed first, so that the dispatcher does not keep a pointer to a destroyed document.
    if (MessageDispatcher* dispatcher = GetMessageDispatcher()) dispatcher->UnsubscribeAll(this);
    if (shown_) (void)SetShown(0);
    delete pool_;
    for (MarkupElement* element : {hover_element_, hover_styled_, active_element_, active_styled_, focus_highlight_,
                                   highlight_target_, nav_element_, nav_area_, widget_element_, focused_element_})
        if (element) element->SetPackedBit(kRememberedMark, false);
}

int ContentDocument::Init() {
    pool_ = new (std::nothrow) MemoryPool();
    return pool_ ? kStatusOk : kStatusOutOfMemory;
}

// The owner must not be null, as its holder, URL, size and frame id are read unchecked. The caller
// owns the document it gets; on failure out stays null.
int ContentDocument::Create(TopLevelDocument* owner, DocumentBase*& out) {
    out = nullptr;
    auto* document = new (std::nothrow)
        ContentDocument(owner, owner->Holder(), owner->Url(), owner->Width(), owner->Height(), owner->FrameId());
    if (!document) return kStatusOutOfMemory;
    if (int status = document->Init(); status < 0) {
        // The destructor copes with a failed Init, since deleting a null pool does nothing.
        delete document;
        return status;
    }
    out = document;
    return kStatusOk;
}

int ContentDocument::OnMessage(unsigned, std::uintptr_t, std::intptr_t) {
    return 0;
}

DocumentHolder* ContentDocument::GetHolderForFrameId(int frame_id) {
    return frame_id == frame_id_ ? holder_ : nullptr;
}

int ContentDocument::LoadDocument(const UrlHandle&, bool, bool) {
    return 0;
}

DocumentBase* ContentDocument::GetDocumentForFrameId(int) {
    return nullptr;
}

int ContentDocument::HandleUrlMessage(unsigned, UrlRecord*, std::intptr_t) {
    return 0;
}

ParserDriver* ContentDocument::Driver() const {
    return owner_ ? owner_->GetParserDriver() : nullptr;
}

MarkupElement* ContentDocument::GetRootElement() const {
    ParserDriver* driver = Driver();
    return driver ? driver->GetRootElement() : nullptr;
}

MarkupElement* ContentDocument::GetBodyElement() const {
    ParserDriver* driver = Driver();
    return driver ? driver->GetBodyElement() : nullptr;
}

int ContentDocument::Unload(int) {
    if (pool_) pool_->FreeAll();
    // Both arguments 0: no blur or focus event is sent from here, and the widget element stays
    // remembered, which is why it is dropped separately below.
    RefreshHighlight(0, 0);
    // The setter, unlike a bare Remember, also takes the hovered state off the element and its
    // ancestors and repaints the styled one.
    SetHoverElement(nullptr);
    SetActiveElement(nullptr);
    Remember(focused_element_, nullptr);
    Remember(widget_element_, nullptr);
    area_highlighted_ = 0;
    widget_highlight_ = 0;
    finished_ = 0;
    finish_done_ = 0;
    if (DrawingDevice* device = GetDrawingDevice()) device->ResetFontAndColor();
    SetCheckExpiry(1);
    return 1;
}

// Marks the document finished rather than waiting, and ends its message subscriptions. A second
// call changes nothing more.
int ContentDocument::StopLoading(int stop_all) {
    awaiting_finish_ = 0;
    finished_ = 1;
    if (MessageDispatcher* dispatcher = GetMessageDispatcher()) dispatcher->UnsubscribeAll(this);
    // A stopped frame tells its parent once frames are built.
    (void)stop_all;
    return 0;
}

// Acts only on a change of state, so repeated calls with the same value are harmless. The state
// changes even without a device; only the colour setup needs one.
int ContentDocument::SetShown(int shown) {
    DrawingDevice* device = GetDrawingDevice();
    if (shown && !shown_) {
        shown_ = 1;
        if (device) {
            device->SetColor(0, 0, 0);
            device->ResetBackgroundColor();
        }
    } else if (!shown && shown_) {
        if (MessageDispatcher* dispatcher = GetMessageDispatcher()) dispatcher->UnsubscribeAll(this);
        shown_ = 0;
    }
    return 0;
}

void ContentDocument::ReportError(int status) {
    if (BrowserWindow* window = GetWindow())
        (void)window->ReportError(status);
    else
        MemoryManager::ReportStatus(status);
}

}  // namespace velka
