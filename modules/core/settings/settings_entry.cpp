/*
 * Builds a settings entry as one memory block and swaps that block for a new one when a value
 * outgrows it. Create and SetValue both go through Build, which copies the texts before it frees
 * the old block, so running out of memory leaves the entry unchanged. SetValue skips Build when
 * the new value fits the room of the current block.
 */
#include "core/settings/settings_entry.h"

#include <cstring>
#include <new>


#include "core/allocation.h"
#include "core/status.h"
#include "core/text/text_length.h"

namespace velka {

namespace {

// A block of key, terminator, value, terminator; the value part is null
// when there is none.
char16_t* MakeBlock(const char16_t* key, int key_length, const char16_t* value, int value_length) {
    // A null value adds no units, an empty one adds its terminator: key "ab" with value "xyz"
    // takes 2 + 1 + 4 = 7 units.
    std::size_t units = static_cast<std::size_t>(key_length) + 1 + (value ? value_length + 1 : 0);
    auto* block = static_cast<char16_t*>(AllocateOrThrow(units * sizeof(char16_t)));
    std::memcpy(block, key, static_cast<std::size_t>(key_length) * sizeof(char16_t));
    block[key_length] = 0;
    if (value) {
        std::memcpy(block + key_length + 1, value, static_cast<std::size_t>(value_length) * sizeof(char16_t));
        block[key_length + 1 + value_length] = 0;
    }
    return block;
}

}  // namespace

int SettingsEntry::Create(SettingsEntry*& out, const char16_t* key, const char16_t* value) {
    out = nullptr;
    if (!key) return kStatusMissingArgument;
    auto* entry = new (std::nothrow) SettingsEntry();
    if (!entry) return kStatusOutOfMemory;
    if (int status = entry->Build(key, value); status < 0) {
        delete entry;
        return status;
    }
    out = entry;
    return kStatusOk;
}

SettingsEntry::~SettingsEntry() {
    Deallocate(block_);
}

int SettingsEntry::Build(const char16_t* key, const char16_t* value) {
    int key_length = UniLength(key);
    int value_length = UniLength(value);
    char16_t* block;
    try {
        block = MakeBlock(key, key_length, value, value_length);
    } catch (int status) {
        return status;
    }
    // Freed only now because SetValue passes the old block as the key, and the value may lie in it
    // too.
    Deallocate(block_);
    block_ = block;
    value_ = value ? block + key_length + 1 : nullptr;
    value_room_ = value_length;
    return kStatusOk;
}

int SettingsEntry::SetValue(const char16_t* value) {
    int value_length = UniLength(value);
    if (value && value_ && value_length <= value_room_) {
        // memmove, since the value may be a tail of the one stored here. value_room_ stays, so a
        // shorter value leaves space for a later longer one.
        std::memmove(value_, value, static_cast<std::size_t>(value_length + 1) * sizeof(char16_t));
        return kStatusOk;
    }
    return Build(block_, value);
}

bool SettingsEntry::ValueEquals(const char16_t* value) const {
    if (!value_ || !value) return !value_ && !value;
    const char16_t* a = value_;
    while (*a && *a == *value) ++a, ++value;
    return *a == *value;
}

}  // namespace velka
