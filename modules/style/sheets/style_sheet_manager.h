#pragma once

namespace velka {

class CssStyleSheet;
class DiskFile;

// The browser's own style sheets, from core start-up to shut-down: the
// default sheet applied to every document (slot 0), the user's sheet (1),
// the sheets of WML documents (2) and of two further document kinds (3 and
// 4), and one the cascade does not read (5). Loaded from the style files
// that the preferences name; a missing file leaves its slot empty. Every
// declaration of these sheets is of user origin.
class StyleSheetManager {
public:
    static constexpr int kSlotCount = 6;
    enum Slot : int { kDefaultSheet = 0, kUserSheet = 1, kWmlSheet = 2, kVkfSheet = 3, kCsrSheet = 4, kSsrSheet = 5 };

    StyleSheetManager() = default;
    virtual ~StyleSheetManager();
    StyleSheetManager(const StyleSheetManager&) = delete;
    StyleSheetManager& operator=(const StyleSheetManager&) = delete;

    // Loads every slot from the file the preferences name for it: 0, or -2
    // when memory runs out (the slots loaded so far stay).
    [[nodiscard]] int LoadSheets();
    // Loads one slot from a file: 0 (also for a missing file, which leaves
    // the slot empty), or -2.
    [[nodiscard]] int LoadSheet(int slot, DiskFile& file);
    // The sheet of a slot, null when it is empty.
    CssStyleSheet* GetSheet(int slot) const;

private:
    CssStyleSheet* sheets_[kSlotCount] = {};
};

// The program's manager, null until core start-up makes it.
extern StyleSheetManager* GlobalStyleSheetManager;

}  // namespace velka
