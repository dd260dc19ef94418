/*
 * Turns scroll-bar codes and application commands into action numbers by table lookup and hands
 * them to the global input router. Codes without a row give action 0, which stops before the
 * router is called.
 */
#include "platform/input/input_router.h"
#include "platform/platform_message_queue.h"

namespace velka {

namespace {

struct CodeAction {
    int code;
    int action;
};

// Scroll-bar codes: line left/up, line right/down, page left/up, page
// right/down, to the start, to the end.
constexpr CodeAction kHorizontalScroll[] = {{0, 42}, {1, 43}, {2, 52}, {3, 53}, {6, 48}, {7, 49}};
constexpr CodeAction kVerticalScroll[] = {{0, 44}, {1, 45}, {2, 50}, {3, 51}, {6, 46}, {7, 47}};
// Application commands: back, forward, refresh, stop, undo, redo.
constexpr CodeAction kAppCommands[] = {{1, 19}, {2, 20}, {3, 85}, {4, 86}, {34, 8}, {35, 9}};

template <std::size_t N>
int ActionFor(const CodeAction (&table)[N], int code) {
    for (const CodeAction& row : table)
        if (row.code == code) return row.action;
    return 0;
}

// True means the action was handed over, not that it had an effect: the router's result isn't
// looked at. A null target stands for the focused one.
bool Invoke(int action, FocusTarget* target) {
    InputRouter* router = GlobalInputRouter;
    if (!action || !router) return false;
    if (!target) target = router->GetFocusedTarget();
    router->InvokeAction(action, 0, nullptr, target, nullptr, kInvokePreCheck, kInvokeInputType);
    return true;
}

}  // namespace

void PlatformMessageQueue::OnHorizontalScroll(int code, FocusTarget* target) {
    Invoke(ActionFor(kHorizontalScroll, code), target);
}

void PlatformMessageQueue::OnVerticalScroll(int code, FocusTarget* target) {
    Invoke(ActionFor(kVerticalScroll, code), target);
}

int PlatformMessageQueue::OnAppCommand(host::LParam lparam) {
    // The command is in bits 16 to 27: 0x80010000 gives 0x8001, masked to 1, hence action 19.
    int command = static_cast<int>((lparam >> 16) & 0xFFF);
    return Invoke(ActionFor(kAppCommands, command), nullptr) ? 1 : 0;
}

}  // namespace velka
