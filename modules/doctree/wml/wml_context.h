#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"

namespace velka {

class WmlHolderPort;
class FormFieldObject;
class MarkupElement;
class SelectFieldObject;
class UrlHandle;
class WmlVariable;

// The element that carries a task: a DO, ANCHOR or ONEVENT, or an HTML
// element with an event attribute.
class WmlBoundElement : public ListLink {
public:
    explicit WmlBoundElement(MarkupElement* element) : element_(element) {}
    MarkupElement* Element() const { return element_; }

private:
    MarkupElement* element_;
};

// The element whose activation runs a bound element's task.
class WmlBinding : public ListLink {
public:
    WmlBinding(MarkupElement* key, WmlBoundElement* bound) : key_(key), bound_(bound) {}
    MarkupElement* Key() const { return key_; }
    WmlBoundElement* Bound() const { return bound_; }
    void SetBound(WmlBoundElement* bound) { bound_ = bound; }

private:
    MarkupElement* key_;
    WmlBoundElement* bound_;
};

// Event kinds of WML tasks; kNoEvent is a task the user runs.
enum WmlEventKind : int {
    kWmlOnPick = 128,
    kWmlOnTimer = 129,
    kWmlOnEnterForward = 130,
    kWmlOnEnterBackward = 131,
    kWmlNoEvent = 511,
};

// The event kind of an ONEVENT's TYPE, letters folded; kWmlNoEvent for
// anything else.
int WmlEventKindFromName(const char16_t* name);

// The WML state of one document holder: the variables that live from card
// to card and deck to deck, the task bindings and events of the current
// card, its timer, and the state of the task being carried out.
//
// Main thread only.
class WmlContext : public MessageTarget {
public:
    // Flags word.
    static constexpr std::uint32_t kAccessDeniedFlag = 0x2;
    static constexpr std::uint32_t kGoFlag = 0x4;
    static constexpr std::uint32_t kPrevFlag = 0x8;
    static constexpr std::uint32_t kRefreshFlag = 0x10;
    static constexpr std::uint32_t kTimerRunsFlag = 0x20;
    static constexpr std::uint32_t kHolderFlag = 0x80;
    static constexpr std::uint32_t kFirstCardFlag = 0x100;
    static constexpr std::uint32_t kDollarPendingFlag = 0x200;
    static constexpr std::uint32_t kNewContextFlag = 0x400;
    static constexpr std::uint32_t kTimerPendingFlag = 0x1000;
    static constexpr std::uint32_t kCardFoundFlag = 0x2000;
    static constexpr std::uint32_t kTaskResolvedFlag = 0x4000;
    static constexpr std::uint32_t kSendRefererFlag = 0x8000;
    static constexpr std::uint32_t kInvalidInputFlag = 0x10000;
    // Card-event slots.
    static constexpr int kCardEventCount = 3;
    // A status for a result that stays in part.
    static constexpr int kPartial = 254;

    // Substitution buffers of the variable updates from form controls.
    static constexpr int kControlBufferUnits = 2048;

    explicit WmlContext(WmlHolderPort* owner = nullptr) : owner_(owner) {}
    ~WmlContext() override;
    WmlContext(const WmlContext&) = delete;
    WmlContext& operator=(const WmlContext&) = delete;

    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ |= flags; }
    void ClearFlags(std::uint32_t flags) { flags_ &= ~flags; }
    WmlHolderPort* Owner() const { return owner_; }
    int HistoryMark() const { return history_mark_; }
    // The holder marks the history entry of a deck that a WML task showed.
    void SetHistoryMark(int mark) { history_mark_ = mark; }

    // The variables, pending values and flags of another context (the
    // owner stays unless a new one is given); 0, kPartial when some records
    // could not be copied.
    [[nodiscard]] int CopyFrom(const WmlContext& other, WmlHolderPort* new_owner);

    // Task bindings (wml_bindings.cpp). A bound element with the WML NAME of
    // an earlier one replaces it, and the earlier one's bindings follow.
    WmlBoundElement* BindElement(MarkupElement* element);
    WmlBoundElement* FindBoundElementByName(const char16_t* name) const;
    [[nodiscard]] int BindTask(WmlBoundElement* bound, MarkupElement* key);
    WmlBoundElement* FindBoundElement(const MarkupElement* key) const;
    // The new card's task for an event kind (onenterforward,
    // onenterbackward, else ontimer).
    [[nodiscard]] int SetCardEvent(int kind, WmlBoundElement* bound);
    WmlBoundElement* CardEvent(int slot) const { return card_events_[slot]; }

    // Tasks (wml_tasks.cpp). The URL a task leads to, with the task's kind
    // in flags (GO, PREV, REFRESH, SENDREFERER); the empty URL without one.
    void ResolveTask(UrlHandle& out, MarkupElement* element, std::uint32_t* flags, int event_kind);
    // The SETVAR values of a bound element's task become the pending
    // values; null deletes them. 0 or -2.
    [[nodiscard]] int CollectTaskValues(WmlBoundElement* bound);
    // The next SETVAR (setvar) or POSTFIELD inside the task element after
    // current (from the start with restart): its NAME and VALUE; current is
    // null when none is left.
    void FindTaskChild(WmlBoundElement* bound, MarkupElement*& current, const char16_t*& name,
                       const char16_t*& value, bool restart, bool setvar);
    // Runs an event's task: the holder gets the URL as its pending URL and
    // a load message. 0, or kPartial when the values could not be taken.
    [[nodiscard]] int PerformTask(WmlBoundElement* bound, int event_kind);
    // Before a task's navigation: the card's lists are put aside. 0 or -2.
    [[nodiscard]] int SaveState();
    // The target cannot be shown: the user is told and the card's lists
    // come back.
    void RestoreStateWithMessage();
    // The target card is ready: its values, events and timer take effect.
    [[nodiscard]] int PerformPendingTask();
    // Forgets every variable, binding and event (a new WML context).
    void NewContext(int history_mark);

    // Card timer (wml_timer.cpp), in tenths of a second: from a TIMER's
    // NAME and VALUE; 0, -1 (no number) or -2.
    [[nodiscard]] int SetTimer(const char16_t* name, const char16_t* value);
    const WmlVariable* Timer() const { return timer_; }
    void StartTimer(bool start);
    void StopTimer();
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // The value of the variable of that name (length -1: up to its end),
    // looking at the pending values first; null when none is set.
    const char16_t* FindVariable(const char16_t* name, int length) const;
    // Sets the variable's value, appending a new variable when none has the
    // name; the record, or null for a null name or when out of memory.
    WmlVariable* SetVariable(const char16_t* name, const char16_t* value);
    // Appends a value of the task being carried out; null when out of
    // memory.
    WmlVariable* AddPendingValue(const char16_t* name, const char16_t* value);

    // Copies a text into the destination with every variable reference
    // ("$name", "$(name)", "$(name:conversion)") replaced by the variable's
    // value, "$$" by "$"; references without conversion are URL-escaped
    // when escape_by_default. At most capacity - 1 characters and a
    // terminator are written; answers their number. A "$" that ends the
    // text continues into the next call's text.
    int SubstituteVariables(const char16_t* source, int length, char16_t* destination, int capacity,
                            bool escape_by_default);

    // The variable of a text or password INPUT takes the widget's text,
    // substituted; 0, or -2 when out of memory.
    [[nodiscard]] int ProcessInputElement(MarkupElement* input, FormFieldObject* widget);
    // The variables of a SELECT (NAME and INAME) take the selected options'
    // values and positions; with initialising, VALUE and IVALUE first.
    // 0, or -2 when out of memory.
    [[nodiscard]] int ProcessSelectElement(MarkupElement* select, SelectFieldObject* widget, bool initialising);

private:
    // A GO's URL: built as a form submission by the forms side; without it
    // only a GO that names its URL alone (GET, no POSTFIELD) leads anywhere.
    void ResolveGo(UrlHandle& out, MarkupElement* go);
    // A task's URL text, variables substituted, against the current URL.
    void ResolveTaskText(UrlHandle& out, const char16_t* text);
    WmlVariable* FindRecord(const ListHead& list, const char16_t* name, int length) const;
    void DeleteCardEvents(WmlBoundElement** events);
    void DeleteTimer();
    void DeleteSavedState();

    int history_mark_ = -1;
    ListHead variables_;
    ListHead bound_elements_;
    ListHead bindings_;
    ListHead pending_values_;
    // The lists of the card a task leaves, kept until the target is shown.
    ListHead saved_bound_elements_;
    ListHead saved_bindings_;
    bool state_saved_ = false;
    std::uint32_t flags_ = 0;
    WmlBoundElement* card_events_[kCardEventCount] = {};
    WmlBoundElement* new_card_events_[kCardEventCount] = {};
    // The timer: a variable of its own name, or a record with an empty
    // name kept here.
    WmlVariable* timer_ = nullptr;
    bool timer_owned_ = false;
    bool timer_subscribed_ = false;
    WmlHolderPort* owner_;
};

}  // namespace velka
