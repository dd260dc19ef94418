#include "documents/window/browser_widget.h"

#include "documents/window/browser_window.h"
#include "documents/document/scroll_actions.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

// The scroll action a navigation action stands for while nothing can take
// the highlight; other actions stay as they are.
int ScrollActionOf(int action) {
    switch (action) {
        case kActionNavigateUp: return kActionScrollUp;
        case kActionNavigateDown: return kActionScrollDown;
        case kActionNavigateLeft: return kActionScrollLeft;
        case kActionNavigateRight: return kActionScrollRight;
        default: return action;
    }
}

bool IsScrollAction(int action) {
    return action >= kActionScroll && action <= kActionPageRight && action != kActionGoToLineStart &&
           action != kActionGoToLineEnd;
}

}  // namespace

int BrowserWidget::OnUserAction(UserAction* action) {
    int number = ScrollActionOf(action->Number());
    if (!IsScrollAction(number)) return 0;
    // The pixels of Scroll, the lines of the others; at least one.
    int count = action->data() > 0 ? action->data() : 1;
    (void)HandleScrollAction(window_->GetCurrentDocument(), number, count);
    return 1;
}

}  // namespace velka
