#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/text/uni_string.h"
#include "platform/input/shortcut.h"

namespace velka {

class SettingsSection;

// Kinds of shortcut tables: the keyboard's, and the mouse's (which has no
// strokes).
inline constexpr int kShortcutKeyboard = 2;
inline constexpr int kShortcutMouse = 3;

// The shortcuts of one context name, in file order, with the first shortcut
// bound to each distinct action chain.
class ShortcutSection {
public:
    ShortcutSection(int type) : type_(type) {}
    ShortcutSection(const ShortcutSection&) = delete;
    ShortcutSection& operator=(const ShortcutSection&) = delete;
    ~ShortcutSection() = default;

    // Reads the section of the name from the key setup files. A missing
    // section leaves it empty; a line without a usable key or action is
    // skipped with a message on the standard error. -2 when out of memory.
    [[nodiscard]] int Load(const char16_t* name);
    // Takes the lines of a settings section.
    [[nodiscard]] int LoadFrom(const SettingsSection& section);

    const UniString& GetName() const { return name_; }
    int GetType() const { return type_; }
    const std::vector<std::unique_ptr<Shortcut>>& Shortcuts() const { return shortcuts_; }
    // The first shortcut bound to an action chain equal to the given one
    // (UserActionChainsEqual), or null.
    Shortcut* FindByChain(const UserAction* chain) const;

private:
    struct ChainHash {
        std::size_t operator()(const UserAction* chain) const;
    };
    struct ChainEqual {
        bool operator()(const UserAction* a, const UserAction* b) const;
    };

    UniString name_;
    int type_;
    std::vector<std::unique_ptr<Shortcut>> shortcuts_;
    std::unordered_map<const UserAction*, Shortcut*, ChainHash, ChainEqual> by_chain_;
};

}  // namespace velka
