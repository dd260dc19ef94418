#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/input/shortcut_section.h"

namespace velka {

// The shortcut sections by context name, each read from the setup files the
// first time its name is asked for, and kept (empty or not) so that every
// name is read only once.
class ShortcutTable {
public:
    explicit ShortcutTable(int type) : type_(type) {}
    ShortcutTable(const ShortcutTable&) = delete;
    ShortcutTable& operator=(const ShortcutTable&) = delete;
    virtual ~ShortcutTable() = default;

    // Null for no name or when out of memory.
    ShortcutSection* GetSection(const char16_t* name);
    int GetType() const { return type_; }

private:
    std::unordered_map<std::u16string, std::unique_ptr<ShortcutSection>> sections_;
    int type_;
};

}  // namespace velka
