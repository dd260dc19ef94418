#pragma once

#include "platform/input/focus_target.h"

namespace velka {

class BrowserWindow;

// The keyboard face of a browser window's document view: the key setup
// file's "Browser Widget" section applies while it holds the focus. It
// scrolls the window's current document by the scroll, page and end
// actions, moves the highlight to the next or previous link, heading,
// element in tab order or text block, and opens the highlighted link. The
// four navigation actions move the highlight in their direction through
// the window's navigation handler.
class BrowserWidget : public FocusTarget {
public:
    explicit BrowserWidget(BrowserWindow* window) : window_(window) {}

    const char16_t* GetContextName() const override { return u"Browser Widget"; }
    int OnUserAction(UserAction* action) override;

private:
    BrowserWindow* window_;
};

}  // namespace velka
