/*
 * Keeps the registered classes and live windows and brings messages to the window procedures.
 * Posted messages and input wait in two queues, while quit, paint and timer messages are made up
 * on demand by Retrieve, which GetMessage and PeekMessage share. The tables are guarded by mutex_,
 * which is released before a window procedure is called, because procedures call back in and may
 * destroy windows; records are therefore looked up again afterwards. When the queue runs dry,
 * OnIdle plays the configured menu commands, input and screenshot. The free functions at the end
 * reach the one current instance, set by the constructor and cleared by the destructor.
 */
#include "platform/host/window_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/host/clock.h"
#include "platform/host/file_system.h"
#include "platform/host/keyboard.h"
#include "platform/host/null_backend.h"
#include "platform/host/sdl_backend.h"
#include "platform/host/task_bar.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_records.h"

namespace host {

namespace {

// Atomic because worker threads may call the free functions too.
std::atomic<WindowSystem*> GlobalCurrentSystem{nullptr};

// A timer of the page due within this time still counts as work to come.
constexpr std::uint32_t kPageTimerHorizonMs = 100;

// Handles are running numbers dressed as pointers. They serve as keys of windows_ and are not
// followed.
std::uintptr_t HandleValue(WindowHandle window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// The pair 0, 0 means no filter; otherwise both ends are included.
bool IdInRange(unsigned id, unsigned first, unsigned last) {
    return (first == 0 && last == 0) || (id >= first && id <= last);
}

// The SDL backend shows the screen in a real window; the null backend is
// used headless and whenever no display can be opened.
std::unique_ptr<Backend> MakeBackend(const DeviceConfig& config, WindowSystem& system) {
    if (!config.headless) {
        if (std::unique_ptr<Backend> backend = SdlBackend::Create(system)) return backend;
        std::fprintf(stderr, "velka: no display could be opened; running without one\n");
    }
    return std::make_unique<NullBackend>();
}

}  // namespace

// The backend receives a reference to a system that is still being built. The first wait for the
// page is counted from here.
WindowSystem::WindowSystem(const DeviceConfig& config)
    : config_(config),
      framebuffer_(config.screen_width, config.screen_height),
      backend_(MakeBackend(config, *this)),
      screenshot_pending_(!config.screenshot.empty()),
      menu_commands_pending_(!config.menu_commands.empty()),
      screenshot_deadline_(TickCount() + config.page_wait_ms),
      keys_down_(256, false),
      key_state_(256, false) {
    if (!config_.root.empty()) {
        SetDeviceRoot(config_.root);
        // A root that cannot be made shows up as failing file calls.
        PrepareDeviceRoot(config_.root);
    }
    if (config_.exit_after_ms > 0) {
        exit_deadline_set_ = true;
        exit_deadline_ = TickCount() + config_.exit_after_ms;
    }
    // Published last, so that the free functions meet a finished object.
    GlobalCurrentSystem.store(this);
}

// Scans anew after each window, since DestroyWindow runs window procedures and erases records,
// which could invalidate an iterator kept across the call. An owned window has no parent and so
// counts as top-level here.
WindowSystem::~WindowSystem() {
    // Windows still alive get their WM_DESTROY, top-level windows first.
    for (;;) {
        WindowHandle top = nullptr;
        {
            std::lock_guard lock(mutex_);
            for (auto& [value, record] : windows_) {
                if (!record->parent && !record->destroying) {
                    top = record->handle;
                    break;
                }
            }
        }
        if (!top) break;
        DestroyWindow(top);
    }
    // Cleared only after the last window is gone, so that procedures handling kWmDestroy can still
    // use the free functions.
    GlobalCurrentSystem.store(nullptr);
}

WindowSystem* WindowSystem::Current() {
    return GlobalCurrentSystem.load();
}

// The caller must hold mutex_ and may use the result only while holding it. Records are held by
// pointer, so adding or erasing other windows does not move them.
WindowSystem::WindowRecord* WindowSystem::Find(WindowHandle window) {
    auto it = windows_.find(HandleValue(window));
    return it == windows_.end() ? nullptr : it->second.get();
}

// The first registration of a name wins; a second one is refused.
bool WindowSystem::RegisterClass(const WindowClass& window_class) {
    if (!window_class.name || !window_class.procedure) return false;
    std::lock_guard lock(mutex_);
    std::u16string name(window_class.name);
    if (classes_.count(name)) return false;
    auto record = std::make_unique<ClassRecord>();
    record->window_class = window_class;
    record->name = name;
    // The caller's string may not outlive the call, so the copy points to the record's own name,
    // which stays put because the record lives on the heap.
    record->window_class.name = record->name.c_str();
    classes_[name] = std::move(record);
    return true;
}

// Refused while a window of the class exists, as window records point straight at the class
// record.
bool WindowSystem::UnregisterClass(const char16_t* name) {
    if (!name) return false;
    std::lock_guard lock(mutex_);
    auto it = classes_.find(name);
    if (it == classes_.end()) return false;
    for (auto& [value, record] : windows_)
        if (record->window_class == it->second.get()) return false;
    classes_.erase(it);
    return true;
}

// The record is in windows_ before kWmCreate is sent, so the procedure can already use its handle.
// A null result means bad arguments, a refusal by the procedure, or a window that was destroyed
// while being created.
WindowHandle WindowSystem::CreateWindow(unsigned ex_style, const char16_t* class_name, const char16_t* title,
                                        unsigned style, int x, int y, int width, int height, WindowHandle parent,
                                        void* create_data) {
    WindowHandle handle;
    WindowProcedure procedure;
    CreateInfo info;
    {
        std::lock_guard lock(mutex_);
        if (!class_name) return nullptr;
        auto class_it = classes_.find(class_name);
        if (class_it == classes_.end()) return nullptr;
        if (parent && !Find(parent)) return nullptr;
        auto record = std::make_unique<WindowRecord>();
        handle = reinterpret_cast<WindowHandle>(next_handle_++);
        record->handle = handle;
        record->window_class = class_it->second.get();
        // Copied to a local as well, so that it can be called once the lock is gone.
        record->procedure = procedure = class_it->second->window_class.procedure;
        record->title = title ? title : u"";
        // A window that is not a child belongs to its parent window only as
        // its owner, and is placed on the screen.
        bool child = (style & kWsChild) != 0;
        record->parent = child ? parent : nullptr;
        record->owner = child ? nullptr : parent;
        record->z = ++top_z_;
        record->style = style;
        record->ex_style = ex_style;
        // Default placement fills the device screen.
        int left = x == kUseDefault ? 0 : x;
        int top = y == kUseDefault ? 0 : y;
        int w = width == kUseDefault ? config_.screen_width : width;
        int h = height == kUseDefault ? config_.screen_height : height;
        record->rect = {left, top, left + w, top + h};
        record->visible = (style & kWsVisible) != 0;
        // The text pointers lead into the record's title and the class's name. Moving the record
        // into the map moves only its owning pointer, so they remain good; the title pointer lasts
        // until the title is changed.
        info = {create_data, parent,       left, top, w, h, style, ex_style, record->title.c_str(),
                class_it->second->name.c_str()};
        windows_[HandleValue(handle)] = std::move(record);
    }
    // Runs without the lock. An answer of -1 rejects the window.
    if (procedure(handle, kWmCreate, 0, reinterpret_cast<LParam>(&info)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // Looked up again because the procedure may have destroyed the window during kWmCreate.
    WindowRecord* record = Find(handle);
    if (!record) return nullptr;
    // The first paint covers the whole client area. It is set only now, after the procedure has
    // handled kWmCreate.
    if (record->visible) record->update = Region(ClientRect(*record));
    return handle;
}

// Takes down a window and all that hangs on it. The window hears kWmDestroy first, then its
// children and owned windows go the same way by recursion, and its record is erased last, so the
// handle stays valid for their procedures.
void WindowSystem::DestroyTree(WindowHandle window) {
    WindowProcedure procedure;
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record || record->destroying) return;
        // What the window showed is painted again by the windows beneath.
        if (!record->parent && IsShown(*record)) ExposeScreenArea(Region(ScreenRect(*record)), window);
        // Set before the lock is released: a second call made from within kWmDestroy then returns
        // at once, and searches such as FindWindow pass the window over.
        record->destroying = true;
        record->visible = false;
        procedure = record->procedure;
    }
    procedure(window, kWmDestroy, 0, 0);
    // Children follow their parent, as the windows they are part of go
    // away, and so do the windows it owns (its menu bar, its popups).
    for (;;) {
        WindowHandle child = nullptr;
        {
            // Searches from the start each time, since the recursive call erases records and
            // procedures may create or destroy further windows.
            std::lock_guard lock(mutex_);
            for (auto& [value, record] : windows_)
                if ((record->parent == window || record->owner == window) && !record->destroying) {
                    child = record->handle;
                    break;
                }
        }
        if (!child) break;
        DestroyTree(child);
    }
    std::lock_guard lock(mutex_);
    // Done after the procedures have run, so timers they set while closing are removed as well.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [window](const TimerRecord& t) { return t.window == window; }),
                  timers_.end());
    // The loop above skips windows already being destroyed further up the call chain; those may
    // still name this one as owner.
    for (auto& [value, other] : windows_)
        if (other->owner == window) other->owner = nullptr;
    // Focus and foreground are dropped without telling any window, and no successor is chosen.
    if (focus_ == window) focus_ = nullptr;
    if (foreground_ == window) foreground_ = nullptr;
    // Queued messages for the handle stay behind; TakeFrom discards them when it comes across
    // them.
    windows_.erase(HandleValue(window));
}

// False for an unknown window and for one already on its way out, so a repeated call does no harm.
bool WindowSystem::DestroyWindow(WindowHandle window) {
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record || record->destroying) return false;
    }
    DestroyTree(window);
    // The caption the task bar showed may have gone with the window.
    if (!GetForegroundWindow()) InvalidateTaskBar();
    return true;
}

bool WindowSystem::IsWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    return Find(window) != nullptr;
}

// Looks at top-level windows only, hidden ones included. A null class name or title matches any.
WindowHandle WindowSystem::FindWindow(const char16_t* class_name, const char16_t* title) {
    std::lock_guard lock(mutex_);
    for (auto& [value, record] : windows_) {
        if (record->parent || record->destroying) continue;
        if (class_name && record->window_class->name != class_name) continue;
        if (title && record->title != title) continue;
        return record->handle;
    }
    return nullptr;
}

std::u16string WindowSystem::GetClassName(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->window_class->name : std::u16string();
}

// Null for an owned window; its owner comes from GetOwner.
WindowHandle WindowSystem::GetParent(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->parent : nullptr;
}

LParam WindowSystem::GetUserData(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->user_data : 0;
}

// Returns the old value, so 0 may also mean an unknown window.
LParam WindowSystem::SetUserData(WindowHandle window, LParam value) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return 0;
    LParam previous = record->user_data;
    record->user_data = value;
    return previous;
}

// The caller keeps the returned procedure to pass on what the new one does not handle. A null
// procedure is refused, since SendMessage calls the stored one without a test.
WindowProcedure WindowSystem::SetProcedure(WindowHandle window, WindowProcedure procedure) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record || !procedure) return nullptr;
    WindowProcedure previous = record->procedure;
    record->procedure = procedure;
    return previous;
}

// For a child the rectangle is in the parent's coordinates; GetScreenRect gives the place on the
// screen.
bool WindowSystem::GetWindowRect(WindowHandle window, Rect& rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    rect = record->rect;
    return true;
}

// The same name gets the same id for the life of the system.
unsigned WindowSystem::RegisterMessage(const char16_t* name) {
    if (!name || !*name) return 0;
    std::lock_guard lock(mutex_);
    auto it = registered_messages_.find(name);
    if (it != registered_messages_.end()) return it->second;
    // Ids follow the order of registration: the third name gets kFirstRegisteredMessage + 2.
    // Counting by size needs entries to stay in the map, since after a removal an id could be
    // given out twice.
    unsigned id = kFirstRegisteredMessage + static_cast<unsigned>(registered_messages_.size());
    if (id > kLastRegisteredMessage) return 0;
    registered_messages_[name] = id;
    return id;
}

// Calls the procedure directly on the calling thread, past the queues, and returns its answer. An
// unknown window gives 0, which a procedure may return too.
LResult WindowSystem::SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    WindowProcedure procedure;
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return 0;
        procedure = record->procedure;
    }
    return procedure(window, message, wparam, lparam);
}

// A null window is allowed; such a message is retrieved, but DispatchMessage hands it to nobody.
bool WindowSystem::PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    {
        std::lock_guard lock(mutex_);
        if (window && !Find(window)) return false;
        posted_.push_back({window, message, wparam, lparam, TickCount()});
    }
    // Ends a Wait in progress, so that GetMessage looks at the queue again.
    backend_->Wake();
    return true;
}

// Sets a flag instead of queueing, so posted messages and input already waiting are retrieved
// before the quit.
void WindowSystem::PostQuitMessage(int exit_code) {
    {
        std::lock_guard lock(mutex_);
        quit_pending_ = true;
        quit_code_ = exit_code;
    }
    backend_->Wake();
}

// Asks the first ordinary top-level window to close, which leaves the decision to its procedure.
// The task bar does not count.
void WindowSystem::RequestQuit() {
    WindowHandle first = nullptr;
    {
        std::lock_guard lock(mutex_);
        for (auto& [value, record] : windows_)
            if (!record->parent && !record->destroying && record->window_class->name != kTaskBarClass) {
                first = record->handle;
                break;
            }
    }
    // With no such window, or if it vanished after the lock was released, the quit is posted
    // directly.
    if (!first || !PostMessage(first, kWmClose, 0, 0)) PostQuitMessage(0);
}

bool WindowSystem::Matches(const Message& message, WindowHandle window, unsigned first, unsigned last) {
    return (!window || message.window == window) && IdInRange(message.id, first, last);
}

// Takes the oldest match. The caller holds mutex_. Messages of dead windows are erased even when
// remove is false.
bool WindowSystem::TakeFrom(std::deque<Message>& queue, Message& message, WindowHandle window, unsigned first,
                            unsigned last, bool remove) {
    for (auto it = queue.begin(); it != queue.end();) {
        // Messages for windows destroyed since they were queued are dropped.
        if (it->window && !Find(it->window)) {
            it = queue.erase(it);
            continue;
        }
        if (Matches(*it, window, first, last)) {
            message = *it;
            if (remove) queue.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

// The flag is cleared first, so the request is made once, even if a window declines to close.
void WindowSystem::CheckExitDeadline() {
    if (!exit_deadline_set_ || !TickReached(TickCount(), exit_deadline_)) return;
    exit_deadline_set_ = false;
    RequestQuit();
}

// The order of the blocks is the priority: posted messages, input, quit, paint, then timers. A
// window that keeps posting to itself therefore holds back its own painting and timers.
bool WindowSystem::Retrieve(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove) {
    std::lock_guard lock(mutex_);
    if (TakeFrom(posted_, message, window, first, last, remove)) return true;
    if (TakeFrom(input_, message, window, first, last, remove)) {
        // The key state changes when the program takes the message, not when the key is injected,
        // so IsKeyDown agrees with the messages handled so far.
        if (remove) NoteKeyState(message);
        return true;
    }
    // Withheld from callers that ask for one window's messages only.
    if (quit_pending_ && !window && IdInRange(kWmQuit, first, last)) {
        message = {nullptr, kWmQuit, static_cast<WParam>(quit_code_), 0, TickCount()};
        if (remove) quit_pending_ = false;
        return true;
    }
    if (IdInRange(kWmPaint, first, last)) {
        // Windows beneath first: what they paint is painted over by the
        // windows above them afterwards.
        for (WindowRecord* record : PaintOrder()) {
            // Nothing is removed here, whatever remove says: the message comes again until the
            // window's update area is empty.
            if (!record->update.IsEmpty() && (!window || record->handle == window)) {
                message = {record->handle, kWmPaint, 0, 0, TickCount()};
                return true;
            }
        }
    }
    if (IdInRange(kWmTimer, first, last)) {
        std::uint32_t now = TickCount();
        TimerRecord* earliest = nullptr;
        for (TimerRecord& timer : timers_) {
            if (window && timer.window != window) continue;
            if (!TickReached(now, timer.due)) continue;
            // The signed difference survives the wrap of the tick counter: a due time of
            // 0xFFFFFFF0 against 0x10 gives -32 and so counts as earlier.
            if (!earliest || static_cast<std::int32_t>(timer.due - earliest->due) < 0) earliest = &timer;
        }
        if (earliest) {
            message = {earliest->window, kWmTimer, earliest->id, 0, now};
            // Counted from now, so missed rounds do not pile up: a 100 ms timer due at 1000 but
            // taken at 1250 fires once and is next due at 1350.
            if (remove) earliest->due = now + earliest->interval;
            return true;
        }
    }
    return false;
}

// The time until the nearest deadline: at tick 500, with timers due at 650 and 900, it is 150.
// Something overdue gives 0, and with nothing to come it stays kWaitForever.
std::uint32_t WindowSystem::WaitTimeout() {
    std::lock_guard lock(mutex_);
    std::uint32_t now = TickCount();
    std::uint32_t timeout = kWaitForever;
    auto consider = [&](std::uint32_t due) {
        std::uint32_t wait = TickReached(now, due) ? 0 : due - now;
        timeout = std::min(timeout, wait);
    };
    for (const TimerRecord& timer : timers_) consider(timer.due);
    if (exit_deadline_set_) consider(exit_deadline_);
    // Without this, a program with no timers could sleep past the moment at which OnIdle must act.
    if (HasScriptedWork()) consider(screenshot_deadline_);
    return timeout;
}

// Blocks until there is a message and returns false for kWmQuit, which ends the caller's loop. It
// polls the backend without asking for the thread, so it belongs on the main thread.
bool WindowSystem::GetMessage(Message& message) {
    for (;;) {
        backend_->Poll();
        CheckExitDeadline();
        // A page whose scripts never leave the queue empty (one that never
        // ends) still gets its commands, keys and screenshot at the longest
        // wait.
        if (IsWaitOver()) OnIdle();
        if (Retrieve(message, nullptr, 0, 0, true)) return message.id != kWmQuit;
        OnIdle();
        // Tried again before sleeping, because OnIdle may just have posted commands, input or a
        // close request.
        if (Retrieve(message, nullptr, 0, 0, true)) return message.id != kWmQuit;
        backend_->Wait(WaitTimeout());
    }
}

// True while a screenshot, menu commands or input steps are outstanding; input_given_ counts the
// steps already played.
bool WindowSystem::HasScriptedWork() const {
    return screenshot_pending_ || menu_commands_pending_ || input_given_ < config_.input.size();
}

// False while any shown window has something to paint, so that a screenshot does not catch a
// half-drawn screen.
bool WindowSystem::IsWaitOver() {
    if (!HasScriptedWork() || !TickReached(TickCount(), screenshot_deadline_)) return false;
    // What waits to be painted is painted first.
    std::lock_guard lock(mutex_);
    for (WindowRecord* record : PaintOrder())
        if (!record->update.IsEmpty()) return false;
    return true;
}

void WindowSystem::OnIdle() {
    // Nothing waits in the queue here: no post, input or paint, and no timer
    // is due. Once the program above says its page is done too (or the
    // longest wait is over), the configured menu commands are chosen and
    // the page is waited for again, then each configured key is pressed,
    // the page waited for after each, then the screen is written out and
    // the application asked to quit.
    if (!HasScriptedWork()) return;
    // Either is enough: the longest wait has passed, or the page reports itself done.
    if (!TickReached(TickCount(), screenshot_deadline_) && !IsPageDone()) return;
    // One stage per call. Each returns to the message loop so that its effects are handled before
    // the next stage is considered.
    if (menu_commands_pending_) {
        ChooseMenuCommands();
        return;
    }
    if (input_given_ < config_.input.size()) {
        GiveNextInput();
        return;
    }
    // Without a configured screenshot the application simply goes on running after the last step.
    if (!screenshot_pending_) return;
    // Cleared ahead of the work, so that later idle rounds neither write again nor ask to quit
    // again.
    screenshot_pending_ = false;
    backend_->WriteScreenshot(framebuffer_, config_.screenshot);
    RequestQuit();
}

// The commands are posted, not sent, so they run when the message loop takes them. They count as
// done even if no window is in the foreground, and there is no second attempt.
void WindowSystem::ChooseMenuCommands() {
    menu_commands_pending_ = false;
    WindowHandle window = GetForegroundWindow();
    if (!window) {
        std::fprintf(stderr, "velka: no window to choose the menu commands in\n");
        return;
    }
    for (unsigned command : config_.menu_commands) PostMessage(window, kWmCommand, command, 0);
    // The page the commands change gets a longest wait of its own.
    screenshot_deadline_ = TickCount() + config_.page_wait_ms;
}

// Skips the checks OnIdle makes, so the caller decides when the moment has come. The result tells
// whether there was anything to do.
bool WindowSystem::ChooseMenuCommandsInDialog() {
    if (!menu_commands_pending_) return false;
    ChooseMenuCommands();
    return true;
}

bool WindowSystem::GiveInputInDialog() {
    if (input_given_ >= config_.input.size()) return false;
    GiveNextInput();
    return true;
}

// Modifiers go down before the key and come up after it, so the key's messages are made while they
// are held. A 0 in the list marks a modifier that is not wanted.
void WindowSystem::InjectKeyPress(const KeyPress& press) {
    const unsigned modifiers[] = {press.shift ? kVkShift : 0, press.control ? kVkControl : 0, press.alt ? kVkMenu : 0};
    for (unsigned modifier : modifiers)
        if (modifier) InjectKey(modifier, true);
    InjectKey(press.virtual_key, true);
    InjectKey(press.virtual_key, false);
    for (unsigned modifier : modifiers)
        if (modifier) InjectKey(modifier, false);
}

void WindowSystem::GiveNextInput() {
    // The step counts as given before it is played, so it is not repeated.
    const ScriptedInput& step = config_.input[input_given_++];
    if (step.click) {
        // As a pointer does it: over the point, then pressed and released.
        for (unsigned message : {kWmMouseMove, kWmLButtonDown, kWmLButtonUp}) InjectMouse(message, step.x, step.y);
    } else {
        InjectKeyPress(step.key);
    }
    // What the step changes gets a longest wait of its own.
    screenshot_deadline_ = TickCount() + config_.page_wait_ms;
}

// Only the pointer is kept, so the check must live until it is replaced or set to null.
void WindowSystem::SetPageDoneCheck(PageDoneCheck* check) {
    page_done_check_ = check;
}

// With no check set, an idle queue alone counts as done.
bool WindowSystem::IsPageDone() {
    return !page_done_check_ || page_done_check_->IsPageDone(kPageTimerHorizonMs);
}

// Does not wait and does not run OnIdle, so a loop built only on this call does not advance the
// configured steps.
bool WindowSystem::PeekMessage(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove) {
    // A worker thread that posts core messages peeks too; the backend's
    // events (SDL's among them) may only be taken on the main thread.
    if (std::this_thread::get_id() == main_thread_) {
        backend_->Poll();
        CheckExitDeadline();
    }
    return Retrieve(message, window, first, last, remove);
}

LResult WindowSystem::DispatchMessage(const Message& message) {
    if (!message.window) return 0;
    return SendMessage(message.window, message.id, message.wparam, message.lparam);
}

bool WindowSystem::TranslateMessage(const Message& message) {
    if (message.id != kWmKeyDown && message.id != kWmSysKeyDown) return false;
    // 0x11 is Control and 0x12 is Alt. Control together with Alt does not count as Control, as
    // many keyboard layouts type characters with that pair.
    bool control = IsKeyDown(0x11) && !IsKeyDown(0x12);
    char16_t character = KeyToCharacter(static_cast<unsigned>(message.wparam & 0xFFFF), IsKeyDown(0x10), control);
    if (!character) return false;
    // A backend that delivers text itself would otherwise have printable characters entered twice.
    // Control characters, those below 0x20, and keys held with Control are still translated here.
    if (backend_->DeliversText() && !control && character >= 0x20) return false;
    std::lock_guard lock(mutex_);
    unsigned id = message.id == kWmKeyDown ? kWmChar : kWmSysChar;
    // Put at the front, so the character is retrieved right after its key message and ahead of
    // anything posted earlier.
    posted_.push_front({message.window, id, character, message.lparam, TickCount()});
    return true;
}

// Looks without taking. A pending quit, a paint or a due timer counts as work too.
bool WindowSystem::IsIdle() {
    Message message;
    return !Retrieve(message, nullptr, 0, 0, false);
}

// Setting an existing timer again restarts it with the new interval instead of adding a second.
// The id 0 is refused because 0 is the result for failure.
unsigned WindowSystem::SetTimer(WindowHandle window, unsigned id, std::uint32_t interval_ms) {
    std::lock_guard lock(mutex_);
    if (!Find(window) || id == 0) return 0;
    std::uint32_t due = TickCount() + interval_ms;
    for (TimerRecord& timer : timers_) {
        if (timer.window == window && timer.id == id) {
            timer.interval = interval_ms;
            timer.due = due;
            return id;
        }
    }
    timers_.push_back({window, id, interval_ms, due});
    return id;
}

// Timer messages are not queued, so once the record is gone none is left waiting.
bool WindowSystem::KillTimer(WindowHandle window, unsigned id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const TimerRecord& t) { return t.window == window && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

// The new focus is stored before either window is told, so GetFocus called from their procedures
// already names it. Setting the same window again sends nothing.
WindowHandle WindowSystem::SetFocus(WindowHandle window) {
    WindowHandle previous;
    {
        std::lock_guard lock(mutex_);
        if (window && !Find(window)) return nullptr;
        previous = focus_;
        if (previous == window) return previous;
        focus_ = window;
    }
    if (previous) SendMessage(previous, kWmKillFocus, reinterpret_cast<WParam>(window), 0);
    if (window) SendMessage(window, kWmSetFocus, reinterpret_cast<WParam>(previous), 0);
    return previous;
}

WindowHandle WindowSystem::GetFocus() {
    std::lock_guard lock(mutex_);
    return focus_;
}

// The window must exist. The loser hears kWmActivate before the winner, both after foreground_ has
// changed; if the window is already in front, nothing is sent.
bool WindowSystem::SetForegroundWindow(WindowHandle window) {
    WindowHandle previous;
    {
        std::lock_guard lock(mutex_);
        if (!Find(window)) return false;
        previous = foreground_;
        if (previous == window) return true;
        foreground_ = window;
    }
    InvalidateTaskBar();
    if (previous) SendMessage(previous, kWmActivate, kWaInactive, reinterpret_cast<LParam>(window));
    SendMessage(window, kWmActivate, kWaActive, reinterpret_cast<LParam>(previous));
    return true;
}

WindowHandle WindowSystem::GetForegroundWindow() {
    std::lock_guard lock(mutex_);
    return foreground_;
}

// The target is fixed when the input arrives: a later change of focus does not redirect what is
// already queued. Without focus or foreground the message carries a null window.
void WindowSystem::PostInput(unsigned message, WParam wparam, LParam lparam) {
    {
        std::lock_guard lock(mutex_);
        WindowHandle target = focus_ ? focus_ : foreground_;
        input_.push_back({target, message, wparam, lparam, TickCount()});
    }
    backend_->Wake();
}

// keys_down_ follows the keys at once, while key_state_ follows the messages taken.
void WindowSystem::InjectKey(unsigned virtual_key, bool down) {
    virtual_key &= 0xFF;
    bool was_down;
    bool alt;
    {
        std::lock_guard lock(mutex_);
        was_down = keys_down_[virtual_key];
        keys_down_[virtual_key] = down;
        // Read after the update above, so pressing Alt itself makes a kWmSysKeyDown, while its
        // release makes a plain kWmKeyUp.
        alt = keys_down_[0x12];
    }
    // lParam: repeat count 1, bit 30 the previous key state, bit 31 set for a
    // key going up.
    LParam flags = 1 | (was_down ? (1L << 30) : 0) | (down ? 0 : (1L << 31));
    unsigned message = down ? (alt ? kWmSysKeyDown : kWmKeyDown) : (alt ? kWmSysKeyUp : kWmKeyUp);
    PostInput(message, virtual_key, flags);
}

void WindowSystem::InjectChar(char16_t character) {
    PostInput(kWmChar, character, 1);
}

// The paint order read backwards meets the highest window first, and children before their parent.
// The right and bottom edges lie outside. A disabled window swallows the point: the search does
// not go on to what lies beneath. The caller holds mutex_.
WindowHandle WindowSystem::WindowAtPoint(Point point) {
    std::vector<WindowRecord*> order = PaintOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Rect visible = VisibleScreenRect(**it);
        if (point.x >= visible.left && point.x < visible.right && point.y >= visible.top && point.y < visible.bottom)
            return (*it)->enabled ? (*it)->handle : nullptr;
    }
    return nullptr;
}

void WindowSystem::InjectMouse(unsigned message, int x, int y) {
    {
        std::lock_guard lock(mutex_);
        // A press holds the pointer for its window until the release.
        WindowHandle target = Find(pointer_capture_) ? pointer_capture_ : WindowAtPoint({x, y});
        if (message == kWmLButtonDown) pointer_capture_ = target;
        // The target was chosen above, so the release still reaches the window that was pressed.
        if (message == kWmLButtonUp) pointer_capture_ = nullptr;
        // Over no window, or over a disabled one, the event is dropped.
        if (WindowRecord* record = Find(target)) {
            const Rect screen = ScreenRect(*record);
            x -= screen.left;
            y -= screen.top;
            // The coordinates are relative to the target and can be negative while it holds the
            // pointer: (15, 90) for a window at (10, 100) becomes (5, -10), packed as 0xFFF60005
            // in the low 32 bits.
            input_.push_back({target, message, 0, static_cast<LParam>((y & 0xFFFF) << 16 | (x & 0xFFFF)), TickCount()});
        }
    }
    backend_->Wake();
}

// Messages other than key presses and releases leave the state alone. Retrieve calls this with
// mutex_ held.
void WindowSystem::NoteKeyState(const Message& message) {
    bool down = message.id == kWmKeyDown || message.id == kWmSysKeyDown;
    if (!down && message.id != kWmKeyUp && message.id != kWmSysKeyUp) return;
    key_state_[message.wparam & 0xFF] = down;
}

bool WindowSystem::IsKeyDown(unsigned virtual_key) {
    std::lock_guard lock(mutex_);
    return virtual_key < key_state_.size() && key_state_[virtual_key];
}

// The free functions forward to the current window system.

bool RegisterWindowClass(const WindowClass& window_class) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->RegisterClass(window_class);
}

bool UnregisterWindowClass(const char16_t* name) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->UnregisterClass(name);
}

// Null without a system, the same answer as for a window that could not be made.
WindowHandle CreateWindow(unsigned ex_style, const char16_t* class_name, const char16_t* title, unsigned style, int x,
                          int y, int width, int height, WindowHandle parent, void* create_data) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->CreateWindow(ex_style, class_name, title, style, x, y, width, height, parent, create_data)
                  : nullptr;
}

bool DestroyWindow(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->DestroyWindow(window);
}

bool IsWindow(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->IsWindow(window);
}

WindowHandle FindWindow(const char16_t* class_name, const char16_t* title) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->FindWindow(class_name, title) : nullptr;
}

std::u16string GetClassName(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->GetClassName(window) : std::u16string();
}

LParam GetWindowUserData(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->GetUserData(window) : 0;
}

LParam SetWindowUserData(WindowHandle window, LParam value) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->SetUserData(window, value) : 0;
}

unsigned RegisterWindowMessage(const char16_t* name) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->RegisterMessage(name) : 0;
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->SendMessage(window, message, wparam, lparam) : 0;
}

// False both without a system and for a window that is gone.
bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->PostMessage(window, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
    if (WindowSystem* system = WindowSystem::Current()) system->PostQuitMessage(exit_code);
}

bool GetMessage(Message& message) {
    WindowSystem* system = WindowSystem::Current();
    if (!system) {
        // Without a system the caller gets a quit message with exit code 0, so its message loop
        // ends instead of spinning.
        message = {nullptr, kWmQuit, 0, 0, 0};
        return false;
    }
    return system->GetMessage(message);
}

bool PeekMessage(Message& message, WindowHandle window, unsigned first, unsigned last, bool remove) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->PeekMessage(message, window, first, last, remove);
}

LResult DispatchMessage(const Message& message) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->DispatchMessage(message) : 0;
}

bool TranslateMessage(const Message& message) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->TranslateMessage(message);
}

unsigned SetTimer(WindowHandle window, unsigned id, std::uint32_t interval_ms) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->SetTimer(window, id, interval_ms) : 0;
}

bool KillTimer(WindowHandle window, unsigned id) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->KillTimer(window, id);
}

bool SetForegroundWindow(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->SetForegroundWindow(window);
}

WindowHandle SetFocus(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->SetFocus(window) : nullptr;
}

WindowHandle GetFocus() {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->GetFocus() : nullptr;
}

bool IsKeyDown(unsigned virtual_key) {
    WindowSystem* system = WindowSystem::Current();
    return system && system->IsKeyDown(virtual_key);
}

// What a window procedure falls back on for messages it does not handle. Closing destroys the
// window but does not post a quit; the program's own procedure has to do that.
LResult DefWindowProc(WindowHandle window, unsigned message, WParam, LParam) {
    WindowSystem* system = WindowSystem::Current();
    if (!system) return 0;
    switch (message) {
        case kWmClose:
            system->DestroyWindow(window);
            return 0;
        case kWmPaint: {
            Region update;
            // Retrieve repeats kWmPaint as long as the window's update area is not empty, so even
            // a window that draws nothing goes through BeginPaint. The region handed back is not
            // used.
            system->BeginPaint(window, update);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace host
