#include "documents/view/view_listeners.h"

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/element_event.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "platform/graphics/painter.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The background of a view without a document while no preferences exist.
constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

void ViewScrollbarListener::OnScroll(ScrollbarControl* scrollbar, int, int new_value, int) {
    if (!scrollbar) return;
    if (scrollbar->IsHorizontal())
        device_->ScrollTo(new_value, device_->GetScrollY(), false);
    else
        device_->ScrollTo(device_->GetScrollX(), new_value, false);
    // The page hears that its window scrolled.
    TopLevelDocument* document = holder_->GetCurrentTopLevelDocument();
    if (!document) return;
    if (const int status = document->SendDocumentEvent(kEventScroll); status == kStatusOutOfMemory)
        holder_->ReportError(status);
}

void DocumentViewPaintListener::OnBeforeUpdate() {
    TopLevelDocument* document = holder_->GetCurrentTopLevelDocument();
    if (!document) return;
    // A parsed page is laid out before it is shown. While the parser still
    // adds to it, the posted reflow, spaced out during the load, lays it
    // out: a layout before every paint would slow a long page's load.
    const ParserDriver* driver = document->GetParserDriver();
    if (!driver || driver->IsFinished()) {
        if (const int status = document->Reflow(0, 1, 0); status == kStatusOutOfMemory)
            holder_->ReportError(status);
    }
    device_->PaintPending();
}

void DocumentViewPaintListener::OnPaint(int x, int y, int width, int height, ViewWindow* view) {
    if (!holder_->GetWindow()) return;
    if (holder_->GetCurrentDocument()) {
        device_->BeginPaint({x, y, width, height}, nullptr);
        return;
    }
    PlatformRect rect{x, y, width, height};
    Painter* painter = view ? view->GetPainter(rect, 0) : nullptr;
    if (!painter) return;
    std::uint32_t color = GlobalPreferenceStore ? GlobalPreferenceStore->GetBackgroundColor() : kWhite;
    painter->SetColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                      static_cast<int>(color >> 16 & 0xFF), 255);
    painter->FillRect(rect);
    view->ReleasePainter(rect);
}

void DocumentViewResizeListener::OnResize() {
    DocumentBase* document = holder_->GetCurrentDocument();
    if (!document) return;
    if (document->ScrollX() != device_->GetScrollX()) document->SetScrollX(device_->GetScrollX(), 0, 0);
    if (document->ScrollY() != device_->GetScrollY()) document->SetScrollY(device_->GetScrollY(), 0, 0);
}

}  // namespace velka
