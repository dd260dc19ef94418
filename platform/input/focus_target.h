#pragma once

namespace velka {

class UserAction;

// Base of everything that can hold the keyboard focus.
//
// Stand-in: the two queries the main loop uses; the focus tree, focus
// changes and the rest of the interface arrive with the input router.
class FocusTarget {
public:
    virtual ~FocusTarget() = default;
    // 0; widgets answer their widget type number (10 to 66).
    virtual int GetType() { return 0; }
    // Whether the action was handled.
    virtual int OnUserAction(UserAction* action) {
        (void)action;
        return 0;
    }
};

}  // namespace velka
