// The methods of the window object: timers, dialogs, getComputedStyle,
// scrolling, and those that do nothing here.

#include "dom/window/window_methods.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/element/dom_element.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/event_types.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/timeout_thread.h"
#include "dom/style/dom_css_style_declaration.h"
#include "dom/companions/dom_location.h"
#include "dom/home_page.h"
#include "dom/scheduler/thread_actions.h"
#include "dom/window/dom_window.h"
#include "dom/window/view_scrolling.h"
#include "dom/window/window_document_replacement.h"
#include "dom/window/window_open.h"
#include "dom/window/window_ui_request.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "platform/windows/window_listeners.h"

namespace velka {

namespace {

// The shortest repeat, and the shortest delay of a timeout set by a
// timeout, in milliseconds; a negative delay counts as a second.
constexpr uint32_t kShortestTimerMs = 10;
constexpr double kNegativeDelayMs = 1000;
// The longest delay a timer keeps (about 24 days).
constexpr double kLongestDelayMs = 2147483647.0;
// The coordinates and sizes a script gives are held to the range of int.
constexpr double kLargestCoordinate = 2147483647.0;
// The middle mouse button in the scripts' numbering.
constexpr int32_t kMiddleButton = 1;

// The numbers stored in the rows of kWindowMethods, which come back as the method argument of
// CallWindowMethod and select the case there.
enum WindowMethod : int32_t {
    kSetTimeout = 0,
    kSetInterval = 1,
    kClearTimeout = 2,
    kAlert = 3,
    kConfirm = 4,
    kPrompt = 5,
    kGetComputedStyle = 6,
    kScrollTo = 7,
    kScrollBy = 8,
    kFocus = 9,
    kBlur = 10,
    kNothing = 11,
    kClose = 12,
    kNavigate = 13,
    kHome = 14,
    kOpen = 15,
    kMoveTo = 16,
    kMoveBy = 17,
    kResizeTo = 18,
    kResizeBy = 19,
    kStop = 20,
    kSetDocument = 21,
};

// Checks the type before the cast, since a script can call a window method on some other object;
// null then.
DomWindow* WindowOf(DomObject* self) {
    return DomIsOfType(self, kDomWindow) ? static_cast<DomWindow*>(self) : nullptr;
}

// Whether the thread or one it came from is a timeout.
bool ComesFromTimeout(const ScriptThread* thread) {
    for (; thread; thread = thread->GetOriginThread()) {
        if (thread->GetType() == ScriptThreadType::kTimeout) return true;
    }
    return false;
}

// Makes a TimeoutThread from a source text or a callable object and gives it to the window's
// scheduler. Source text is compiled during the call, so a syntax error is reported at once and no
// timer is made. The result stays undefined on the early exits; otherwise it is the timer's
// number, or 0 when the thread was not queued.
unsigned SetTimer(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime, bool repeat) {
    if (!window->SecurityCheck(runtime)) return kCallSecurityError;
    DocumentScripting* environment = window->Environment();
    if (!environment || !environment->IsScriptingEnabled() || count < 2) return kCallValue;
    ScriptScheduler* scheduler = environment->GetScheduler();
    ScriptThread* caller = DomGetRunningThread(runtime);
    // A delay that is no number, NaN or infinite counts as 0.
    double delay = arguments[1].type == kHostNumber && std::isfinite(arguments[1].payload.number)
                       ? arguments[1].payload.number
                       : 0;
    if (delay < 0) delay = kNegativeDelayMs;
    // Truncated and capped before the cast, because converting a double outside the range of
    // uint32_t is undefined. So 12.9 becomes 12, -5 has become 1000 above, and 1e12 becomes
    // 2147483647.
    delay = std::min(std::trunc(delay), kLongestDelayMs);
    auto delay_ms = static_cast<uint32_t>(delay);
    // A timeout of 0 set by a click handler keeps 0; set by a timeout, or as an interval, it
    // becomes 10.
    if (delay_ms < kShortestTimerMs && (repeat || ComesFromTimeout(caller))) delay_ms = kShortestTimerMs;
    DomGlobalContext* own = window->GetDomRuntime();
    const bool source = arguments[0].type == kHostString;
    // Tested before anything is allocated, so this exit has nothing to release.
    if (!source && arguments[0].type != kHostObject) return kCallValue;
    CompiledProgram* program = nullptr;
    if (source) {
        SyntaxErrorReport report;
        report.subject = "in call to setInterval";
        const SourceSegment piece{arguments[0].payload.string,
                                  static_cast<int>(std::char_traits<char16_t>::length(arguments[0].payload.string))};
        const int status = own->Compile(&piece, 1, false, &report, &program, nullptr, u"generated", false);
        if (status == kStatusOutOfMemory) return kCallNoMemory;
        // A negative status is a compile error and goes to the environment's error report; the
        // script that set the timer runs on with undefined as the result.
        if (!program) {
            if (status < 0) environment->ReportScriptError(report.text);
            return kCallValue;
        }
    }
    ExecutionContext* context = own->CreateExecutionContext(nullptr);
    auto* thread = context ? new (std::nothrow) TimeoutThread(context, delay_ms, repeat) : nullptr;
    // No thread took over the context and the program, so each is released here if it was made. In
    // the source case the program already exists when the context fails.
    if (!thread) {
        if (context) EsReleaseExecutionContext(context);
        if (program) EsReleaseProgram(program);
        return kCallNoMemory;
    }
    if (source) {
        thread->SetProgram(program, true);
    } else if (thread->SetCall(arguments[0].payload.object, arguments + 2, count - 2) < 0) {
        delete thread;
        return kCallNoMemory;
    }
    // Passes on what set off the calling script. FromMiddleClick reads this, so a dialog from a
    // timer set in a middle click handler is held back too.
    if (caller) thread->SetOriginInfo(caller->GetOriginInfo());
    // From here on the thread is the scheduler's concern; it is not deleted here, whatever the
    // status.
    const int added = scheduler->AddTimeoutThread(thread);
    if (added == kStatusOutOfMemory) return kCallNoMemory;
    // The number is read from the thread only when it was queued, as a thread that was not may be
    // gone.
    DomSetReturnNumber(result, added == kThreadQueued ? thread->GetNumber() : 0);
    return kCallValue;
}

unsigned ClearTimer(DomWindow* window, HostValue* arguments, int32_t count) {
    DocumentScripting* environment = window->Environment();
    // Once this check has passed, the first argument is read as a number without a further test.
    if (!environment || !environment->GetScheduler() || !DomCheckArguments("n", count, arguments)) return kCallValue;
    const double number = arguments[0].payload.number;
    // Written as a negation so that NaN is refused along with negative numbers. The upper limit
    // keeps the cast below within int32_t; a fraction is dropped, so 3.7 cancels timer 3.
    if (!(number >= 0) || number > kLongestDelayMs) return kCallValue;
    const int status = environment->GetScheduler()->CancelTimeout(static_cast<int32_t>(number));
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

// Dialogs of a click with the middle button are not shown.
bool FromMiddleClick(ScriptGlobalContext* runtime) {
    ScriptThread* thread = DomGetRunningThread(runtime);
    if (!thread) return false;
    const ThreadOriginInfo origin = thread->GetOriginInfo();
    // For an event thread the first word is the event type and the second the button. The range
    // test relies on the mouse button events being numbered in one run from kDomEventClick to
    // kDomEventMouseUp.
    return origin.type == static_cast<int32_t>(ScriptThreadType::kEvent) && origin.words[0] >= kDomEventClick &&
           origin.words[0] <= kDomEventMouseUp && origin.words[1] == kMiddleButton;
}

// Asks the user interface to show the dialog and hands it a request object to answer through. The
// interface may answer during the call or later; only in the second case is the script suspended.
unsigned ShowDialog(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                    ScriptGlobalContext* runtime, WindowDialogKind kind) {
    BrowserWindow* browser = window->GetBrowserWindow();
    WindowUiListener* ui = browser ? browser->UiListener() : nullptr;
    // Without a user interface, or for a middle click, the script goes on with undefined, even for
    // confirm and prompt.
    if (!ui || FromMiddleClick(runtime)) return kCallValue;
    const char16_t* message = DomStringArgument(arguments, count, 0, u"");
    const char16_t* default_text = DomStringArgument(arguments, count, 1, u"");
    WindowUiRequest* request = nullptr;
    // Without a request, Create's return value is already the call result to hand back.
    if (const unsigned made = WindowUiRequest::Create(window, kind, request); !request) return made;
    // Copies: the interface may answer after the script's strings went.
    const std::u16string message_copy(message);
    const std::u16string default_copy(default_text);
    switch (kind) {
        case WindowDialogKind::kAlert:
            ui->Alert(browser->Controller(), message_copy.c_str(), request);
            break;
        case WindowDialogKind::kConfirm:
            ui->Confirm(browser->Controller(), message_copy.c_str(), request);
            break;
        default:
            ui->Prompt(browser->Controller(), message_copy.c_str(), default_copy.c_str(), request);
            break;
    }
    // Not answered yet: the wait suspends the script, and CallWindowMethod is entered again with a
    // count of -1 once the answer is there.
    if (!request->IsDone()) return request->Wait(runtime, result);
    request->GetAnswer(result);
    return kCallValue;
}

unsigned GetComputedStyle(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime) {
    if (!window->SecurityCheck(runtime)) return kCallSecurityError;
    DomObject* object =
        count >= 1 && arguments[0].type == kHostObject ? DomHostObjectOf(arguments[0].payload.object) : nullptr;
    // The element must belong to this window's runtime; one from another frame's document gives
    // undefined.
    if (!DomIsOfType(object, kDomElement) || object->Runtime() != window->Runtime()) return kCallValue;
    // Null, not an empty text, stands for a missing second argument.
    const char16_t* pseudo = DomStringArgument(arguments, count, 1, nullptr);
    DomCssStyleDeclaration* style = nullptr;
    const int status = DomCssStyleDeclaration::Create(static_cast<DomElement*>(object), true, pseudo, style);
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    // Failures other than lack of memory are not reported to the script; it gets undefined.
    if (status < 0) return kCallValue;
    DomSetReturnObject(result, style);
    return kCallValue;
}

// The pair the arguments change: the first number the x (or width) part,
// the second the y (or height) part, truncated; with by the numbers are
// added instead.
void TakePair(HostValue* arguments, int32_t count, bool by, int& x, int& y) {
    auto take = [&](int at, int& value) {
        // An argument that is missing, not a number or not finite leaves its part as the caller
        // preset it.
        if (count <= at || arguments[at].type != kHostNumber || !std::isfinite(arguments[at].payload.number)) return;
        const double number = std::trunc(arguments[at].payload.number);
        const double limited = std::fmax(-kLargestCoordinate, std::fmin(kLargestCoordinate, number));
        // The sum is formed as a double, so it cannot overflow an int before it is limited:
        // 2147483000 plus 5000 gives 2147483647.
        value = by ? static_cast<int>(std::fmax(-kLargestCoordinate, std::fmin(kLargestCoordinate, value + limited)))
                   : static_cast<int>(limited);
    };
    take(0, x);
    take(1, y);
}

// Starts from the current position, so a part the script leaves out does not move. At (0, 100),
// scrollBy(0, -30) leads to (0, 70), while scrollTo(20) leads to (20, 100).
unsigned Scroll(DomWindow* window, HostValue* arguments, int32_t count, bool by) {
    DocumentScripting* environment = window->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    if (!document) return kCallValue;
    auto* base = static_cast<DocumentBase*>(document);
    int x = base->ScrollX();
    int y = base->ScrollY();
    TakePair(arguments, count, by, x, y);
    if (DomScrollView(document, x, y) == kStatusOutOfMemory) return kCallNoMemory;
    return kCallValue | kCallYield;
}

// Moves or sizes the browser window through its user interface.
unsigned MoveOrResize(DomWindow* window, HostValue* arguments, int32_t count, bool resize, bool by) {
    // A window that no longer has a document does not reach the browser window.
    BrowserWindow* browser = window->Document() ? window->GetBrowserWindow() : nullptr;
    WindowUiListener* ui = browser ? browser->UiListener() : nullptr;
    if (!ui) return kCallValue;
    int x = 0;
    int y = 0;
    if (resize) {
        // The present size is read first, because relative calls add to it and omitted numbers
        // keep it: at 800 by 600, resizeBy(-100) asks for 700 by 600. Moving does the same with
        // the position.
        ui->GetOuterSize(browser->Controller(), x, y);
        TakePair(arguments, count, by, x, y);
        ui->SetOuterSize(browser->Controller(), x, y);
    } else {
        ui->GetOuterPosition(browser->Controller(), x, y);
        TakePair(arguments, count, by, x, y);
        ui->SetOuterPosition(browser->Controller(), x, y);
    }
    return kCallValue | kCallYield;
}

// Closes the window once the calling script is done; a window shown in a
// frame is not closed.
unsigned CloseWindow(DomWindow* window, ScriptGlobalContext* runtime) {
    // Asked first, so a caller that may not close the window gets the security error even when
    // there is nothing to close.
    if (!window->MayBeClosedBy(runtime)) return kCallSecurityError;
    TopLevelDocument* document = window->Document();
    BrowserWindow* browser = window->GetBrowserWindow();
    if (!document || !browser || static_cast<DocumentBase*>(document)->GetParentDocument()) return kCallValue;
    // Closing is queued as an action because doing it here would take the window away from under
    // the script that is still running.
    auto* listener = new (std::nothrow) CloseWindowListener(browser);
    if (!listener) return kCallNoMemory;
    // The listener is handed over with this call and is not deleted here on failure.
    const int status = window->Environment()->GetScheduler()->QueueDeferredAction(listener, nullptr);
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

// Stops the loading of the window's document once the calling script is
// done.
unsigned StopLoading(DomWindow* window) {
    TopLevelDocument* document = window->Document();
    // Loading belongs to the holder that shows the document; without one there is nothing to stop
    // and nothing is queued.
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    if (!holder) return kCallValue;
    auto* action = new (std::nothrow) StopLoadingListener(holder);
    if (!action) return kCallNoMemory;
    const int status = window->Environment()->GetScheduler()->QueueDeferredAction(action, nullptr);
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

// Opens the configured home address in the browser window that contains this window, so a call
// from a frame leads the whole window there. An empty address or a missing browser window makes
// the call do nothing.
unsigned OpenHomePage(DomWindow* window) {
    BrowserWindow* browser = window->GetBrowserWindow();
    std::u16string home;
    try {
        GetHomePageUrl(nullptr, home);
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    if (browser && !home.empty() && browser->OpenUrlText(home.c_str(), 0) == kStatusOutOfMemory) return kCallNoMemory;
    return kCallValue;
}

// The one entry point behind all rows of kWindowMethods. An ordinary call clears the result,
// checks that self is a window and branches by method number. A call with a count of -1 is the
// second half of a suspended dialog call: the arguments are not used then, and the result brings
// in the request object.
unsigned CallWindowMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                          ScriptGlobalContext* runtime, int32_t method) {
    // This has to come before the result is cleared below, as the result still holds the request
    // whose answer is wanted.
    if (count == -1) {
        // A dialog answered after its call suspended the script.
        const bool dialog = method == kAlert || method == kConfirm || method == kPrompt || method == kOpen;
        DomObject* request =
            dialog && result->type == kHostObject ? DomHostObjectOf(result->payload.object) : nullptr;
        // For open the answer is not the return value itself: the window still has to be opened
        // according to it, so the request goes back to the opening code.
        if (method == kOpen && request && WindowOf(self)) {
            return DomOpenWindowAnswered(WindowOf(self), static_cast<WindowUiRequest*>(request), result);
        }
        if (request) {
            static_cast<WindowUiRequest*>(request)->GetAnswer(result);
        } else {
            *result = HostValue::Undefined();
        }
        return kCallValue;
    }
    *result = HostValue::Undefined();
    DomWindow* window = WindowOf(self);
    // Called on something that is no window, each method does nothing and gives undefined.
    if (!window) return kCallValue;
    switch (method) {
        case kSetTimeout:
        case kSetInterval:
            return SetTimer(window, arguments, count, result, runtime, method == kSetInterval);
        case kClearTimeout:
            return ClearTimer(window, arguments, count);
        case kAlert:
            return ShowDialog(window, arguments, count, result, runtime, WindowDialogKind::kAlert);
        case kConfirm:
            return ShowDialog(window, arguments, count, result, runtime, WindowDialogKind::kConfirm);
        case kPrompt:
            return ShowDialog(window, arguments, count, result, runtime, WindowDialogKind::kPrompt);
        case kGetComputedStyle:
            return GetComputedStyle(window, arguments, count, result, runtime);
        case kScrollTo:
        case kScrollBy:
            // The right to act is checked here, since Scroll does not do it; the same holds for
            // MoveOrResize below.
            if (!window->MayBeClosedBy(runtime)) return kCallSecurityError;
            return Scroll(window, arguments, count, method == kScrollBy);
        case kMoveTo:
        case kMoveBy:
        case kResizeTo:
        case kResizeBy:
            if (!window->MayBeClosedBy(runtime)) return kCallSecurityError;
            return MoveOrResize(window, arguments, count, method == kResizeTo || method == kResizeBy,
                                method == kMoveBy || method == kResizeBy);
        case kClose:
            return CloseWindow(window, runtime);
        case kNavigate:
            return DomNavigateWindow(window, arguments, count, result, runtime);
        case kHome:
            return OpenHomePage(window);
        case kOpen:
            return DomOpenWindow(window, arguments, count, result, runtime);
        case kStop:
            return StopLoading(window);
        case kSetDocument:
            return DomSetWindowDocument(window, arguments, count, runtime);
        case kFocus:
        case kBlur: {
            // Focus and blur ask for the same right as closing, before the user interface is told.
            if (!window->MayBeClosedBy(runtime)) return kCallSecurityError;
            BrowserWindow* browser = window->GetBrowserWindow();
            WindowUiListener* ui = browser ? browser->UiListener() : nullptr;
            if (!ui) return kCallValue;
            if (method == kFocus) {
                ui->OnScriptFocus(browser->Controller());
            } else {
                ui->OnScriptBlur(browser->Controller());
            }
            return kCallValue;
        }
        // The kNothing methods, such as print and captureEvents, end here with undefined, so pages
        // that call them run on.
        default:
            return kCallValue;
    }
}

}  // namespace

// Rows with the same number are the same method under different names: clearInterval also cancels
// timeouts, and scroll is scrollTo. A new number needs a case in CallWindowMethod, or it falls to
// the default and does nothing. The row of nulls ends the table.
const DomValuedMethodRow kWindowMethods[] = {
    {CallWindowMethod, kSetTimeout, "setTimeout", "-n-"},
    {CallWindowMethod, kSetInterval, "setInterval", "-n-"},
    {CallWindowMethod, kClearTimeout, "clearTimeout", "n-"},
    {CallWindowMethod, kClearTimeout, "clearInterval", "n-"},
    {CallWindowMethod, kAlert, "alert", "s-"},
    {CallWindowMethod, kConfirm, "confirm", "s-"},
    {CallWindowMethod, kPrompt, "prompt", "ss-"},
    {CallWindowMethod, kGetComputedStyle, "getComputedStyle", "-s-"},
    {CallWindowMethod, kScrollTo, "*scroll", "nn-"},
    {CallWindowMethod, kScrollTo, "*scrollTo", "nn-"},
    {CallWindowMethod, kScrollBy, "*scrollBy", "nn-"},
    {CallWindowMethod, kMoveTo, "*moveTo", "nn-"},
    {CallWindowMethod, kMoveBy, "*moveBy", "nn-"},
    {CallWindowMethod, kResizeTo, "*resizeTo", "nn-"},
    {CallWindowMethod, kResizeBy, "*resizeBy", "nn-"},
    {CallWindowMethod, kFocus, "*focus", "-"},
    {CallWindowMethod, kBlur, "*blur", "-"},
    {CallWindowMethod, kClose, "*close", "-"},
    {CallWindowMethod, kNavigate, "navigate", "s-"},
    {CallWindowMethod, kHome, "home", "-"},
    {CallWindowMethod, kOpen, "open", "sssb-"},
    {CallWindowMethod, kStop, "stop", "-"},
    {CallWindowMethod, kSetDocument, "setDocument", "-"},
    {CallWindowMethod, kNothing, "print", "-"},
    {CallWindowMethod, kNothing, "captureEvents", "n-"},
    {CallWindowMethod, kNothing, "releaseEvents", "n-"},
    {CallWindowMethod, kNothing, "enableExternalCapture", "-"},
    {CallWindowMethod, kNothing, "disableExternalCapture", "-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
