#pragma once

namespace velka {

class MarkupElement;
class UrlHandle;
class WmlContext;

// What the default actions of elements ask of the document that shows
// them, which lies above the document tree: the documents side implements
// it (with the forms side for submissions and the script side for events).
class DocumentActions {
public:
    virtual ~DocumentActions() = default;

    // Link activation: a click (7) or a submit (22) loads the URL into the
    // target window, a mouseover (10) only shows it, with the title, as the
    // window's status text. The two flags come from the event's modifiers.
    // 0, or a negative status (-2 out of memory).
    [[nodiscard]] virtual int FollowLink(const UrlHandle& url, const char16_t* target, int event_type,
                                         bool first_flag, bool second_flag, const char16_t* title) = 0;
    // The pending-navigation guard: false when no link may be followed now.
    virtual bool MayNavigate() = 0;
    // The view forgets the element the pointer went down on.
    virtual void DropActivePointer() = 0;
    // The URL that submitting the form gives (a FORM or ISINDEX; the
    // submitting element, the event value and the click coordinates and
    // sizes); 0, or -2 out of memory.
    [[nodiscard]] virtual int GetSubmissionUrl(MarkupElement* form, MarkupElement* submitter, int value,
                                               const int numbers[4], UrlHandle& out) = 0;
    // Resets the controls of the form of that number.
    virtual void ResetForm(int form_number) = 0;
    // Dispatches an event to the element (its script handlers, then its
    // default action), with a related element (a submit's submitting
    // element) and the click coordinates and sizes; 0, or a negative
    // status.
    [[nodiscard]] virtual int DispatchEvent(MarkupElement* element, int event_type, MarkupElement* related,
                                            const int numbers[4]) = 0;
    // The WML context of the document's holder, null when it has none; a
    // WML deck is shown.
    virtual WmlContext* GetWmlContext() = 0;
    virtual bool IsWmlDocument() = 0;
    // One step back: through the document's history when it has one, else
    // through the holder's remembered entry.
    virtual void GoBack() = 0;
    // Reports a failure status (-2 or -4097) to the window.
    virtual void ReportError(int status) = 0;
    // The script side: whether the node or an ancestor has a handler for
    // the event type (never without a script environment); the node's script
    // object made (0, -1 without a script environment, or a negative
    // status).
    virtual bool HasEventHandler(MarkupElement* node, int event_type, int flag) = 0;
    [[nodiscard]] virtual int GetNodeObject(MarkupElement* node) = 0;
};

}  // namespace velka
