/*
 * Loads the shortcuts of one context name and indexes them by action chain. Load fetches the
 * settings section, and LoadFrom turns each line into strokes and a chain, skipping lines that
 * bind nothing. The shortcuts_ vector owns the results; by_chain_ only points into them, so a
 * shortcut must not be removed from the vector while it is indexed.
 */
#include "platform/input/shortcut_section.h"

#include <cstdio>
#include <string>

#include "core/settings/settings_entry.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "platform/input/key_mouse_setup.h"
#include "platform/input/key_text.h"
#include "platform/input/parse_user_actions.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

std::string Narrow(const char16_t* text) {
    std::string out;
    // Each UTF-16 unit outside ASCII becomes one "?", so a surrogate pair prints as two.
    for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// A line that binds nothing is left out, and the user is told which one.
void ReportSkippedLine(const UniString& section, const char16_t* key, const char* reason) {
    std::fprintf(stderr, "velka: key setup [%s] \"%s\": %s; the line is skipped\n", Narrow(section.Text()).c_str(),
                 Narrow(key).c_str(), reason);
}

}  // namespace

std::size_t ShortcutSection::ChainHash::operator()(const UserAction* chain) const {
    const char16_t* text = chain->Text1().Text();
    return static_cast<std::size_t>(chain->Number() + chain->data() + (text ? *text : 0));
}

bool ShortcutSection::ChainEqual::operator()(const UserAction* a, const UserAction* b) const {
    return UserActionChainsEqual(a, b);
}

int ShortcutSection::Load(const char16_t* name) {
    try {
        // The name is stored before any line is read because the skip messages print it.
        name_.SetTextOrThrow(name);
        int kind = type_ == kShortcutKeyboard ? kSetupKeyboard : type_ == kShortcutMouse ? 5 : kSetupMouse;
        bool from_default = false;
        SettingsSection* section =
            GlobalKeyMouseSetup ? GlobalKeyMouseSetup->ReadSection(name, kind, from_default, false) : nullptr;
        if (!section) return 0;
        // The section returned by ReadSection belongs to the caller and is freed here on every
        // path.
        std::unique_ptr<SettingsSection> owned(section);
        return LoadFrom(*owned);
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int ShortcutSection::LoadFrom(const SettingsSection& section) {
    for (SettingsEntry* entry = section.FirstEntry(); entry; entry = entry->Next()) {
        const char16_t* key = entry->GetKey();
        if (!entry->HasValue()) {
            ReportSkippedLine(name_, key, "no \"=\" and action list");
            continue;
        }
        std::vector<KeyStroke> strokes;
        // Lines for another platform are passed over without a message, as they are not mistakes.
        if (ParseKeyText(key, strokes) == KeyTextUse::kOtherPlatform) continue;
        UserAction* chain = nullptr;
        // On failure the chain is still null, so there is nothing to free, and the shortcuts taken
        // from earlier lines stay in place.
        VELKA_RETURN_IF_FAILED(ParseUserActions(entry->GetValue(), chain, 0));
        if (!chain) {
            ReportSkippedLine(name_, key, "no action");
            continue;
        }
        // A mouse line may come without a key; any strokes it does have are cleared below.
        if (type_ != kShortcutMouse && strokes.empty()) {
            DeleteUserAction(chain);
            ReportSkippedLine(name_, key, "no key");
            continue;
        }
        if (type_ == kShortcutMouse) strokes.clear();
        auto shortcut = std::make_unique<Shortcut>(std::move(strokes), chain);
        // emplace keeps an existing entry, so when two lines bind equal chains FindByChain returns
        // the earlier one. The later shortcut still goes into the list and keeps its strokes.
        by_chain_.emplace(chain, shortcut.get());
        shortcuts_.push_back(std::move(shortcut));
    }
    return 0;
}

Shortcut* ShortcutSection::FindByChain(const UserAction* chain) const {
    if (!chain) return nullptr;
    auto found = by_chain_.find(chain);
    return found == by_chain_.end() ? nullptr : found->second;
}

}  // namespace velka
