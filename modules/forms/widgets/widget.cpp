/*
 * Keeps the state that widgets share: their place in the tree, listener, flags, geometry, font,
 * colours, device and timer. Many setters walk the children as well, so a change at one widget
 * reaches its subtree. Attaching hands down the device and container, and showing, focus parents
 * and painting build on that. Removal runs the detaching hooks while the device is still set, then
 * unlinks the widget and clears the pointers.
 */
#include "forms/widgets/widget.h"

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/prefs/font_description.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/widget_container.h"
#include "forms/widgets/widget_ime_listener.h"
#include "platform/input/user_action.h"
#include "platform/platform_factory.h"
#include "platform/timer.h"
#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"
#include "render/fonts/style_table_port.h"

namespace velka {

Widget::Widget() : registry_(GlobalWidgetPainterRegistry) {
    ResetFont(true);
}

Widget::~Widget() {
    // A composition never outlives its widget.
    if (auto* ime = dynamic_cast<WidgetImeListener*>(GlobalImeListener)) ime->Forget(this);
    children_.DeleteAll();
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    // A widget freed by its owner directly leaves its parent's list.
    Unlink();
}

// The tree.

void Widget::AddChild(Widget* child, bool own_listener, bool at_front) {
    // A child that already has a listener keeps it, and one without takes this widget's, even when
    // own_listener is set. That flag only shields the child from later SetListener calls on the
    // parent.
    if (!child || child == this) return;
    child->parent_ = this;
    child->SetFlag(kWidgetOwnListener, own_listener);
    if (child->HasFlag(kWidgetTracksMoves)) SetTracksMoves(true);
    if (at_front)
        child->PrependTo(&children_);
    else
        child->AppendTo(&children_);
    child->SetListener(listener_, false);
    if (IsAttached()) {
        child->AttachToDevice(device_, container_, device_tag_);
        if (child->IsShown()) child->ShowTree(true);
    }
}

// Unlinks the widget without freeing it. The repaint request and the detaching hooks come first
// because they need the parent and device that the later steps clear.
void Widget::RemoveFromParent() {
    bool attached = IsAttached();
    if (attached) {
        Invalidate();
        NotifyDetaching();
    }
    if (parent_) Unlink();
    parent_ = nullptr;
    if (attached) DetachFromDevice();
}

// Children go first, and one marked with its own listener is skipped together with its subtree.
// Without replace, a listener already set stays. The result is this widget's previous listener,
// not the children's.
WidgetListener* Widget::SetListener(WidgetListener* listener, bool replace) {
    for (Widget* child = FirstChild(); child; child = child->NextSibling())
        if (!child->HasFlag(kWidgetOwnListener)) child->SetListener(listener, replace);
    WidgetListener* previous = listener_;
    if (!listener_ || replace) listener_ = listener;
    return previous;
}

void Widget::SetAction(UserAction* action) {
    action_.reset(action);
}

// The timer is stopped and the listener dropped before OnDispose, so the hook finds neither
// active. Children are prepared before their parent.
void Widget::PrepareForDeletion() {
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->PrepareForDeletion();
    StopTimer();
    listener_ = nullptr;
    OnDispose();
}

void Widget::NotifyDetaching() {
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->NotifyDetaching();
    OnDetaching();
}

void Widget::OnMove() {
    // The walk stops at a widget without the flag. SetTracksMoves marks every ancestor, so a
    // tracking widget deep in the tree is still reached.
    if (!HasFlag(kWidgetTracksMoves)) return;
    OnMoved();
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->OnMove();
}

// State.

void Widget::SetEnabled(bool enabled) {
    // Children are handled before the early return, so a child whose state differs is brought in
    // line even when this widget's own state doesn't change.
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->SetEnabled(enabled);
    if (IsEnabled() == enabled) return;
    SetFlag(kWidgetEnabled, enabled);
    if (!enabled) ReleaseFocus(kFocusReasonRelease);
    OnStateChanged();
    Invalidate();
    if (listener_) listener_->OnEnable(this, enabled);
}

void Widget::SetVisible(bool visible) {
    if (IsVisible() == visible) return;
    SetFlag(kWidgetVisible, visible);
    if (!visible) ReleaseFocus(kFocusReasonRelease);
    // While detached, or below a hidden ancestor, only the flag changes. ShowTree reaches the
    // widget later, when that ancestor is shown.
    if (!IsAttached()) return;
    for (const Widget* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        if (!ancestor->IsVisible()) return;
    ShowTree(visible);
}

// Leaves the visible flags as they are: a child hidden on its own is skipped with its subtree and
// stays hidden when the parent is shown again.
void Widget::ShowTree(bool shown) {
    OnShow(shown);
    SetFlag(kWidgetNeedsRepaint, true);
    InvalidateRect(GetBounds(), true, true);
    for (Widget* child = FirstChild(); child; child = child->NextSibling())
        if (child->IsVisible()) child->ShowTree(shown);
}

bool Widget::IsShown() const {
    if (!IsAttached()) return false;
    for (const Widget* widget = this; widget; widget = widget->parent_)
        if (!widget->IsVisible()) return false;
    return true;
}

bool Widget::IsPageWidget() const {
    // Looks just one level up for a form owner, so a grandchild of an owned widget doesn't count
    // through it.
    return form_owner_ || HasFlag(kWidgetPageWidget) || (parent_ && parent_->form_owner_);
}

bool Widget::StylingAllowed() const {
    return !IsPageWidget() || IntegerPrefOrDefault(kPrefEnableStylingOnForms) != 0;
}

void Widget::SetFrameless(bool on) {
    // Only switching on depends on the styling preference; switching off works for page widgets
    // too.
    if (on && !StylingAllowed()) return;
    SetFlag(kWidgetFrameless, on);
}

void Widget::SetTransparent(bool on) {
    if (on && !StylingAllowed()) return;
    SetFlag(kWidgetTransparent, on);
}

void Widget::SetShowFocusTree(bool on) {
    SetFlag(kWidgetShowFocus, on);
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->SetShowFocusTree(on);
}

void Widget::SetTracksMoves(bool on) {
    SetFlag(kWidgetTracksMoves, on);
    // Switching off leaves the ancestors marked, since another descendant may still need them.
    if (!on) return;
    for (Widget* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        ancestor->SetFlag(kWidgetTracksMoves, true);
}

// Geometry.

void Widget::SetRect(const PlatformRect& rect, bool invalidate) {
    bool moved = rect.x != rect_.x || rect.y != rect_.y;
    bool resized = rect.width != rect_.width || rect.height != rect_.height;
    // Invalidated once with the old rectangle and once with the new, so both the area left behind
    // and the area now covered are repainted. The size hook runs before the move hook, and both
    // already see the new rectangle.
    if (invalidate && (moved || resized)) Invalidate();
    rect_ = rect;
    if (resized) OnResize(rect.width, rect.height);
    if (moved) OnMove();
    if (invalidate && (moved || resized)) Invalidate();
}

PlatformRect Widget::GetRect(bool absolute) const {
    PlatformRect rect = rect_;
    if (!absolute) return rect;
    // Adds up the offsets of all ancestors, the root's included. A widget at (5, 7) in a parent at
    // (10, 20) under a root at (100, 50) gives (115, 77).
    for (const Widget* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        rect.x += ancestor->rect_.x;
        rect.y += ancestor->rect_.y;
    }
    return rect;
}

void Widget::SetInsets(int left, int top, int right, int bottom) {
    // Stored in 16 bits, so an inset must lie between -32768 and 32767.
    insets_[0] = static_cast<std::int16_t>(left);
    insets_[1] = static_cast<std::int16_t>(top);
    insets_[2] = static_cast<std::int16_t>(right);
    insets_[3] = static_cast<std::int16_t>(bottom);
}

// Colours and text attributes.

void Widget::SetForegroundColor(std::uint32_t color) {
    if (!StylingAllowed()) return;
    colors_.foreground = color;
    colors_.foreground_is_default = false;
}

void Widget::SetBackgroundColor(std::uint32_t color) {
    if (!StylingAllowed()) return;
    colors_.background = color;
    colors_.background_is_default = false;
}

void Widget::ResetForegroundColor() {
    colors_.foreground = kDefaultWidgetForeground;
    colors_.foreground_is_default = true;
}

void Widget::ResetBackgroundColor() {
    colors_.background = kDefaultWidgetBackground;
    colors_.background_is_default = true;
}

// Children take the same font but a letter spacing of 0. A negative font number keeps the current
// face while the other attributes still change. The flag set at the end makes an unforced
// ResetFont leave this font alone.
void Widget::SetFont(int font_number, int size, bool italic, int weight, int align, int letter_spacing) {
    for (Widget* child = FirstChild(); child; child = child->NextSibling())
        child->SetFont(font_number, size, italic, weight, align, 0);
    font_size_ = size;
    italic_ = italic;
    font_weight_ = weight;
    text_align_ = align;
    letter_spacing_ = letter_spacing;
    if (font_number >= 0) font_number_ = font_number;
    SetFlag(kWidgetFontSet, true);
}

void Widget::ResetFont(bool force) {
    if (HasFlag(kWidgetFontSet) && !force) return;
    // The system font is the style table's default face and size.
    StyleTablePort* table = GetStyleTablePort();
    const FontDescription* system = table ? table->GetDefaultFontDescription() : nullptr;
    const FontDescription& font = system ? *system : kDefaultFontDescription;
    // A description without a valid face number falls back to face 0. The text alignment is not
    // reset here.
    font_number_ = font.font_number >= 0 ? font.font_number : 0;
    font_size_ = font.size;
    italic_ = font.italic != 0;
    font_weight_ = font.weight;
    letter_spacing_ = 0;
    SetFlag(kWidgetFontSet, false);
}

void Widget::SetTextAlign(int align, bool by_user) {
    // Once set by the user, the alignment can be changed only by another call with by_user. The
    // lock is taken even if the value stays the same.
    if (HasFlag(kWidgetAlignLocked) && !by_user) return;
    SetFlag(kWidgetAlignLocked, by_user);
    if (align == text_align_) return;
    text_align_ = align;
    OnFormatChanged();
    Invalidate();
}

// Starts from the device's current description, so fields the widget doesn't manage are kept, and
// sets it only if something differs. Letter spacing is separate from the description and is set
// each time.
void Widget::ApplyFont() {
    if (!device_) return;
    FontDescription description = device_->GetFontDescription();
    if (description.font_number != font_number_ || description.size != font_size_ ||
        description.weight != font_weight_ || description.italic != (italic_ ? 1 : 0)) {
        description.font_number = font_number_;
        description.size = font_size_;
        description.weight = font_weight_;
        description.italic = italic_ ? 1 : 0;
        device_->SetFontDescription(description);
    }
    device_->SetExtraSpacing(letter_spacing_);
}

// The device.

void Widget::AttachToDevice(DrawingDevice* device, WidgetContainer* container, int tag) {
    container_ = container;
    device_ = device;
    device_tag_ = tag;
    // The focus parent, device and container are in place before the children attach, and
    // OnAttached runs once the whole subtree below is attached.
    SetParentContext(parent_);
    for (Widget* child = FirstChild(); child; child = child->NextSibling())
        child->AttachToDevice(device, container, tag);
    SetFlag(kWidgetAttached, true);
    OnAttached();
}

void Widget::DetachFromDevice() {
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->DetachFromDevice();
    SetFlag(kWidgetAttached, false);
    SetParentContext(nullptr);
    container_ = nullptr;
    device_ = nullptr;
    device_tag_ = 0;
    // The device is already null here; work that needs it belongs in OnDetaching, which
    // NotifyDetaching calls earlier.
    OnDetached();
}

void Widget::SetContainerTree(WidgetContainer* container) {
    container_ = container;
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->SetContainerTree(container);
}

// Swaps the pointer and the attached flag through the subtree without running the attach or detach
// hooks or changing focus parents.
void Widget::SetDeviceTree(DrawingDevice* device) {
    device_ = device;
    SetFlag(kWidgetAttached, device != nullptr);
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->SetDeviceTree(device);
}

void Widget::ReportOutOfMemory() {
    DocumentHolderPort* holder = device_ ? device_->GetHolder() : nullptr;
    if (holder)
        holder->ReportError(kStatusOutOfMemory);
    else
        MemoryManager::ReportStatus(kStatusOutOfMemory);
}

TopLevelWindow* Widget::GetOwnerWindow() const {
    if (container_) return container_->GetParentWindow();
    DocumentHolderPort* holder = device_ ? device_->GetHolder() : nullptr;
    return holder ? holder->GetPlatformWindow() : nullptr;
}

// The timer.

void Widget::StartTimer(int milliseconds) {
    // Stopping clears the interval, so the new one has to be stored after this call.
    StopTimer();
    timer_interval_ = milliseconds;
    if (!timer_) {
        Timer* timer = nullptr;
        // If no timer can be made, the interval returns to 0, the same state as a stopped timer,
        // and the failure is reported.
        if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateTimer(timer) < 0 || !timer) {
            timer_interval_ = 0;
            ReportOutOfMemory();
            return;
        }
        timer_.reset(timer);
        timer_->SetListener(this);
    }
    timer_->Start(static_cast<std::uint32_t>(milliseconds));
}

void Widget::StopTimer() {
    if (timer_) timer_->Stop();
    timer_interval_ = 0;
}

void Widget::OnTimeOut(TimerPort*) {
    // An interval of 0 means stopped, so a timeout that still arrives is ignored.
    if (timer_interval_ <= 0) return;
    // Restarted before OnTimer runs, so the hook can stop the timer or choose another interval
    // without being overruled afterwards.
    timer_->Start(static_cast<std::uint32_t>(timer_interval_));
    OnTimer();
}

// Values.

int Widget::SetText(const char16_t*) {
    // The base holds no text and answers -1; widgets with text override this and GetText.
    return -1;
}

int Widget::GetText(UniString&) {
    return -1;
}

// Leaves the caller's width and height as they were, so callers should initialise both.
void Widget::GetPreferredSize(int&, int&, int, int) {}

}  // namespace velka
