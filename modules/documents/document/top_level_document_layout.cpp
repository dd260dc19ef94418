// What layout asks of a top-level document while it lays the page out: the
// document's tree, view and window facts, its pages and its sizes.

#include <algorithm>
#include <cstdlib>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/window/browser_window.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "render/device/drawing_device.h"
#include "render/device/screen_queries.h"
#include "style/cascade/cascaded_props.h"
#include "style/sheets/css_media_types.h"

namespace velka {

DocumentTree* TopLevelDocument::GetDocumentTree() {
    return driver_ ? driver_->GetDocumentTree() : nullptr;
}

bool TopLevelDocument::HasWindowPassFlag() {
    BrowserWindow* window = DocumentBase::GetWindow();
    return window && window->ProjectionMode();
}

int TopLevelDocument::GetMediaType() {
    BrowserWindow* window = DocumentBase::GetWindow();
    if (window && window->ProjectionMode()) return kCssMediaProjection;
    if (window && window->Handheld()) return kCssMediaHandheld;
    return kCssMediaScreen;
}

void TopLevelDocument::SetBlinkFlag() {
    for (DocumentBase* document = this; document; document = document->GetParentDocument())
        if (document->GetKind() == kKindTopLevel) static_cast<TopLevelDocument*>(document)->has_blinking_text_ = 1;
}

CascadeRootFacts TopLevelDocument::GetRootFacts() {
    CascadeRootFacts facts;
    facts.visible_width = ViewWidth();
    facts.visible_height = ViewHeight();
    // The root level starts from the colour and font the view's device was
    // reset to: those of the default style.
    if (DrawingDevice* device = GetDrawingDevice()) {
        facts.color = static_cast<std::int32_t>(device->GetColor() & 0xFFFFFF);
        facts.font_number = device->GetCurrentFontNumber();
        facts.font_size = std::abs(device->GetFontDescription().size);
    }
    return facts;
}

void TopLevelDocument::FillStyleFacts() {
    style_facts_.small_screen_suspended = mobile_profile_ != 0;
    style_facts_.layout_document = this;
    DrawingDevice* device = GetDrawingDevice();
    font_device_.SetDevice(device);
    style_facts_.font_device = device ? &font_device_ : nullptr;
    // Narrow fit draws the page at the view's width over the width it needs.
    bool narrow = IsNarrowFitMode();
    style_facts_.narrow_fit_numerator = narrow ? width_ : 0;
    style_facts_.narrow_fit_denominator = narrow ? narrow_width_limit_ : 0;
    if (!device) return;
    // The window's scale carries the screen's density, so absolute lengths
    // are measured on a 96-dpi screen's pixels and scaled with the rest.
    CssResolution& resolution = style_facts_.resolution;
    device->GetDpi(resolution.horizontal_dpi, resolution.vertical_dpi);
    int density = GetScreenDensity();
    resolution.horizontal_dpi = resolution.horizontal_dpi * 100 / density;
    resolution.vertical_dpi = resolution.vertical_dpi * 100 / density;
}

LayoutPage* TopLevelDocument::FindPage(int y, bool create) {
    return pages_.FindPage(y, create, ViewWidth());
}

LayoutPage* TopLevelDocument::GetPageAt(int y) {
    return pages_.GetPageAt(y + ViewOriginY(), ViewWidth());
}

LayoutPage* TopLevelDocument::GetNextPage(int y) {
    return pages_.GetNextPage(y, ViewWidth(), ViewHeight());
}

int TopLevelDocument::CrossesPageEnd(int y, int height) {
    return pages_.CrossesPageEnd(y, height, ViewOriginY());
}

bool TopLevelDocument::GetCurrentPage(int& top, int& height) {
    const LayoutPage* page = pages_.Current();
    if (!page) return false;
    top = page->top;
    height = page->height;
    return true;
}

void TopLevelDocument::ResetPages() {
    pages_.Reset(ViewWidth());
}

int TopLevelDocument::GetPagesHeight() {
    std::int64_t total = pages_.TotalExtent();
    return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

int TopLevelDocument::GetDocumentWidth() {
    if (frameset_root_) {
        DrawingDevice* device = GetDrawingDevice();
        return device ? device->ToDocumentLength(frameset_root_->Width()) : 0;
    }
    if (auto_layout_mode_ && RenderingModePref(GetRenderingModeIndex(), kModeMas) == 0) return width_;
    return content_document_ ? content_document_->GetDocumentWidth() : 0;
}

int TopLevelDocument::GetDocumentHeight() {
    if (frameset_root_) {
        DrawingDevice* device = GetDrawingDevice();
        return device ? device->ToDocumentLength(frameset_root_->Height()) : 0;
    }
    const int height = content_document_ ? content_document_->GetDocumentHeight() : 0;
    // Laid out in pages, the document reaches down so far that its last
    // page can fill the view.
    BrowserWindow* window = DocumentBase::GetWindow();
    const LayoutPage* last = pages_.Last();
    if (window && window->ProjectionMode() && last) return std::max(height, ViewHeight() + last->top);
    return height;
}

int TopLevelDocument::UpdateViewSize(int flag) {
    int answer = DocumentBase::UpdateViewSize(flag);
    return content_document_ ? content_document_->SetSize(width_, height_, 0, flag) : answer;
}

int TopLevelDocument::SetSize(int width, int height, int, int quiet) {
    int old_width = width_;
    (void)DocumentBase::SetSize(width, height, 0, quiet);
    if (width > old_width && scroll_x_ + width > GetDocumentWidth()) {
        int x = GetDocumentWidth() - width;
        scroll_x_ = x < 0 ? 0 : x;
    }
    if (width != old_width && auto_layout_mode_) UpdateLayoutMode();
    // A page already laid out is laid out again at its new width (a page
    // whose view gained or lost its vertical bar, say), even when nothing
    // else is left to load that would lay it out.
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (width != old_width && !quiet && !frameset_root_ && root && root->GetLayoutBox()) {
        reflow_forced_ = 1;
        PostReflowMessage();
    }
    if (frameset_root_ && !quiet) LayoutFrames();
    if (content_document_ && (width != old_width || height != content_document_->Height()))
        return content_document_->SetSize(width, height, 1, quiet);
    return 0;
}

}  // namespace velka
