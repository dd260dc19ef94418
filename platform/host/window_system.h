#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/backend.h"
#include "platform/host/device_config.h"
#include "platform/host/framebuffer.h"
#include "platform/host/host_types.h"
#include "platform/host/page_done_check.h"
#include "platform/host/region.h"

namespace host {

// The in-process window system of the emulated device: window classes,
// windows with procedures and a user-data word, one message queue for the
// main thread, paint requests and timers.
//
// Delivery order of GetMessage and PeekMessage: posted messages (in posting
// order), then input, then the quit message, then WM_PAINT for windows with a
// pending update region, then WM_TIMER for a due timer. Paint and timer
// messages are made when nothing else waits, so they never delay posts or
// input; each timer has at most one tick pending.
//
// Threads: posting (PostMessage, PostQuitMessage, RequestQuit) is safe from
// any thread, and so is peeking, which off the main thread only looks at
// what is queued: input is taken from the backend on the main thread only.
// Everything else, sending included, belongs to the main thread, the one
// that made the window system and runs the message loop. No lock is held while a window
// procedure runs, so procedures may send, post, create windows and run
// nested loops.
class WindowSystem {
public:
    // Creates the window system and makes it the current one; at most one
    // exists at a time.
    explicit WindowSystem(const DeviceConfig& config);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    static WindowSystem* Current();

    // The records behind windows, classes and timers (the implementation's
    // own).
    struct ClassRecord;
    struct WindowRecord;
    struct TimerRecord;
    const DeviceConfig& Config() const { return config_; }
    Framebuffer& GetFramebuffer() { return framebuffer_; }

    bool RegisterClass(const WindowClass& window_class);
    bool UnregisterClass(const char16_t* name);

    WindowHandle CreateWindow(unsigned ex_style, const char16_t* class_name, const char16_t* title, unsigned style,
                              int x, int y, int width, int height, WindowHandle parent, void* create_data);
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window);
    WindowHandle FindWindow(const char16_t* class_name, const char16_t* title);
    std::u16string GetClassName(WindowHandle window);
    // The parent of a child window; null for the others.
    WindowHandle GetParent(WindowHandle window);
    // The owner of a window that is not a child; null for none.
    WindowHandle GetOwner(WindowHandle window);
    // Makes the window a child of the parent (or, for null, a window on the
    // screen) keeping its rectangle's numbers; answers the old parent.
    WindowHandle SetParent(WindowHandle window, WindowHandle parent);
    // The first window of the class owned by the owner, or null.
    WindowHandle FindOwnedWindow(WindowHandle owner, const char16_t* class_name);
    // The child windows, the topmost first.
    std::vector<WindowHandle> GetChildren(WindowHandle window);
    // A control's id in its dialog (0 for none).
    int GetWindowId(WindowHandle window);
    void SetWindowId(WindowHandle window, int id);
    LParam GetUserData(WindowHandle window);
    LParam SetUserData(WindowHandle window, LParam value);
    WindowProcedure SetProcedure(WindowHandle window, WindowProcedure procedure);
    // The window's rectangle: in its parent's client coordinates for a
    // child, on the screen for the others.
    bool GetWindowRect(WindowHandle window, Rect& rect);
    // The rectangle on the screen.
    bool GetScreenRect(WindowHandle window, Rect& rect);
    // The screen less the task bar at its top and the menu bar at its
    // bottom: where application windows go.
    Rect GetWorkArea() const;
    // 0, 0, width, height: windows have no frame of their own.
    bool GetClientRect(WindowHandle window, Rect& rect);
    bool ClientToScreen(WindowHandle window, Point& point);
    bool ScreenToClient(WindowHandle window, Point& point);
    // Moves, sizes, stacks, shows or hides (kSwp... flags). insert_after is a
    // sibling to go below, or kHwndTop, kHwndBottom, kHwndTopmost or
    // kHwndNoTopmost.
    bool SetWindowPos(WindowHandle window, WindowHandle insert_after, int x, int y, int width, int height,
                      unsigned flags);
    unsigned GetStyle(WindowHandle window);
    void SetStyle(WindowHandle window, unsigned style);
    unsigned GetExStyle(WindowHandle window);
    std::u16string GetWindowText(WindowHandle window);
    bool SetWindowText(WindowHandle window, const char16_t* text);
    // A disabled window takes no input. Answers whether it was disabled.
    bool EnableWindow(WindowHandle window, bool enable);
    bool IsWindowEnabled(WindowHandle window);

    unsigned RegisterMessage(const char16_t* name);

    LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
    bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
    void PostQuitMessage(int exit_code);
    // A quit request of the user or the device: closes the application's
    // first top-level window, or posts the quit message when there is none.
    void RequestQuit();

    // Waits for the next message; false when it is the quit message.
    bool GetMessage(Message& message);
    // Filters: window null matches every window; first and last 0 match every
    // id. Answers whether a message was found; removes it when asked.
    bool PeekMessage(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove);
    LResult DispatchMessage(const Message& message);
    // Turns a key-down into a character message that comes next. When the
    // backend delivers typed text itself, only control keys and control
    // combinations are turned into characters here.
    bool TranslateMessage(const Message& message);
    // True when no posted message, input, quit, paint or due timer waits.
    bool IsIdle();

    // Timers: periodic per (window, id); setting an existing pair restarts it.
    unsigned SetTimer(WindowHandle window, unsigned id, std::uint32_t interval_ms);
    bool KillTimer(WindowHandle window, unsigned id);

    // Painting. Each window has an update region in client coordinates;
    // invalidations join it, and WM_PAINT comes for it once nothing else
    // waits, windows beneath before the windows above them.
    bool InvalidateRect(WindowHandle window, const Rect* rect);
    bool InvalidateRegion(WindowHandle window, const Region& region);
    bool ValidateRect(WindowHandle window, const Rect* rect);
    // The bounding rectangle of the update region; false when there is none.
    bool GetUpdateRect(WindowHandle window, Rect& rect);
    // Takes the update region, cut to what can be seen of the window, and
    // clears it. What the window paints there is painted over afterwards by
    // the windows above it, which are invalidated where they overlap it.
    bool BeginPaint(WindowHandle window, Region& update);
    // Invalidates (kRdwInvalidate) the rectangle or the whole window, with
    // kRdwAllChildren its descendants too, and with kRdwUpdateNow paints
    // at once.
    bool RedrawWindow(WindowHandle window, const Rect* rect, unsigned flags);
    // Paints the window now when its update region is not empty.
    bool UpdateWindow(WindowHandle window);
    // Moves the pixels of the rectangle (the whole client area for null) by
    // dx, dy, and with it the pending update region there; with
    // kSwInvalidate the uncovered area is invalidated, with
    // kSwScrollChildren the child windows move along. Answers whether
    // anything moved.
    bool ScrollWindowEx(WindowHandle window, int dx, int dy, const Rect* rect, unsigned flags);
    bool ShowWindow(WindowHandle window, bool visible);
    // Whether the window and each of its parents are shown.
    bool IsWindowVisible(WindowHandle window);

    WindowHandle SetFocus(WindowHandle window);
    WindowHandle GetFocus();
    bool SetForegroundWindow(WindowHandle window);
    WindowHandle GetForegroundWindow();

    // Input as a backend or a test feeds it. Key events go to the focus
    // window; a key-down while the key is already down is an auto-repeat.
    void InjectKey(unsigned virtual_key, bool down);
    // The key pressed and released with its modifiers held around it.
    void InjectKeyPress(const KeyPress& press);
    void InjectChar(char16_t character);
    // A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP) at a
    // screen point: it goes to the topmost shown window there (none when
    // that window is disabled), in that window's client coordinates; from a
    // press to its release every message goes to the pressed window.
    void InjectMouse(unsigned message, int x, int y);

    // Whether the key was down when the input message last taken from the
    // queue was made, so that a key's modifiers are the ones pressed with it
    // however late its message is handled.
    bool IsKeyDown(unsigned virtual_key);

    // Input-method composition as a backend or a test feeds it, for the
    // focus window: the text being composed with its cursor (an empty text
    // ends the composition unfinished), and the finished text. Outside a
    // composition finished text arrives as characters.
    void InjectComposition(const std::u16string& text, int cursor);
    void InjectCompositionResult(const std::u16string& text);
    // What the focus window reads while handling WM_IME_COMPOSITION:
    // kGcsCompStr or kGcsResultStr.
    std::u16string GetCompositionString(unsigned which);
    int GetCompositionCursor();
    // One attribute byte per composed character (all of one clause here).
    std::vector<std::uint8_t> GetCompositionAttributes();
    bool IsComposing();
    // Finishes the running composition: its text arrives as the result.
    void CompleteComposition();
    // Whether the input method takes keys (opened) or lets them through.
    void SetImeOpen(bool open);
    bool IsImeOpen();

    // The program's answer to whether its page is done (null for none);
    // the screenshot and the menu commands wait for it.
    void SetPageDoneCheck(PageDoneCheck* check);
    // Whether the program says its page is done and none of its timers is
    // due soon; without a check, always.
    [[nodiscard]] bool IsPageDone();
    // A modal dialog that waits without a display takes the configured menu
    // commands still to be chosen (its page cannot be done while it waits):
    // true when they were posted to it.
    bool ChooseMenuCommandsInDialog();
    // The same dialog with the keyboard in a text field takes the next
    // configured input step instead (typing a password, then ENTER): true
    // when one was given.
    bool GiveInputInDialog();

    // A modal message box shown by the backend; the button pressed.
    int ShowMessageBox(const MessageBoxRequest& request) { return backend_->ShowMessageBox(request); }

private:
    WindowRecord* Find(WindowHandle window);
    bool Matches(const Message& message, WindowHandle window, unsigned first, unsigned last);
    bool TakeFrom(std::deque<Message>& queue, Message& message, WindowHandle window, unsigned first,
                  unsigned last, bool remove);
    bool Retrieve(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove);
    std::uint32_t WaitTimeout();
    void CheckExitDeadline();
    // A screenshot, menu command or input step from the start-up options waits.
    [[nodiscard]] bool HasScriptedWork() const;
    // A screenshot, menu command or input step waits and its longest wait is
    // over.
    bool IsWaitOver();
    void OnIdle();
    // Posts the configured menu commands to the foreground window.
    void ChooseMenuCommands();
    // Gives the next configured input step: a key (with its modifiers) to
    // the focus window, or a click to the window under its point.
    void GiveNextInput();
    void DestroyTree(WindowHandle window);
    // Repaints the task bar, if there is one, after the foreground window
    // or a caption changed.
    void InvalidateTaskBar();
    void PostInput(unsigned message, WParam wparam, LParam lparam);
    // Placement and painting helpers; the lock is held.
    bool IsShown(const WindowRecord& record);
    Rect ScreenRect(const WindowRecord& record);
    // The part of the screen where the window can show anything: inside the
    // screen and inside each parent.
    Rect VisibleScreenRect(const WindowRecord& record);
    // Shown windows, beneath first: top-level windows by stacking (topmost
    // ones above), each followed by its children in the same order.
    std::vector<WindowRecord*> PaintOrder();
    // Invalidates every shown window, but the subtree of skip, where it
    // covers the screen area; what no window covers is cleared.
    void ExposeScreenArea(const Region& area, WindowHandle skip);
    // Invalidates the windows after `after` in paint order where they
    // overlap the screen area.
    void InvalidateAbove(const WindowRecord& after, const Region& area, bool include_descendants);
    bool IsDescendant(const WindowRecord& record, WindowHandle ancestor);
    // The topmost shown window whose visible part holds the screen point;
    // null when none, or when that window is disabled.
    WindowHandle WindowAtPoint(Point point);
    void AddUpdate(WindowRecord& record, const Region& client_area);
    void MovePixels(const Rect& screen_area, int dx, int dy);
    void NoteKeyState(const Message& message);

    DeviceConfig config_;
    std::thread::id main_thread_ = std::this_thread::get_id();
    Framebuffer framebuffer_;
    std::unique_ptr<Backend> backend_;
    bool screenshot_pending_ = false;
    // The configured menu commands are still to be chosen.
    bool menu_commands_pending_ = false;
    // The configured input steps given so far.
    std::size_t input_given_ = 0;
    // The menu commands are chosen, or the screen written, at this tick at
    // the latest.
    std::uint32_t screenshot_deadline_ = 0;
    PageDoneCheck* page_done_check_ = nullptr;
    std::recursive_mutex mutex_;
    std::map<std::u16string, std::unique_ptr<ClassRecord>> classes_;
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows_;  // in creation order
    std::uintptr_t next_handle_ = 1;
    std::deque<Message> posted_;
    std::deque<Message> input_;
    bool quit_pending_ = false;
    int quit_code_ = 0;
    std::vector<TimerRecord> timers_;
    std::map<std::u16string, unsigned> registered_messages_;
    WindowHandle focus_ = nullptr;
    WindowHandle foreground_ = nullptr;
    WindowHandle pointer_capture_ = nullptr;
    bool composing_ = false;
    std::u16string composition_;
    int composition_cursor_ = 0;
    std::u16string composition_result_;
    bool ime_open_ = true;
    long long top_z_ = 0;
    long long bottom_z_ = 0;
    std::vector<bool> keys_down_;  // as injected: tells auto-repeats
    std::vector<bool> key_state_;  // as taken from the queue
    bool exit_deadline_set_ = false;
    std::uint32_t exit_deadline_ = 0;
};

// The same calls on the current window system, as the platform code uses
// them. Without a current window system they fail (false, null or 0).
bool RegisterWindowClass(const WindowClass& window_class);
bool UnregisterWindowClass(const char16_t* name);
WindowHandle CreateWindow(unsigned ex_style, const char16_t* class_name, const char16_t* title, unsigned style, int x,
                          int y, int width, int height, WindowHandle parent, void* create_data);
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
WindowHandle FindWindow(const char16_t* class_name, const char16_t* title);
std::u16string GetClassName(WindowHandle window);
LParam GetWindowUserData(WindowHandle window);
LParam SetWindowUserData(WindowHandle window, LParam value);
unsigned RegisterWindowMessage(const char16_t* name);
LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
void PostQuitMessage(int exit_code);
bool GetMessage(Message& message);
bool PeekMessage(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove);
LResult DispatchMessage(const Message& message);
bool TranslateMessage(const Message& message);
unsigned SetTimer(WindowHandle window, unsigned id, std::uint32_t interval_ms);
bool KillTimer(WindowHandle window, unsigned id);
bool SetForegroundWindow(WindowHandle window);
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
bool IsKeyDown(unsigned virtual_key);
LResult DefWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// The current window system, for code that runs only while there is one.
inline WindowSystem& System() { return *WindowSystem::Current(); }

}  // namespace host
