#pragma once

#include "core/containers/list_link.h"

namespace velka {

class MarkupElement;

// A SCRIPT element queued while the document's scripts are paused, with
// what parsing at its position needs again: the text position behind it
// (where re-reading starts after a rewind), the form state and whether body
// content had been seen when it was met, and, once it ran and may write,
// the element at which its output is inserted (the resume level).
struct PendingScript final : public ListLink {
    PendingScript(MarkupElement* element, int text_position, int form, bool no_form, bool body_seen, bool is_ready)
        : script(element), position(text_position), form_number(form), no_form_open(no_form),
          body_content_seen(body_seen), ready(is_ready) {}

    MarkupElement* script;
    // Set once the script ran and may write: its parse state was saved.
    bool saved = false;
    MarkupElement* resume_level = nullptr;
    int position;
    int form_number;
    bool no_form_open;
    bool body_content_seen;
    // Inline scripts are ready at once, external ones when their source
    // has loaded.
    bool ready;
};

}  // namespace velka
