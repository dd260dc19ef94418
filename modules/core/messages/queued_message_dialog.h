#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/text/uni_string.h"

namespace velka {

// A message box waiting on a dispatcher until its MSG_SHOW_MESSAGE_DIALOGS
// is delivered at the top level, kept in the dispatcher's list in queuing
// order.
class QueuedMessageDialog : public ListLink {
public:
    enum Kind : int {
        kInformation = 0,
        kMessage = 1,
        kOkCancel = 2,
        kYesNoCancel = 3,
        kObjectEntry = 5,  // shows nothing; stands for an object of the script side
        kOkCancelText = 6,
    };

    // Shows the box of its kind with the given parent window and marks the
    // record shown. False for an unknown kind, which shows nothing and stays
    // unshown; otherwise the answer is the button pressed (0 for the
    // information box and the object entry).
    bool Show(void* window, int& answer);

    int kind = kInformation;
    UniString text_b;            // the second text: caption or detail
    UniString text_a;            // the first text: the message
    void* object = nullptr;      // kObjectEntry only; not owned
    unsigned reply_message = 0;  // posted with the answer; 0 for none
    std::uint32_t sequence_number = 0;
    std::int32_t value_e = 0;  // handed to the box, e.g. a language-string id
    bool shown = false;
    bool deferred = false;
};

// Shows the message box of a dialog of kind 0 to 3 or 6 with its parent window
// and answers the button pressed. The message boxes live in the platform
// layer, which puts this function here from core start-up to shut-down;
// while it is empty no box is shown and the answer is 0.
using DialogBoxFunction = int (*)(const QueuedMessageDialog& dialog, void* window);
inline DialogBoxFunction GlobalShowDialogBox = nullptr;

}  // namespace velka
