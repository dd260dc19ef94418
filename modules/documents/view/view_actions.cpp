#include "documents/view/view_actions.h"

#include "doctree/names/element_types.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "documents/document/scroll_actions.h"
#include "documents/navigation/navigation_handler.h"
#include "documents/navigation/navigation_rects.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

// The direction a navigation action moves the highlight in (an angle),
// -1 for other actions.
int DirectionOf(int action) {
    switch (action) {
        case kActionNavigateRight: return kNavigateRight;
        case kActionNavigateUp: return kNavigateUp;
        case kActionNavigateLeft: return kNavigateLeft;
        case kActionNavigateDown: return kNavigateDown;
        default: return -1;
    }
}

bool IsScrollAction(int action) {
    return action >= kActionScroll && action <= kActionPageRight && action != kActionGoToLineStart &&
           action != kActionGoToLineEnd;
}

// The highlight moves and the opening of the highlighted element: whether
// the action was one of them.
bool HandleHighlightAction(BrowserWindow* window, int action) {
    DocumentBase* document = window->GetCurrentDocument();
    const bool forward = action % 2 == 1;
    switch (action) {
        case kActionHighlightNextUrl:
        case kActionHighlightPreviousUrl:
            (void)window->HighlightNextLink(forward);
            return true;
        case kActionHighlightNextHeading:
        case kActionHighlightPreviousHeading:
            if (document) (void)document->MoveHighlight(kTagH1, kTagH6, forward, false);
            return true;
        case kActionHighlightNextElement:
        case kActionHighlightPreviousElement:
            if (document) (void)document->MoveByTabIndex(forward);
            return true;
        case kActionHighlightNextBlock:
        case kActionHighlightPreviousBlock:
            if (document) (void)document->MoveToNextTextBlock(forward);
            return true;
        case kActionFocusNextFrame:
        case kActionFocusPreviousFrame:
            if (document && document->GetKind() == DocumentBase::kKindTopLevel)
                (void)static_cast<TopLevelDocument*>(document)->MoveActiveFrame(action == kActionFocusNextFrame);
            return true;
        case kActionOpenLink:
            // A text control the arrow keys reached takes the keyboard.
            if (NavigationHandler* handler = window->GetNavigationHandler(); handler && handler->CommitPendingFocus())
                return true;
            if (document) {
                const int status = document->OpenHighlightedElement(0);
                if (status < 0) (void)window->ReportError(status);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

int BrowserWidget::OnUserAction(UserAction* action) {
    if (HandleHighlightAction(window_, action->Number())) return 1;
    if (int direction = DirectionOf(action->Number()); direction >= 0) {
        (void)window_->MoveHighlightByKey(direction);
        return 1;
    }
    int number = action->Number();
    if (!IsScrollAction(number)) return 0;
    // The pixels of Scroll, the lines of the others; at least one.
    int count = action->data() > 0 ? action->data() : 1;
    (void)HandleScrollAction(window_->GetCurrentDocument(), number, count);
    return 1;
}

}  // namespace velka
