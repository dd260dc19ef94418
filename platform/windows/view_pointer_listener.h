#pragma once

namespace velka {

// What the pointer did over a view window.
enum class PointerAction : int {
    kMove = 0,
    kPress = 1,
    kRelease = 2,
};

// Hears the pointer over a view window's client area; set by the view's
// owner. Points are in the view's client coordinates, modifiers are the
// modifier keys held (SystemInfo's bits).
class ViewPointerListener {
public:
    virtual ~ViewPointerListener() = default;
    virtual void OnPointer(PointerAction action, int x, int y, int modifiers) = 0;
};

}  // namespace velka
