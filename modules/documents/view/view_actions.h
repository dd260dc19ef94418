#pragma once

#include "platform/input/focus_target.h"

namespace velka {

class BrowserWindow;

// The keyboard face of a browser window's document view: the key setup
// file's "Browser Widget" section applies while it holds the focus. It
// scrolls the window's current document by the scroll, page and end
// actions, moves the highlight to the next or previous link, heading,
// element in tab order or text block, opens the highlighted link (in the
// window, or in a new one) and zooms the window. The four navigation
// actions move the highlight in their direction through the window's
// navigation handler. Highlight moves that need a document go to the scroll
// actions while there is none.
class BrowserWidget : public FocusTarget {
public:
    explicit BrowserWidget(BrowserWindow* window) : window_(window) {}

    const char16_t* GetContextName() const override { return u"Browser Widget"; }
    int OnUserAction(UserAction* action) override;
    // Only a view that is there takes the focus: with a document, while
    // one loads, or for a reason other than the user's keys and pointer.
    int AcceptsFocus(int reason) override;

private:
    BrowserWindow* window_;
};

}  // namespace velka
