#pragma once

namespace velka {

class DocumentActions;
class MarkupElement;

// Event types of the script environment's event-name table.
enum DomEventType : int {
    kEventScroll = 1,
    kEventClick = 7,
    kEventMouseDown = 8,
    kEventMouseUp = 9,
    kEventMouseOver = 10,
    kEventMouseMove = 11,
    kEventMouseOut = 12,
    kEventKeyPress = 13,
    kEventKeyDown = 14,
    kEventKeyUp = 15,
    kEventSelect = 20,
    kEventChange = 21,
    kEventSubmit = 22,
    kEventReset = 23,
    kEventFocus = 24,
    kEventBlur = 25,
};

// A DOM event that was dispatched to an element, as its default action
// sees it.
struct ElementEvent {
    // Bits of the modifiers: both go to link following as its two flags;
    // the second also marks a key combination.
    static constexpr int kFirstModifier = 1;
    static constexpr int kSecondModifier = 2;

    int type = 0;
    DocumentActions* document = nullptr;
    int value = 0;
    MarkupElement* target = nullptr;
    // A submit's submitting element; for a MAP, the image that uses it.
    MarkupElement* related = nullptr;
    // Click coordinates and sizes, handed on to form submission.
    int numbers[4] = {};
    unsigned key = 0;
    int modifiers = 0;
    bool default_prevented = false;
    bool no_default = false;
};

}  // namespace velka
