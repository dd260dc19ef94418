/*
 * Records text changes as events in an undo and a redo list and keeps their summed size within a
 * bound. AddInsert and AddRemove empty the redo list before they record, while PopUndo and PopRedo
 * move an event between the lists, which leaves the total unchanged because it covers both. The
 * lists own their events, and deleting an event also unlinks it.
 */
#include "forms/edit/undo_stack.h"

#include <initializer_list>
#include <new>

#include "core/status.h"

namespace velka {

int UndoStack::AddInsert(int position, const char16_t* text, bool no_merge, int count) {
    Clear(false, true);
    UndoEvent* newest = NewestUndo();
    // Joining needs a single character directly behind the event: "a" at 3 takes "b" at 4. An
    // event that began with several characters has merged unset and is not extended.
    if (newest && !no_merge && count == 1 && newest->IsInsert() && !newest->sealed &&
        (newest->TextLength() == 1 || newest->merged) &&
        position == newest->position + newest->TextLength()) {
        VELKA_RETURN_IF_FAILED(newest->text.AppendText(text, 1));
        newest->merged = true;
        // One more character adds two to the event's Size(), so the total stays exact.
        total_ += 2;
        Trim();
        return kStatusOk;
    }
    VELKA_RETURN_IF_FAILED(Append(position, -1, -1, text, count));
    // Trim may have dropped the new event if it alone exceeds the bound, hence the check.
    if (no_merge && NewestUndo()) NewestUndo()->sealed = true;
    return kStatusOk;
}

int UndoStack::AddRemove(int position, int start, int end, const char16_t* text) {
    Clear(false, true);
    return Append(position, start, end, text, end - start);
}

int UndoStack::Append(int position, int start, int end, const char16_t* text, int count) {
    auto* event = new (std::nothrow) UndoEvent;
    if (!event) return kStatusOutOfMemory;
    event->position = position;
    event->start = start;
    event->end = end;
    if (count > 0 && event->text.SetTextN(text, count) < 0) {
        delete event;
        return kStatusOutOfMemory;
    }
    event->AppendTo(&undo_);
    total_ += event->Size();
    Trim();
    return kStatusOk;
}

void UndoStack::Trim() {
    while (total_ > kMaxSize && !undo_.IsEmpty()) {
        UndoEvent* oldest = OldestUndo();
        total_ -= oldest->Size();
        delete oldest;
    }
}

UndoEvent* UndoStack::PopUndo() {
    UndoEvent* event = NewestUndo();
    if (!event) return nullptr;
    event->Unlink();
    event->PrependTo(&redo_);
    return event;
}

UndoEvent* UndoStack::PopRedo() {
    UndoEvent* event = FirstRedo();
    if (!event) return nullptr;
    event->Unlink();
    event->AppendTo(&undo_);
    return event;
}

void UndoStack::Clear(bool undo, bool redo) {
    for (ListHead* list : {undo ? &undo_ : nullptr, redo ? &redo_ : nullptr}) {
        if (!list) continue;
        // The loop ends because the destructor of each event takes it off the list.
        while (auto* event = static_cast<UndoEvent*>(list->First())) {
            total_ -= event->Size();
            delete event;
        }
    }
}

}  // namespace velka
