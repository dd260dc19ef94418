#include "forms/widgets/page_widget_makers.h"

#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "forms/buttons/button_widget.h"
#include "forms/fields/field_core.h"
#include "forms/painter/widget_metrics.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/widgets/widget_container.h"
#include "render/widgets/page_widgets.h"

namespace velka {

namespace {

// The calls every page widget face passes to its widget. The face is freed
// with Release; the widget goes to the deferred deletion then.
template <typename Face, typename Made>
class WidgetFace : public Face {
public:
    explicit WidgetFace(Made* widget) : widget_(widget) {}
    WidgetFace(const WidgetFace&) = delete;
    WidgetFace& operator=(const WidgetFace&) = delete;

    void Release() override {
        widget_->Delete();
        delete this;
    }
    void AttachToDevice(DrawingDevice* device) override {
        if (widget_->GetDevice() == device && widget_->IsAttached()) return;
        widget_->AttachToDevice(device, nullptr, 0);
    }
    void SetListener(WidgetListener* listener) override { (void)widget_->SetListener(listener, true); }
    void SetRect(const PlatformRect& rect, bool invalidate) override { widget_->SetRect(rect, invalidate); }
    void SetDocumentPosition(int x, int y) override { widget_->SetDocumentPosition(x, y); }
    PlatformRect GetBounds() const override { return widget_->GetBounds(); }
    void InvalidateBounds() override { widget_->Invalidate(); }
    void Paint() override { widget_->Paint(widget_->GetBounds()); }
    void SetEnabled(bool enabled) override {
        if (enabled != widget_->IsEnabled()) widget_->SetEnabled(enabled);
    }
    bool IsEnabled() const override { return widget_->IsEnabled(); }
    void SetVisible(bool visible) override {
        if (visible != widget_->IsVisible()) widget_->SetVisible(visible);
    }
    void SetFocusParent(FocusTarget* parent) override { widget_->SetParentContext(parent); }
    FocusTarget* GetFocusContext() override { return widget_; }

protected:
    Made* widget_;
};

class ScrollbarFace final : public WidgetFace<PageScrollbar, ScrollbarWidget> {
public:
    using WidgetFace::WidgetFace;
    void SetLimits(int minimum, int maximum, int visible_amount) override {
        widget_->SetLimits(minimum, maximum, visible_amount);
    }
    void SetSteps(int line, int page) override { widget_->SetSteps(line, page); }
    int GetValue() const override { return widget_->GetValue(); }
    void SetValue(int value, bool notify) override { widget_->SetValue(value, kScrollReasonProgram, notify, false); }
    bool IsUsable() const override {
        PlatformRect bounds = widget_->GetBounds();
        return widget_->IsActive() && bounds.width > 0 && bounds.height > 0;
    }
    int GetThickness() const override {
        int width = 0;
        int height = 0;
        widget_->GetPreferredSize(width, height, 0, 0);
        return widget_->IsHorizontal() ? height : width;
    }
    const ScrollbarControl* GetControl() const override { return widget_; }
    ScrollbarWidget* GetWidget() const { return widget_; }
};

// A page's push button and the listener it reports to, which it owns.
class ButtonFace final : public WidgetFace<PageButton, ButtonWidget> {
public:
    using WidgetFace::WidgetFace;
    ~ButtonFace() override { delete listener_; }
    ButtonFace(const ButtonFace&) = delete;
    ButtonFace& operator=(const ButtonFace&) = delete;

    void Release() override {
        // The widget waits for its deletion without a listener to call.
        (void)widget_->SetListener(nullptr, true);
        WidgetFace::Release();
    }
    // Reports the button's clicks to the listener, owned from now on.
    void AdoptListener(WidgetListener* listener) {
        listener_ = listener;
        (void)widget_->SetListener(listener, true);
    }
    // A push button is drawn pressed while it is on.
    bool IsPressed() const override { return widget_->IsChecked() != 0; }
    void SetColors(std::uint32_t text, bool has_background, std::uint32_t background) override {
        widget_->SetForegroundColor(text);
        if (has_background)
            widget_->SetBackgroundColor(background);
        else
            widget_->ResetBackgroundColor();
    }
    void SetCssBorder(bool css_border) override { widget_->SetFrameless(css_border); }
    void SetDefault(bool on) override { widget_->SetDefault(on); }
    void SetHighlighted(bool on) override { widget_->ShowHighlight(on); }

private:
    WidgetListener* listener_ = nullptr;
};

// A widget container whose root holds a document view's scrollbars; the
// document's view window is made inside the container's view.
class ScrollContainerFace final : public PageScrollContainer {
public:
    int Create(TopLevelWindow* parent, ViewWindow* parent_view) override {
        VELKA_RETURN_IF_FAILED(container_.Create({0, 0, 0, 0}, parent, parent_view));
        // The corner between two shown bars has the bars' face colour.
        container_.SetFillBackground(true);
        container_.GetRoot()->SetBackgroundColor(WidgetMetrics::GetColor(kColorFace));
        return kStatusOk;
    }
    ViewWindow* GetViewWindow() const override { return container_.GetViewWindow(); }
    void SetPosition(int x, int y) override { container_.SetPosition(x, y); }
    void SetSize(int width, int height) override { container_.SetSize(width, height); }
    void AddScrollbar(PageScrollbar* scrollbar) override {
        Widget* root = container_.GetRoot();
        if (!root || !scrollbar) return;
        // Every page scrollbar is made by these makers.
        ScrollbarWidget* widget = static_cast<ScrollbarFace*>(scrollbar)->GetWidget();
        widget->SetFocusable(false);
        // The view's bars repaint in place as the page scrolls: off-screen
        // first, so the screen never shows one half drawn.
        widget->SetBuffered(true);
        root->AddChild(widget, true, false);
    }

private:
    WidgetContainer container_;
};

// Wraps a made widget in its face: 0, or -2 with the widget deleted.
template <typename Face, typename Handed, typename Made>
int Wrap(Handed*& out, Made* widget) {
    out = new (std::nothrow) Face(widget);
    if (out) return kStatusOk;
    widget->Delete();
    return kStatusOutOfMemory;
}

class Makers final : public PageWidgetMakers {
public:
    int CreateScrollbar(PageScrollbar*& out, bool horizontal) override {
        out = nullptr;
        ScrollbarWidget* widget = nullptr;
        if (CreateScrollbarWidget(widget, horizontal) < 0) return kStatusOutOfMemory;
        return Wrap<ScrollbarFace>(out, widget);
    }
    int CreateButton(PageButton*& out, DrawingDevice* device, MarkupElement* element) override {
        out = nullptr;
        ButtonWidget* widget = nullptr;
        if (CreateButtonWidget(widget) < 0) return kStatusOutOfMemory;
        widget->SetPageWidget(true);
        ButtonFace* face = nullptr;
        VELKA_RETURN_IF_FAILED(Wrap<ButtonFace>(face, widget));
        if (device && element) {
            auto* listener = new (std::nothrow) FormWidgetListener(device, element, element->GetInputType());
            if (!listener) {
                face->Release();
                return kStatusOutOfMemory;
            }
            face->AdoptListener(listener);
        }
        out = face;
        return kStatusOk;
    }
    int CreateScrollContainer(PageScrollContainer*& out) override {
        out = new (std::nothrow) ScrollContainerFace();
        return out ? kStatusOk : kStatusOutOfMemory;
    }
};

Makers GlobalMakers;

}  // namespace

void RegisterPageWidgetMakers() {
    SetPageWidgetMakers(&GlobalMakers);
}

void UnregisterPageWidgetMakers() {
    SetPageWidgetMakers(nullptr);
}

}  // namespace velka
