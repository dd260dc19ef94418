#pragma once

#include "core/text/uni_string.h"

namespace velka {

// Where the focused widget's caret is, in screen coordinates, for placing
// the input method's candidate window.
struct ImeCaretRecord {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int reserved = 0;
};

// The text an input method is composing, shared by all view windows: only
// one composition runs at a time.
struct ImeCompositionText {
    UniString text;
    int cursor = 0;
    int clause_start = 0;
    int clause_length = 0;
};

// Follows input-method composition for the focused widget; the widget
// toolkit sets one on every view window.
class ImeListener {
public:
    virtual ~ImeListener() = default;
    // A composition begins: fills and answers the caret record.
    virtual ImeCaretRecord* BeginComposition(ImeCaretRecord* caret, ImeCompositionText* composition) = 0;
    // The composed text changed: fills and answers the caret record (all
    // zero without a focused widget).
    virtual ImeCaretRecord* UpdateComposition(ImeCaretRecord* caret) = 0;
    // Commits the composition record's text to the focused widget.
    virtual void CommitComposition() = 0;
    virtual void EndComposition(int cancelled) = 0;
};

// The one listener, made by start-up with the widget toolkit; every view
// window made while it exists is given it.
inline ImeListener* GlobalImeListener = nullptr;

}  // namespace velka
