// Layout modes of a top-level document: the normal desktop rendering (0)
// and the small-screen renderings 1 to 4 for increasing view widths, with
// their per-mode settings from the preference store's rendering modes.

#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/window/browser_window.h"
#include "documents/document/top_level_document.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The rendering-mode column used for the normal rendering.
constexpr int kNormalModeColumn = 3;
// The "rfu" value of the normal rendering.
constexpr int kNormalModeReloadValue = 2;

int ColumnOf(int mode) {
    return mode >= 1 && mode <= 3 ? mode - 1 : kNormalModeColumn;
}

int ModePref(int mode, RenderingModeKey key) {
    return RenderingModePref(ColumnOf(mode), key);
}

// The "mds" and "ttt" values compared between modes: 2 stands for mode 0.
int ComparedValue(int mode, RenderingModeKey key) {
    return mode == 0 ? 2 : ModePref(mode, key);
}

// The view width in document pixels at the scale.
int ScaledWidth(int view_width, int scale) {
    return scale > 0 && scale != 100 ? view_width * 100 / scale : view_width;
}

}  // namespace

int TopLevelDocument::AutomaticLayoutMode(int view_width, int scale) {
    int width = ScaledWidth(view_width, scale);
    for (int column = 0; column < 4; ++column)
        if (width < RenderingModePref(column, kModeMcs)) return column + 1;
    return 0;
}

int TopLevelDocument::GetRenderingModeIndex() const {
    return ColumnOf(layout_mode_);
}

int TopLevelDocument::GetLayoutModeValue() const {
    return layout_mode_ == 0 ? kNormalModeReloadValue : ModePref(layout_mode_, kModeRfu);
}

bool TopLevelDocument::IsNarrowFitMode() const {
    return narrow_fit_mode_ == 2 && width_ < narrow_width_limit_;
}

int TopLevelDocument::ViewWidth() const {
    // A frame's document is as wide as its frame's view.
    BrowserWindow* window = DocumentBase::GetWindow();
    DrawingDevice* device =
        window && !GetParentDocument() ? window->GetDrawingDevice() : DocumentBase::GetDrawingDevice();
    return device ? device->GetVisibleWidth() : width_;
}

int TopLevelDocument::ViewHeight() const {
    DrawingDevice* device = DocumentBase::GetDrawingDevice();
    return device ? device->GetVisibleHeight() : height_;
}

int TopLevelDocument::ViewOriginY() const {
    DrawingDevice* device = DocumentBase::GetDrawingDevice();
    return device ? device->GetViewOffsetY() : 0;
}

void TopLevelDocument::TakeWindowLayoutMode() {
    int laid_out_mode = layout_mode_;
    if (BrowserWindow* window = DocumentBase::GetWindow()) {
        layout_mode_ = window->GetLayoutMode();
        auto_layout_mode_ = window->FollowDocumentMode();
    }
    UpdateLayoutMode(laid_out_mode);
}

void TopLevelDocument::UpdateLayoutMode(int laid_out_mode) {
    int view_width = ViewWidth();
    DocumentTree* tree = GetDocumentTree();
    bool mobile = tree && tree->IsMobileProfile();
    mobile_rendering_mode_ = 0;
    DocumentBase* parent = GetParentDocument();
    auto* parent_top = parent && parent->GetKind() == kKindTopLevel ? static_cast<TopLevelDocument*>(parent) : nullptr;
    int mode = layout_mode_;
    if (parent_top) {
        mode = parent_top->layout_mode_;
    } else if (auto_layout_mode_) {
        mode = AutomaticLayoutMode(view_width, scale_);
    } else if (mobile) {
        if (mode == 1 || mode == 2) mobile_rendering_mode_ = 1;
        mode = 0;
    }
    if (!parent_top || mode != parent_top->layout_mode_) {
        frames_mode_ = 0;
        narrow_fit_mode_ = 0;
        if (mode != 0) {
            narrow_fit_mode_ = ModePref(mode, kModeMap);
            mobile_rendering_mode_ = ModePref(mode, kModeMrm);
            frames_mode_ = ModePref(mode, kModeMfp);
            if (mobile_rendering_mode_ == 1 && mobile && (mode == 1 || mode == 2)) mode = 0;
        }
    } else {
        frames_mode_ = parent_top->frames_mode_;
        narrow_fit_mode_ = parent_top->narrow_fit_mode_;
    }
    stack_frames_ = frames_mode_ == 1;
    expand_frames_ = frames_mode_ == 2;
    layout_mode_ = mode;
    int fraction_kind = mode ? ModePref(mode, kModeFxf) : 0;
    if (fraction_kind == 1 || fraction_kind == 2) {
        int upper = ModePref(mode, kModeMcs);
        int lower = mode == 1 ? 0 : RenderingModePref(ColumnOf(mode - 1), kModeMcs);
        int width = ScaledWidth(view_width, scale_);
        layout_mode_fraction_ = upper > lower ? (width - lower) * 100 / (upper - lower) : 0;
    }
    MarkupElement* root = driver_ ? driver_->GetRootElement() : nullptr;
    if (!root || !root->GetLayoutBox()) return;
    if (mode != laid_out_mode) {
        bool restyle_all = mode == 0 || ModePref(mode, kModeIfl) == 1;
        bool styles_differ = ComparedValue(laid_out_mode, kModeMds) != ComparedValue(mode, kModeMds) ||
                             ComparedValue(laid_out_mode, kModeTtt) != ComparedValue(mode, kModeTtt);
        if (restyle_all || styles_differ)
            root->MarkForRestyle(tree, 0);
        else
            root->MarkSubtreeForReflow(tree);
        // The whole page changes its look: the view is painted anew, also
        // where no box stands now (the margin of an XML root kept what the
        // old mode had drawn there).
        InvalidateView();
    } else if (fraction_kind == 1 || fraction_kind == 2) {
        root->MarkSubtreeForReflow(tree);
    }
}

}  // namespace velka
