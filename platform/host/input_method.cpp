// Input-method composition: what the backend's input method composes
// reaches the focus window as composition messages.

#include "platform/host/window_messages.h"
#include "platform/host/window_records.h"

namespace host {

// The new state is stored before anything is posted, so a window handling the messages can already
// query it. From idle, "ab" posts a start and an update carrying 'a'; a following empty text posts
// an update carrying 0, then the end.
void WindowSystem::InjectComposition(const std::u16string& text, int cursor) {
    bool starting;
    {
        std::lock_guard lock(mutex_);
        // Without this, empty text while idle would post a whole start, update and end sequence.
        if (!composing_ && text.empty()) return;
        starting = !composing_;
        composing_ = !text.empty();
        composition_ = text;
        composition_cursor_ = cursor;
    }
    if (starting) PostInput(kWmImeStartComposition, 0, 0);
    PostInput(kWmImeComposition, text.empty() ? 0 : text[0], kGcsCompStr | kGcsCursorPos | kGcsCompAttr);
    if (text.empty()) PostInput(kWmImeEndComposition, 0, 0);
}

// With no composition open, the text arrives as plain characters, one per UTF-16 unit, so a
// surrogate pair makes two calls.
void WindowSystem::InjectCompositionResult(const std::u16string& text) {
    bool was_composing;
    {
        std::lock_guard lock(mutex_);
        was_composing = composing_;
        if (was_composing) {
            composing_ = false;
            composition_.clear();
            composition_cursor_ = 0;
            composition_result_ = text;
        }
    }
    if (!was_composing) {
        for (char16_t unit : text) InjectChar(unit);
        return;
    }
    PostInput(kWmImeComposition, text.empty() ? 0 : text[0], kGcsResultStr);
    PostInput(kWmImeEndComposition, 0, 0);
}

// The flag must match exactly: combined flags give an empty string. The result outlives its
// composition until another replaces it.
std::u16string WindowSystem::GetCompositionString(unsigned which) {
    std::lock_guard lock(mutex_);
    if (which == kGcsResultStr) return composition_result_;
    return which == kGcsCompStr ? composition_ : std::u16string();
}

int WindowSystem::GetCompositionCursor() {
    std::lock_guard lock(mutex_);
    return composition_cursor_;
}

std::vector<std::uint8_t> WindowSystem::GetCompositionAttributes() {
    std::lock_guard lock(mutex_);
    // One zero per UTF-16 unit, keeping the array as long as the composition string.
    return std::vector<std::uint8_t>(composition_.size(), 0);
}

bool WindowSystem::IsComposing() {
    std::lock_guard lock(mutex_);
    return composing_;
}

void WindowSystem::CompleteComposition() {
    std::u16string text;
    {
        std::lock_guard lock(mutex_);
        if (!composing_) return;
        text = composition_;
    }
    // Called after the lock's scope ends because it locks mutex_ itself.
    InjectCompositionResult(text);
}

void WindowSystem::SetImeOpen(bool open) {
    std::lock_guard lock(mutex_);
    ime_open_ = open;
}

bool WindowSystem::IsImeOpen() {
    std::lock_guard lock(mutex_);
    return ime_open_;
}

}  // namespace host
