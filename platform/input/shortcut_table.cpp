/*
 * Looks sections up by name and loads them on demand; the returned pointers stay valid while the
 * table lives.
 */
#include "platform/input/shortcut_table.h"

#include <new>

namespace velka {

ShortcutSection* ShortcutTable::GetSection(const char16_t* name) {
    if (!name) return nullptr;
    std::u16string key(name);
    if (auto found = sections_.find(key); found != sections_.end()) return found->second.get();
    auto section = std::unique_ptr<ShortcutSection>(new (std::nothrow) ShortcutSection(type_));
    // A section that fails to load is not kept, so the next request tries again.
    if (!section || section->Load(name) < 0) return nullptr;
    ShortcutSection* result = section.get();
    sections_.emplace(std::move(key), std::move(section));
    return result;
}

}  // namespace velka
