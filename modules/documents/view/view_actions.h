#pragma once

#include "platform/input/focus_target.h"

namespace velka {

class BrowserWindow;

// The keyboard face of a browser window's document view: the key setup
// file's "Browser Widget" section applies while it holds the focus. A key
// goes to the page first, as a DOM key event whose default action hands it
// back to the key setup's shortcuts. It scrolls the window's current
// document by the scroll, page and end actions, moves the highlight to the
// next or previous link, heading, element in tab order (also when a page
// widget passes the focus on) or text block, opens the highlighted link
// (in the window, or in a new one in front or behind), names it to a
// download, zooms the window and shows which zoom menu item is its scale.
// The four navigation actions move the highlight in their direction
// through the window's navigation handler. Highlight moves that need a
// document go to the scroll actions while there is none.
class BrowserWidget : public FocusTarget {
public:
    explicit BrowserWidget(BrowserWindow* window) : window_(window) {}

    const char16_t* GetContextName() const override { return u"Browser Widget"; }
    int OnUserAction(UserAction* action) override;
    // Only a view that is there takes the focus: with a document, while
    // one loads, or for a reason other than the user's keys and pointer.
    int AcceptsFocus(int reason) override;
    // The window's current document hears that its view gained or lost
    // the keyboard.
    void OnFocus(bool gained, int reason) override;

private:
    BrowserWindow* window_;
};

}  // namespace velka
