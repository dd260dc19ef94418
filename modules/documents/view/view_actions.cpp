#include "documents/view/view_actions.h"

#include "core/status.h"
#include "doctree/element/element_event.h"
#include "doctree/names/element_types.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "documents/document/scroll_actions.h"
#include "documents/navigation/navigation_handler.h"
#include "documents/navigation/navigation_rects.h"
#include "documents/window/window_manager.h"
#include "render/device/drawing_device.h"
#include "platform/input/action_names.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/system/system_info.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/window_controller.h"

namespace velka {

namespace {

// The focus reason of a context that takes the keyboard back.
constexpr int kFocusReasonRestore = 3;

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

// The highlight moves that need a document: whether the action was one of
// them and the document was there to take it.
bool MoveHighlightInDocument(DocumentBase* document, int action) {
    if (!document) return false;
    const bool forward = action % 2 == 1;
    switch (action) {
        case kActionHighlightNextHeading:
        case kActionHighlightPreviousHeading:
            (void)document->MoveHighlight(kTagH1, kTagH6, forward, false);
            return true;
        case kActionHighlightNextElement:
        case kActionHighlightPreviousElement:
            (void)document->MoveByTabIndex(forward);
            return true;
        case kActionHighlightNextBlock:
        case kActionHighlightPreviousBlock:
            (void)document->MoveToNextTextBlock(forward);
            return true;
        case kActionFocusNextFrame:
        case kActionFocusPreviousFrame:
            if (document->GetKind() != DocumentBase::kKindTopLevel) return false;
            (void)static_cast<TopLevelDocument*>(document)->MoveActiveFrame(action == kActionFocusNextFrame);
            return true;
        // A page widget that has no next widget of its own leaves the focus
        // to the page, which moves on in tab order.
        case kActionFocusNextWidget:
        case kActionFocusPreviousWidget:
            if (document->GetKind() != DocumentBase::kKindTopLevel) return false;
            (void)document->MoveByTabIndex(forward);
            return true;
        default:
            return false;
    }
}

// Opens the highlighted element in the window: 1 when taken. An argument
// asks for another way of opening, which a context further up may know.
int OpenLink(BrowserWindow* window, const UserAction& action) {
    if (action.data() != 0) return 0;
    // A text control the arrow keys reached takes the keyboard.
    if (NavigationHandler* handler = window->GetNavigationHandler(); handler && handler->CommitPendingFocus())
        return 1;
    if (DocumentBase* document = window->GetCurrentDocument()) {
        const int status = document->OpenHighlightedElement(0);
        if (status < 0) (void)window->ReportError(status);
    }
    return 1;
}

// The window comes to the front again and its view takes the keyboard back.
void BringToFront(BrowserWindow* window) {
    WindowController* controller = window->Controller();
    if (TopLevelWindow* ui = controller ? controller->GetUiWindow() : nullptr) ui->Activate(1);
    if (FocusTarget* view = window->GetFocusTarget()) view->SetFocus(kFocusReasonRestore);
}

// Opens the highlighted link, as the status line names it, in a new window,
// in front or behind this one: 1 when there was a link.
int OpenLinkInNewWindow(BrowserWindow* window, const UserAction& action, bool background) {
    if (action.data() != 0 || !GlobalWindowManager) return 0;
    const char16_t* url = GlobalWindowManager->LinkText();
    if (!url || !*url) return 0;
    if (!GlobalWindowManager->OpenUrlInNewWindow(url, 0, 0, 0))
        (void)window->ReportError(kStatusOutOfMemory);
    else if (background)
        BringToFront(window);
    return 1;
}

// A key the keyboard gives the view reaches the page first, as its
// keydown, keyup or keypress: the page's scripts hear it, then its default
// action passes the key on to the program's own keys. Keys typed into a
// form control of the page (a context inside the view) are heard by the
// control first and then reach it, unless a keypress was prevented. The
// press of an action key stays the program's: it activates the
// highlighted element, whose click the page hears (in a text field Enter
// submits and Space types as ever). 1 when the page took the key (it had
// an element to hear it).
int SendKeyToPage(BrowserWindow* window, const FocusTarget* view, const UserAction& check) {
    const UserAction* key = check.Carried();
    const FocusTarget* origin = key ? key->GetOrigin() : nullptr;
    if (!origin || (origin != view && !origin->IsDescendantOf(view)) ||
        key->GetInputType() != kInputKeyboard || key->Modifiers() == kModifierAlt)
        return 0;
    const auto code = static_cast<unsigned>(key->data());
    int event = 0;
    switch (key->Number()) {
        case kActionKeyDown: event = kEventKeyDown; break;
        case kActionKeyUp: event = kEventKeyUp; break;
        case kActionKeyPress:
            if (code == kKeyEnter || code == kKeySpace) return 0;
            event = kEventKeyPress;
            break;
        default: return 0;
    }
    auto* page = dynamic_cast<TopLevelDocument*>(window->GetCurrentDocument());
    if (!page) return 0;
    // A frameset's keys go to the frame that has the keyboard.
    auto* document = dynamic_cast<TopLevelDocument*>(page->KeyboardDocument());
    if (!document) document = page;
    const int status = document->HandleKeyEvent(event, nullptr, code, key->Modifiers());
    if (status == kStatusOutOfMemory) (void)window->ReportError(status);
    return status >= 0 ? 1 : 0;
}

// A menu item that zooms to a scale shows whether the window has that
// scale: 1 for such an item, 0 for any other.
int ZoomItemState(BrowserWindow* window, UserAction* item) {
    if (!item || item->Number() != kActionZoomTo) return 0;
    item->SetSelected(window->GetScale() == item->data());
    return 1;
}

// "Download URL" without a URL of its own takes the highlighted link's, as
// the status line names it; a context further up downloads it. False when
// out of memory.
bool NameLinkToDownload(UserAction& action) {
    if (!action.Text1().IsEmpty() || !GlobalWindowManager) return true;
    const char16_t* url = GlobalWindowManager->LinkText();
    return !url || !*url || action.SetText1(url) >= 0;
}

// The scale a zoom action asks for at the view's zoom, 0 for other actions;
// the window rounds and clamps it.
int ZoomScale(int action, int argument, int zoom) {
    switch (action) {
        case kActionZoomTo: return argument;
        case kActionZoomIn: return zoom + argument;
        case kActionZoomOut: return zoom - argument;
        default: return 0;
    }
}

}  // namespace

int BrowserWidget::OnUserAction(UserAction* action) {
    const int number = action->Number();
    switch (number) {
        case kActionHighlightNextUrl:
        case kActionHighlightPreviousUrl:
            (void)window_->HighlightNextLink(number == kActionHighlightNextUrl);
            return 1;
        case kActionPreCheck: return SendKeyToPage(window_, this, *action);
        case kActionStateQuery: return ZoomItemState(window_, action->Carried());
        case kActionDownloadUrl:
            if (!NameLinkToDownload(*action)) (void)window_->ReportError(kStatusOutOfMemory);
            break;
        case kActionOpenLink: return OpenLink(window_, *action);
        case kActionOpenLinkInNewPage:
        case kActionOpenLinkInNewWindow: return OpenLinkInNewWindow(window_, *action, false);
        case kActionOpenLinkInBackgroundPage:
        case kActionOpenLinkInBackgroundWindow: return OpenLinkInNewWindow(window_, *action, true);
        case kActionZoomTo:
        case kActionZoomIn:
        case kActionZoomOut: {
            const DrawingDevice* device = window_->GetDrawingDevice();
            window_->SetScale(ZoomScale(number, action->data(), device ? device->GetZoom() : 100));
            return 1;
        }
        default: break;
    }
    if (MoveHighlightInDocument(window_->GetCurrentDocument(), number)) return 1;
    if (int direction = DirectionOf(number); direction >= 0) {
        (void)window_->MoveHighlightByKey(direction);
        return 1;
    }
    // Everything else is for the document's scroll actions: the pixels of
    // Scroll, the lines of the others; at least one.
    const int count = action->data() > 0 ? action->data() : 1;
    const int moved = HandleScrollAction(window_->GetCurrentDocument(), number, count);
    return IsScrollAction(number) ? 1 : moved;
}

int BrowserWidget::AcceptsFocus(int reason) {
    const DrawingDevice* device = window_->GetDrawingDevice();
    if (!device || !device->GetViewWindow()) return 0;
    return window_->GetCurrentDocument() || window_->IsLoading() || (reason != 0 && reason != 1) ? 1 : 0;
}

void BrowserWidget::OnFocus(bool gained, int) {
    DocumentBase* document = window_->GetCurrentDocument();
    if (!document) return;
    if (const int status = gained ? document->OnFocus() : document->OnBlur(); status == kStatusOutOfMemory)
        (void)window_->ReportError(status);
}

}  // namespace velka
