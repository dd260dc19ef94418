/*
 * Reads the browser's own style files and keeps one parsed sheet per slot. LoadSheets takes the
 * files from the preference store in slot order and hands each to LoadSheet, which empties the
 * slot, decodes the text, parses it into a sheet without an owner and stores that. A file that
 * cannot be read is no error and leaves its slot empty; running out of memory is reported.
 */
#include "style/sheets/style_sheet_manager.h"

#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/utf8_codec.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"

namespace velka {

StyleSheetManager* GlobalStyleSheetManager = nullptr;

namespace {

// The file's bytes as UTF-16 (UTF-8, an initial byte-order mark passed
// over); false when it cannot be read.
bool ReadCssText(DiskFile& file, std::u16string& out) {
    if (file.Open(kFileKindText, kFileModeRead, 0, 0) < 0) return false;
    std::string bytes;
    char block[4096];
    while (file.Read(block, sizeof block)) bytes.append(block, static_cast<std::size_t>(file.BytesRead()));
    file.Close();
    std::size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int length = static_cast<int>(bytes.size() - skip);
    // The first pass has no output buffer and only measures, so that the second can write into a
    // string of the right size.
    out.resize(static_cast<std::size_t>(DecodeUtf8(bytes.data() + skip, length, nullptr)));
    DecodeUtf8(bytes.data() + skip, length, out.data());
    return true;
}

}  // namespace

StyleSheetManager::~StyleSheetManager() {
    for (CssStyleSheet*& sheet : sheets_) {
        delete sheet;
        sheet = nullptr;
    }
}

int StyleSheetManager::LoadSheets() {
    if (!GlobalPreferenceStore) return kStatusOk;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        DiskFile file;
        // The slot number doubles as the preference key, so the two enums must keep the same
        // order.
        file.CopyFrom(GlobalPreferenceStore->GetBrowserStyleFile(static_cast<BrowserStylePref>(slot)));
        VELKA_RETURN_IF_FAILED(LoadSheet(slot, file));
    }
    return kStatusOk;
}

int StyleSheetManager::LoadSheet(int slot, DiskFile& file) {
    if (slot < 0 || slot >= kSlotCount) return kStatusOk;
    // The old sheet goes first, so a failed reload leaves the slot empty, and pointers taken from
    // GetSheet earlier end here.
    delete sheets_[slot];
    sheets_[slot] = nullptr;
    if (!file.GetPath() || !file.Exists()) return kStatusOk;
    std::u16string text;
    try {
        if (!ReadCssText(file, text)) return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    auto* sheet = new (std::nothrow) CssStyleSheet(nullptr);
    if (!sheet) return kStatusOutOfMemory;
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    // A file without text skips the parser but still fills the slot, with a sheet that has no
    // rules.
    int status = length ? ParseStyleSheetData(sheet, nullptr, &piece, &length, 1, true, 0) : kStatusOk;
    if (status == kStatusOutOfMemory) {
        delete sheet;
        return status;
    }
    sheets_[slot] = sheet;
    return kStatusOk;
}

CssStyleSheet* StyleSheetManager::GetSheet(int slot) const {
    return slot >= 0 && slot < kSlotCount ? sheets_[slot] : nullptr;
}

}  // namespace velka
