#pragma once

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/uni_string.h"

namespace velka {

// One recorded change of a text widget: characters inserted at a position,
// or characters removed from start to end while the caret stood at the
// position (where undoing puts it back).
class UndoEvent : public ListLink {
public:
    ~UndoEvent() override { Unlink(); }

    bool IsInsert() const { return start == -1; }
    int TextLength() const { return text.Length(); }
    const char16_t* Text() const { return text.Text() ? text.Text() : u""; }
    // What the event accounts for against the stack's bound.
    int Size() const { return 2 * text.Length() + 4; }

    int position = 0;
    int start = -1;
    int end = -1;
    UniString text;
    // Set once a typed character was appended to the event.
    bool merged = false;
    // Recorded with no-merge (a composition or a paste of one character):
    // typed characters never join it.
    bool sealed = false;
};

// The undo and redo lists of an edit field or a text area. A run of typed
// characters grows one insert event; a new change empties the redo list;
// the events of both lists account for at most 16384 bytes (two per
// character and four per event), the oldest undo events going first. The
// stack only stores events: the widget applies them to its text.
class UndoStack {
public:
    static constexpr int kMaxSize = 0x4000;

    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    ~UndoStack() { Clear(true, true); }

    // Records count characters of text inserted at the position; a single
    // character typed right after the newest insert event joins it unless
    // no_merge is set. 0, or -2 with nothing recorded.
    [[nodiscard]] int AddInsert(int position, const char16_t* text, bool no_merge, int count);
    // Records the end - start characters of text removed from start to end
    // with the caret at the position. 0, or -2 with nothing recorded.
    [[nodiscard]] int AddRemove(int position, int start, int end, const char16_t* text);
    // Move the newest undo event to the front of the redo list, or the
    // first redo event to the end of the undo list, and answer it; null
    // when that list is empty.
    UndoEvent* PopUndo();
    UndoEvent* PopRedo();
    void Clear(bool undo, bool redo);

    bool CanUndo() const { return !undo_.IsEmpty(); }
    bool CanRedo() const { return !redo_.IsEmpty(); }
    int GetTotalSize() const { return total_; }
    UndoEvent* NewestUndo() const { return static_cast<UndoEvent*>(undo_.Last()); }
    UndoEvent* OldestUndo() const { return static_cast<UndoEvent*>(undo_.First()); }
    UndoEvent* FirstRedo() const { return static_cast<UndoEvent*>(redo_.First()); }

private:
    // Links a new event of the text at the end of the undo list.
    [[nodiscard]] int Append(int position, int start, int end, const char16_t* text, int count);
    // Drops the oldest undo events while the total exceeds the bound.
    void Trim();

    int total_ = 0;
    ListHead undo_;
    ListHead redo_;
};

}  // namespace velka
