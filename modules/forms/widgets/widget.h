#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/messages/message_target.h"
#include "core/messages/timer_port.h"
#include "platform/graphics/platform_rect.h"
#include "platform/input/focus_target.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class DrawingDevice;
class FormFieldObject;
struct ImeCompositionText;
class TimerPort;
class TopLevelWindow;
class UniString;
class UserAction;
class WidgetContainer;
class WidgetPainterRegistry;

// Flag bits of a widget. A new widget is enabled, visible and needs a
// repaint; everything else is clear.
inline constexpr std::uint32_t kWidgetOwnListener = 1u << 0;    // keeps its listener when the parent's is set
inline constexpr std::uint32_t kWidgetEnabled = 1u << 1;        // takes input, painted normally
inline constexpr std::uint32_t kWidgetVisible = 1u << 2;        // a hidden widget hides its subtree
inline constexpr std::uint32_t kWidgetFocusable = 1u << 3;      // reached by the focus walk
inline constexpr std::uint32_t kWidgetFrameless = 1u << 4;      // page styles draw the border
inline constexpr std::uint32_t kWidgetTransparent = 1u << 5;    // page styles fill the background
inline constexpr std::uint32_t kWidgetShowFocus = 1u << 6;      // draws the dotted focus rectangle
inline constexpr std::uint32_t kWidgetPageWidget = 1u << 7;     // styled by the page like a form widget
inline constexpr std::uint32_t kWidgetBuffered = 1u << 8;       // painted off-screen, then copied at once
inline constexpr std::uint32_t kWidgetTracksMoves = 1u << 9;    // hears moves of its ancestors
inline constexpr std::uint32_t kWidgetFontSet = 1u << 11;       // the font was set explicitly
inline constexpr std::uint32_t kWidgetAlignLocked = 1u << 13;   // the user chose the alignment
inline constexpr std::uint32_t kWidgetNeedsRepaint = 1u << 16;  // invalidated since the last validation
inline constexpr std::uint32_t kWidgetAttached = 1u << 18;      // has a drawing device

// Text transforms and alignments of a widget's text.
inline constexpr int kWidgetTextUppercase = 2;
inline constexpr int kWidgetTextLowercase = 3;
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignRight = 2;

// Widget type numbers answered by FocusTarget::GetType; every number from
// 10 to 66 is a widget.
inline constexpr int kWidgetTypePlain = 10;
inline constexpr int kWidgetTypeButton = 11;
inline constexpr int kWidgetTypeRadioButton = 12;
inline constexpr int kWidgetTypeCheckBox = 13;
inline constexpr int kWidgetTypeListBox = 14;
inline constexpr int kWidgetTypeDropdown = 16;
inline constexpr int kWidgetTypeEdit = 17;
inline constexpr int kWidgetTypeTextArea = 18;
inline constexpr int kWidgetTypeFileChooser = 22;
inline constexpr int kWidgetTypeScrollbar = 40;

// The default colours (0x00BBGGRR; the top byte is ignored when drawing).
inline constexpr std::uint32_t kDefaultWidgetForeground = 0xff000000;
inline constexpr std::uint32_t kDefaultWidgetBackground = 0xffaaaaaa;

// A widget's colours as the painters read them.
struct WidgetColors {
    bool foreground_is_default = true;
    bool background_is_default = true;
    std::uint32_t foreground = kDefaultWidgetForeground;
    std::uint32_t background = kDefaultWidgetBackground;
};

// The base of the self-drawn widgets: a rectangle in a tree of widgets that
// draws itself through a drawing device (so widgets in a page are zoomed and
// scrolled with it), takes the keyboard focus as a focus target and reports
// to one listener. The standard look comes from the global painter registry.
//
// A widget's rectangle is relative to its parent; a root's lies in view
// coordinates of its device, and its document position places it in the
// document. Children are owned and painted last to first, so the first
// child lies on top.
//
// Owners never delete a widget: Delete takes it out of its tree and queues
// it; one posted core message frees every queued widget. A widget deleted
// from inside one of its own listener calls therefore stays valid until
// the current message has been handled. Main thread only.
class Widget : public ListLink, public FocusTarget, public TimerListener, public MessageTarget {
public:
    Widget();
    ~Widget() override;

    // The tree.
    void AddChild(Widget* child, bool own_listener, bool at_front);
    void RemoveFromParent();
    // Removes the widget from its tree and queues it for deletion.
    void Delete();
    Widget* GetParent() const { return parent_; }
    Widget* FirstChild() const { return static_cast<Widget*>(children_.First()); }
    Widget* LastChild() const { return static_cast<Widget*>(children_.Last()); }
    Widget* NextSibling() const { return parent_ ? static_cast<Widget*>(Next()) : nullptr; }
    Widget* PreviousSibling() const { return parent_ ? static_cast<Widget*>(Prev()) : nullptr; }

    // Passes the listener to every child that has no listener of its own,
    // then stores it when none is stored yet or replace is set; answers the
    // previous one.
    virtual WidgetListener* SetListener(WidgetListener* listener, bool replace);
    WidgetListener* GetListener() const { return listener_; }
    // The user action attached to the widget (owned).
    void SetAction(UserAction* action);
    UserAction* GetAction() const { return action_.get(); }

    // State. Disabling reaches every child; the listener hears OnEnable
    // from each widget whose state changed.
    virtual void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetFocusable(bool focusable) { SetFlag(kWidgetFocusable, focusable); }
    // Refused for page widgets while page styling of forms is off.
    void SetFrameless(bool on);
    void SetTransparent(bool on);
    void SetPageWidget(bool on) { SetFlag(kWidgetPageWidget, on); }
    // A widget that repaints often in place paints into an off-screen
    // bitmap first, so the screen never shows it half drawn.
    void SetBuffered(bool on) { SetFlag(kWidgetBuffered, on); }
    void SetShowFocusTree(bool on);
    void SetTracksMoves(bool on);
    bool IsEnabled() const { return HasFlag(kWidgetEnabled); }
    bool IsVisible() const { return HasFlag(kWidgetVisible); }
    bool IsFocusable() const { return HasFlag(kWidgetFocusable); }
    bool IsFrameless() const { return HasFlag(kWidgetFrameless); }
    bool IsTransparent() const { return HasFlag(kWidgetTransparent); }
    bool IsBuffered() const { return HasFlag(kWidgetBuffered); }
    bool ShowsFocus() const { return HasFlag(kWidgetShowFocus); }
    bool IsAttached() const { return HasFlag(kWidgetAttached); }
    bool NeedsRepaint() const { return HasFlag(kWidgetNeedsRepaint); }
    // Attached, and the widget and all its ancestors visible.
    bool IsShown() const;
    // Whether page styles reach the widget: a form owns it or its parent,
    // or it is marked as a page widget.
    bool IsPageWidget() const;

    // Geometry.
    void SetRect(const PlatformRect& rect, bool invalidate);
    void SetSize(int width, int height) { SetRect({rect_.x, rect_.y, width, height}, true); }
    // The rectangle relative to the parent, or with every ancestor's
    // position added.
    PlatformRect GetRect(bool absolute) const;
    PlatformRect GetBounds() const { return {0, 0, rect_.width, rect_.height}; }
    void SetDocumentPosition(int x, int y) {
        document_x_ = x;
        document_y_ = y;
    }
    PlatformPoint GetDocumentPosition() const { return {document_x_, document_y_}; }
    void SetInsets(int left, int top, int right, int bottom);
    // Left, top, right, bottom inner spacing in document units.
    const std::int16_t* GetInsets() const { return insets_; }

    // Repainting: by rectangle, climbing to the root and the device.
    void InvalidateRect(const PlatformRect& rect, bool clip_to_widget, bool force);
    void Invalidate();
    void MarkTreeDirty();
    // Has the device's view paint its pending area now.
    void UpdateNow();
    void ValidateTree();
    // Paints the part (relative to the widget) with the children over it.
    void Paint(const PlatformRect& rect);
    void PushClip(const PlatformRect& rect);
    void PopClip();

    // Colours; refused for page widgets while page styling of forms is off.
    void SetForegroundColor(std::uint32_t color);
    void SetBackgroundColor(std::uint32_t color);
    void ResetForegroundColor();
    void ResetBackgroundColor();
    const WidgetColors& GetColors() const { return colors_; }

    // Text attributes. SetFont reaches every child first (without letter
    // spacing); a font number below 0 keeps the widget's face.
    void SetFont(int font_number, int size, bool italic, int weight, int align, int letter_spacing);
    // The system font, unless a font was set and force is off.
    void ResetFont(bool force);
    // A user's choice (by_user) locks the alignment against layout's.
    void SetTextAlign(int align, bool by_user);
    int GetTextAlign() const { return text_align_; }
    void SetTextTransform(int transform) { text_transform_ = transform; }
    int GetTextTransform() const { return text_transform_; }
    int GetFontNumber() const { return font_number_; }
    int GetFontSize() const { return font_size_; }
    int GetFontWeight() const { return font_weight_; }
    bool IsItalic() const { return italic_; }
    int GetLetterSpacing() const { return letter_spacing_; }
    // Selects the widget's font on its device.
    void ApplyFont();

    // The device, container and form owner.
    virtual void AttachToDevice(DrawingDevice* device, WidgetContainer* container, int tag);
    virtual void DetachFromDevice();
    void SetContainerTree(WidgetContainer* container);
    void SetDeviceTree(DrawingDevice* device);
    DrawingDevice* GetDevice() const { return device_; }
    WidgetContainer* GetContainer() const { return container_; }
    void SetFormOwner(FormFieldObject* owner) { form_owner_ = owner; }
    FormFieldObject* GetFormOwner() const { return form_owner_; }
    // The window the widget's popups belong to: its container's window,
    // else the platform window of the browser window whose document the
    // device shows; null without either.
    TopLevelWindow* GetOwnerWindow() const;
    // The box enclosing a form widget's element, as much of it as the view
    // shows, in view coordinates (document units less the scroll): true
    // when known. A widget without a form owner answers its own rectangle
    // (true); one whose element has no enclosing box answers its own
    // rectangle (false); outside a top-level page it answers false and
    // leaves the output alone.
    [[nodiscard]] bool GetEnclosingBoxRect(PlatformRect& out) const;
    // Reports -2 to the window of the device's document, else to the memory
    // manager.
    void ReportOutOfMemory();

    // A periodic timer: every tick calls OnTimer.
    void StartTimer(int milliseconds);
    void StopTimer();
    int GetTimerInterval() const { return timer_interval_; }

    // The widget's value: the label of a button, the state of a check box,
    // the position of a scrollbar. Without text: -1.
    [[nodiscard]] virtual int SetText(const char16_t* text);
    [[nodiscard]] virtual int GetText(UniString& out);
    virtual void SetChecked(int value) { (void)value; }
    virtual int IsChecked() { return 0; }
    // Leaves the outputs alone unless the widget knows its size.
    virtual void GetPreferredSize(int& width, int& height, int columns, int rows);

    // Text widgets: the read-only state, searching (1 when found), the
    // selection as character positions and the input-method composition.
    // Widgets without text have no selection and answer empty rectangles.
    virtual void SetReadOnly(bool read_only) { (void)read_only; }
    virtual int FindText(const char16_t* pattern, int length, bool forward, bool match_case, bool whole_word,
                         int origin, bool select);
    virtual bool HasSelection() { return false; }
    virtual void ClearSelection() {}
    virtual void GetSelection(int& start, int& end) { start = end = 0; }
    virtual void SetSelection(int start, int end) {
        (void)start;
        (void)end;
    }
    // A composition begins at the caret: where it is shown, in the
    // widget's coordinates.
    virtual PlatformRect GetImeCaretRect(ImeCompositionText* composition) {
        (void)composition;
        return {};
    }
    // The composition changed: the widget shows it and answers where.
    virtual PlatformRect GetImeCompositionRect() { return {}; }
    // The composed text was delivered as a result.
    virtual void OnImeResult() {}
    // The composition ended; cancelled when no result came.
    virtual void OnImeEnd(bool cancel) { (void)cancel; }
    // The same calls passed down to the widget of the subtree that holds
    // the focus, else answered by this widget.
    PlatformRect GetFocusedImeCaretRect(ImeCompositionText* composition);
    PlatformRect GetFocusedImeCompositionRect();
    void NotifyFocusedImeResult();
    void NotifyFocusedImeEnd(bool cancel);
    // Repaints after a change of state (buttons).
    virtual void OnStateChanged() {}

    // The focus target face.
    int GetType() override { return kWidgetTypePlain; }
    // The key setup section of every widget; the widget classes answer
    // sections of their own, and the widgets around them bring this one
    // onto the focused chain.
    const char16_t* GetContextName() const override { return u"Widget"; }
    void OnFocusGained(FocusTarget* new_focus, FocusTarget* old_focus, int reason) override;
    void OnFocusLost(FocusTarget* new_focus, FocusTarget* old_focus, int reason) override;
    int AcceptsFocus(int reason) override;
    void SetParentContext(FocusTarget* parent) override;
    void RestoreFocus(int reason) override;

    void OnTimeOut(TimerPort* timer) override;
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    std::uint32_t Flags() const { return flags_; }
    int GetConstructionStatus() const { return construction_status_; }

protected:
    // Hooks of the widget classes.
    virtual void OnValidate() {}
    virtual void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) {
        (void)registry;
        (void)rect;
    }
    virtual void OnTimer() {}
    virtual void OnAttached() {}
    virtual void OnDetaching() {}
    virtual void OnDetached() {}
    virtual void OnDispose() {}
    virtual void OnFormatChanged() {}
    virtual void OnResize(int width, int height) {
        (void)width;
        (void)height;
    }
    virtual void OnShow(bool shown) { (void)shown; }
    virtual void OnMoved() {}

    bool HasFlag(std::uint32_t flag) const { return (flags_ & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }
    WidgetPainterRegistry* Registry() const { return registry_; }

    // Negative when construction failed; factories check it.
    int construction_status_ = 0;

private:

    // Every widget of the subtree: timers stopped, listeners dropped,
    // OnDispose.
    void PrepareForDeletion();
    // OnDetaching for the subtree, children first.
    void NotifyDetaching();
    // OnMoved for the subtree that tracks moves.
    void OnMove();
    // OnShow, repaint marks and one forced invalidation for the subtree.
    void ShowTree(bool shown);
    // The style guard for page widgets.
    bool StylingAllowed() const;

    PlatformRect rect_;
    int document_x_ = 0;
    int document_y_ = 0;
    int text_transform_ = 0;
    WidgetPainterRegistry* registry_;
    WidgetListener* listener_ = nullptr;
    WidgetColors colors_;
    DrawingDevice* device_ = nullptr;
    int device_tag_ = 0;
    std::uint32_t flags_ = kWidgetEnabled | kWidgetVisible | kWidgetNeedsRepaint;
    std::unique_ptr<UserAction> action_;
    WidgetContainer* container_ = nullptr;
    FormFieldObject* form_owner_ = nullptr;
    std::unique_ptr<TimerPort> timer_;
    int timer_interval_ = 0;
    std::int16_t insets_[4] = {};
    ListHead children_;
    Widget* parent_ = nullptr;
    int font_number_ = 0;
    int font_size_ = 0;
    bool italic_ = false;
    int font_weight_ = 4;
    int letter_spacing_ = 0;
    int text_align_ = kAlignLeft;
};

// The widget that holds the input router's focus, null when the focus is
// elsewhere.
Widget* GetFocusedWidgetObject();

// The queue of deleted widgets, from core start-up to shut-down; shut-down
// frees the widgets still queued. Without the queue Delete frees at once.
void WidgetModuleInit();
void WidgetModuleShutdown();

}  // namespace velka
