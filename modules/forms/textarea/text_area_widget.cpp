/*
 * Joins the text layout to the widget system: it sizes the view, runs two scrollbars, turns focus
 * and timer events into caret state, and passes text and selection calls on to the layout. The
 * layout works in document pixels; TextOrigin, which subtracts the scrollbar values, turns these
 * into widget positions for painting, repainting and caret placement. Calls that measure text
 * apply the font first, so that the line height and cached widths fit. After an update the layout
 * calls back with the area to repaint, which is cut to the view before the scrollbar limits are
 * set anew.
 */
#include "forms/textarea/text_area_widget.h"

#include <algorithm>
#include <new>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/widgets/page_scroll.h"
#include "forms/widgets/widget_factory.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

constexpr int kInputMethodOpen = 0;
constexpr int kInputMethodClosed = 2;
// How far inside the right edge a caret that scrolled the text stands.
constexpr int kCaretMargin = 50;

}  // namespace

// Hands the moves of one scrollbar to the text area.
class TextAreaWidget::ScrollbarListener : public WidgetListener {
public:
    ScrollbarListener(TextAreaWidget* owner, bool horizontal) : owner_(owner), horizontal_(horizontal) {}
    void OnScroll(ScrollbarControl*, int old_value, int new_value, int) override {
        owner_->OnScrollbarMoved(horizontal_, old_value, new_value);
    }

private:
    // Not owned; the text area creates both listeners and holds them itself.
    TextAreaWidget* owner_;
    bool horizontal_;
};

int CreateTextAreaWidget(TextAreaWidget*& out) {
    return CreateConstructedWidget<TextAreaWidget>(out);
}

// A constructor cannot answer a status, so failures are left in construction_status_. The first
// failed allocation ends the work before the scrollbars are touched.
TextAreaWidget::TextAreaWidget() {
    SetFocusable(true);
    layout_.reset(new (std::nothrow) TextAreaLayout(this));
    horizontal_listener_.reset(new (std::nothrow) ScrollbarListener(this, true));
    vertical_listener_.reset(new (std::nothrow) ScrollbarListener(this, false));
    if (!layout_ || !horizontal_listener_ || !vertical_listener_ || CreateScrollbarWidget(horizontal_, true) < 0 ||
        CreateScrollbarWidget(vertical_, false) < 0) {
        construction_status_ = kStatusOutOfMemory;
        return;
    }
    for (ScrollbarWidget* scrollbar : {horizontal_, vertical_}) {
        // Both bars start hidden and count as scrolled to 0; OnResize places and shows them.
        scrollbar->SetVisible(false);
        AddChild(scrollbar, true, false);
        scrollbar->SetListener(scrollbar == horizontal_ ? horizontal_listener_.get() : vertical_listener_.get(),
                               true);
    }
    // Even an empty text needs its final break, so the layout gets a run here before a text is
    // set.
    if (!layout_->FirstRun() && layout_->SetText(u"", 0) < 0) construction_status_ = kStatusOutOfMemory;
}

// Defaulted here, where ScrollbarListener is a complete type.
TextAreaWidget::~TextAreaWidget() = default;

// A fifth more than the font size, cut to whole pixels, plus one: size 13 gives 1 + 156 / 10 = 16.
// The sign of the size does not matter.
int TextAreaWidget::LineHeightOf(const Widget* widget) {
    return 1 + std::abs(widget->GetFontSize()) * 12 / 10;
}

void TextAreaWidget::ApplyFont() {
    Widget::ApplyFont();
    // Cheap to repeat: the layout drops its cached character widths only when the height differs.
    layout_->SetLineHeight(LineHeightOf(this));
}

// The text.

int TextAreaWidget::SetText(const char16_t* text) {
    if (!text) text = u"";
    ApplyFont();
    // Recorded edits hold offsets into the old text, so the history goes before the text does, and
    // the composition event is forgotten with it.
    layout_->GetUndo().Clear(true, true);
    composition_event_ = nullptr;
    int status = layout_->SetText(text, static_cast<int>(std::char_traits<char16_t>::length(text)));
    if (status < 0) ReportOutOfMemory();
    return status;
}

int TextAreaWidget::GetText(UniString& out) {
    std::u16string text;
    layout_->GetText(text, false);
    return out.SetTextN(text.c_str(), static_cast<int>(text.size()));
}

int TextAreaWidget::InsertText(const char16_t* text, bool record) {
    if (!text) return kStatusOk;
    ApplyFont();
    // The last argument lets a recorded insertion join the typing run before it, so that they are
    // undone together.
    int status = layout_->InsertText(text, static_cast<int>(std::char_traits<char16_t>::length(text)), record, true);
    if (status < 0) ReportOutOfMemory();
    return status;
}

void TextAreaWidget::SetWrap(bool wrap) {
    wrap_ = wrap;
    layout_->SetWrap(wrap);
    UpdateScrollbars();
}

void TextAreaWidget::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    // A read-only text area also gives up being focusable.
    SetFocusable(!read_only);
    Invalidate();
}

// Geometry and scrolling.

PlatformRect TextAreaWidget::GetViewRect() const {
    // Only visible scrollbars take room. The text spacing stays inside this rectangle, so it is
    // larger than the view size given to the layout in OnResize.
    PlatformRect rect = WidgetMetrics::GetContentRect(this, kWidgetTypeTextArea, GetBounds());
    if (vertical_->IsVisible()) rect.width -= WidgetMetrics::GetScrollbarWidth(this);
    if (horizontal_->IsVisible()) rect.height -= WidgetMetrics::GetScrollbarHeight(this);
    return rect;
}

int TextAreaWidget::GetContentHeight() const {
    PlatformRect bounds = GetBounds();
    PlatformRect content = WidgetMetrics::GetContentRect(this, kWidgetTypeTextArea, bounds);
    // The height at which all lines would show: text, spacing above and below, and what the frame
    // takes from the bounds.
    return layout_->GetTotalHeight() + WidgetMetrics::GetTextAreaSpacing(kSideTop) +
           WidgetMetrics::GetTextAreaSpacing(kSideBottom) + (bounds.height - content.height);
}

int TextAreaWidget::GetScrollX() const {
    // A hidden scrollbar may still hold an old value, which must not shift the text.
    return horizontal_->IsVisible() ? horizontal_->GetValue() : 0;
}

int TextAreaWidget::GetScrollY() const {
    return vertical_->IsVisible() ? vertical_->GetValue() : 0;
}

PlatformPoint TextAreaWidget::TextOrigin() const {
    PlatformRect content = WidgetMetrics::GetContentRect(this, kWidgetTypeTextArea, GetBounds());
    // With content.y 5, spacing 2 and a scroll of 20 the origin is -13, so a line at document y 30
    // is drawn at 17.
    return {content.x + WidgetMetrics::GetTextAreaSpacing(kSideLeft) - GetScrollX(),
            content.y + WidgetMetrics::GetTextAreaSpacing(kSideTop) - GetScrollY()};
}

void TextAreaWidget::OnResize(int, int) {
    PlatformRect content = WidgetMetrics::GetContentRect(this, kWidgetTypeTextArea, GetBounds());
    int thickness = WidgetMetrics::GetScrollbarWidth(this);
    int height = WidgetMetrics::GetScrollbarHeight(this);
    // Without wrapping both bars stop short of their shared corner. In a content area of 200 by
    // 100 with bars 17 thick, the vertical one is 83 high and the horizontal one 183 wide; with
    // wrapping the vertical one is 100 high.
    if (wrap_) {
        vertical_->SetRect({content.x + content.width - thickness, content.y, thickness, content.height}, true);
        horizontal_->SetVisible(false);
    } else {
        vertical_->SetRect({content.x + content.width - thickness, content.y, thickness, content.height - height},
                           true);
        horizontal_->SetRect({content.x, content.y + content.height - height, content.width - thickness, height}, true);
        horizontal_->SetVisible(true);
    }
    vertical_->SetVisible(true);
    vertical_->SetEnabled(IsEnabled());
    horizontal_->SetEnabled(IsEnabled());
    // A visible bar takes the place of the spacing on its side, so only one of the two is
    // subtracted. The visibility must therefore be settled above.
    int view_width = content.width - (vertical_->IsVisible() ? thickness : WidgetMetrics::GetTextAreaSpacing(kSideRight)) -
                     WidgetMetrics::GetTextAreaSpacing(kSideLeft);
    int view_height = content.height -
                      (horizontal_->IsVisible() ? height : WidgetMetrics::GetTextAreaSpacing(kSideBottom)) -
                      WidgetMetrics::GetTextAreaSpacing(kSideTop);
    // Relayout breaks lines by the view width, the wrap setting and the font, so all three are set
    // before it. The scrollbars come last because their limits need the new text size.
    layout_->SetViewSize(view_width, view_height);
    layout_->SetWrap(wrap_);
    ApplyFont();
    if (layout_->Relayout() < 0) ReportOutOfMemory();
    UpdateScrollbars();
}

void TextAreaWidget::OnFormatChanged() {
    PlatformRect bounds = GetBounds();
    // Goes the whole way of a resize at the same size, since a new format can change both the
    // frame and the text measures.
    OnResize(bounds.width, bounds.height);
}

void TextAreaWidget::UpdateScrollbars() {
    int line = layout_->GetLineHeight();
    int view_width = layout_->GetViewWidth();
    int view_height = layout_->GetViewHeight();
    // One step scrolls a line, a page step the whole view. A text 250 high in a view of 100
    // scrolls from 0 to 150; one that fits gets the limit 0.
    vertical_->SetSteps(line, view_height);
    horizontal_->SetSteps(line, view_width);
    if (vertical_->IsVisible())
        vertical_->SetLimits(0, std::max(0, layout_->GetTotalHeight() - view_height), view_height);
    if (horizontal_->IsVisible())
        horizontal_->SetLimits(0, std::max(0, layout_->GetContentWidth() - view_width), view_width);
}

void TextAreaWidget::OnScrollbarMoved(bool, int, int) {
    PlatformRect view = GetViewRect();
    // The moved values are not needed: painting reads the scrollbars again through TextOrigin.
    InvalidateRect(view, true, false);
}

void TextAreaWidget::OnLayoutUpdated(const PlatformRect* dirty) {
    // The area comes in document pixels and is moved to widget positions, then cut to the view. A
    // null area, or one scrolled out of view, repaints nothing, but the scrollbars still follow
    // the text size.
    if (dirty) {
        PlatformPoint origin = TextOrigin();
        PlatformRect view = GetViewRect();
        PlatformRect moved{dirty->x + origin.x, dirty->y + origin.y, dirty->width, dirty->height};
        int left = std::max(moved.x, view.x);
        int top = std::max(moved.y, view.y);
        int right = std::min(moved.x + moved.width, view.x + view.width);
        int bottom = std::min(moved.y + moved.height, view.y + view.height);
        if (right > left && bottom > top) InvalidateRect({left, top, right - left, bottom - top}, true, false);
    }
    UpdateScrollbars();
}

void TextAreaWidget::ScrollToCaret(bool scroll_document) {
    if (!layout_->GetCaretRun()) return;
    int caret_x = layout_->GetCaretX();
    int caret_y = layout_->GetCaretY();
    int h = GetScrollX();
    int v = GetScrollY();
    int view_width = layout_->GetViewWidth();
    int view_height = layout_->GetViewHeight();
    // A caret left of the view lands on its left edge; one past the right edge lands the margin
    // inside it. With the caret at 300 and a view of 200, h becomes 150 and the caret stands at
    // 150 in the view.
    if (caret_x - h < 0)
        h = caret_x;
    else if (caret_x - h > view_width)
        h = caret_x - view_width + kCaretMargin;
    // Text narrower than the view goes back to the start, whatever was chosen above.
    if (layout_->GetContentWidth() < view_width) h = 0;
    // Vertically the text moves just far enough to show the whole caret. With the caret at 190, 20
    // high, and a view of 100, v becomes 110.
    if (caret_y - v < 0)
        v = caret_y;
    else if (caret_y + layout_->GetCaretHeight() - v > view_height)
        v = caret_y + layout_->GetCaretHeight() - view_height;
    if (horizontal_->IsVisible() && h != horizontal_->GetValue())
        horizontal_->SetValue(h, kScrollReasonProgram, true, false);
    if (vertical_->IsVisible() && v != vertical_->GetValue()) vertical_->SetValue(v, kScrollReasonProgram, true, false);
    if (scroll_document) {
        // Read after the scrollbars moved, so the page scrolls to where the caret now stands.
        PlatformPoint origin = TextOrigin();
        ScrollPageToWidgetRect(this, {origin.x + caret_x, origin.y + caret_y, 1, layout_->GetLineHeight()});
    }
}

PlatformRect TextAreaWidget::GetCaretRect() const {
    PlatformPoint origin = TextOrigin();
    return {origin.x + layout_->GetCaretX(), origin.y + layout_->GetCaretY(), 0, layout_->GetCaretHeight()};
}

bool TextAreaWidget::IsCaretShown() const {
    return !caret_off_ && !read_only_ && IsFocused(false);
}

void TextAreaWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, kWidgetTypeTextArea, width, height, columns, rows);
}

void TextAreaWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    registry->DrawTextArea(GetBounds());
}

void TextAreaWidget::PaintText(std::uint32_t text_color) {
    DrawingDevice* device = GetDevice();
    if (!device) return;
    PlatformRect view = GetViewRect();
    if (device->PushClipRect(view.x, view.y, view.width, view.height) != kStatusOk) return;
    ApplyFont();
    layout_->Paint(device, text_color);
    device->PopClipRect();
}

void TextAreaWidget::OnTimer() {
    // The flag alone changes nothing on screen; the caret's area has to be repainted for Paint to
    // draw it or leave it out.
    caret_off_ = !caret_off_;
    layout_->InvalidateCaret();
}

void TextAreaWidget::OnDispose() {
    // The listeners point back to this widget, so the bars let go of them when it is disposed of.
    horizontal_->SetListener(nullptr, true);
    vertical_->SetListener(nullptr, true);
}

void TextAreaWidget::RestartCaret() {
    // Shows the caret at once, even in the dark half of a blink.
    caret_off_ = false;
    if (IsFocused(false)) StartTimer(WidgetMetrics::GetCaretBlinkInterval());
}

void TextAreaWidget::NotifyChange() {
    if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
}

// The selection.

void TextAreaWidget::ClearSelection() {
    layout_->BeginUpdate();
    layout_->ClearSelection();
    layout_->EndUpdate();
}

void TextAreaWidget::GetSelection(int& start, int& end) {
    if (!layout_->HasSelection()) {
        // No selection answers 0 and 0, not the caret's offset.
        start = end = 0;
        return;
    }
    start = layout_->GetSelectionStart();
    end = layout_->GetSelectionEnd();
}

void TextAreaWidget::SetSelection(int start, int end) {
    ApplyFont();
    layout_->BeginUpdate();
    // The layout wants ordered offsets, while the caret goes to the end as given: 8 and 3 select 3
    // to 8 with the caret at 3.
    layout_->SelectOffsets(std::min(start, end), std::max(start, end));
    layout_->SetCaretOffset(end);
    layout_->EndUpdate();
}

void TextAreaWidget::SelectAll() {
    ApplyFont();
    layout_->BeginUpdate();
    layout_->SelectAll();
    layout_->EndUpdate();
}

// Focus.

void TextAreaWidget::OnFocus(bool gained, int reason) {
    if (ViewWindow* view = GetDevice() ? GetDevice()->GetViewWindow() : nullptr)
        view->SetInputMode(!gained || read_only_ ? kInputMethodClosed : kInputMethodOpen);
    if (gained) {
        StartTimer(WidgetMetrics::GetCaretBlinkInterval());
        caret_off_ = false;
        // Cleared on gaining focus, so the listener hears at the loss only of changes flagged
        // since then.
        changed_ = false;
    } else {
        StopTimer();
        caret_off_ = true;
        if (changed_)
            if (WidgetListener* listener = GetListener()) listener->OnChangeWhenLostFocus(this);
    }
    layout_->BeginUpdate();
    layout_->InvalidateCaret();
    // The selection has other colours without focus, so the whole text area is marked along with
    // the caret; the update joins both into one repaint.
    if (layout_->HasSelection()) layout_->AddDirtyRect({0, 0, layout_->GetContentWidth() + 1, layout_->GetTotalHeight()});
    layout_->EndUpdate();
    Widget::OnFocus(gained, reason);
}

}  // namespace velka
