/*
 * Keeps a folder path together with a set flag, so that later code can append names to the path
 * directly. Text from callers and settings goes through SetPath, which adds the closing backslash.
 */
#include "core/files/folder.h"

#include "core/files/folder_table.h"
#include "core/settings/settings_file.h"
#include "core/status.h"

namespace velka {

namespace {

bool EndsInBackslash(const UniText& text) {
    int length = text.Length();
    return length > 0 && text.CharAt(length - 1) == u'\\';
}

}  // namespace

void Folder::SetPath(const char16_t* path) {
    // Built in a local first, so a throw while copying or appending leaves the folder unchanged.
    UniString new_path;
    new_path.SetTextOrThrow(path ? path : u"");
    if (!EndsInBackslash(new_path)) new_path.AppendTextOrThrow(u"\\");
    path_.SetOrThrow(new_path);
    set_ = 1;
}

void Folder::Assign(const Folder& other) {
    if (&other == this) return;
    if (other.path_.Text()) path_.SetOrThrow(other.path_);
    else path_.Empty();
    set_ = other.set_;
}

void Folder::Clear() {
    set_ = 0;
    path_.Empty();
}

void Folder::SetFromFolderId(int folder_id) {
    Assign(*GetFolder(folder_id));
}

void Folder::AppendSubfolder(const char16_t* name) {
    if (!IsSet()) return;
    for (const char16_t* p = name; p && *p; ++p)
        if (*p == u'\\') ThrowStatus(kStatusFailed);
    // The whole name was checked before this first append, so a refused name leaves the path as it
    // was.
    path_.AppendTextOrThrow(name ? name : u"");
    path_.AppendTextOrThrow(u"\\");
}

void Folder::ReadFromPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key,
                           const Folder* default_folder) {
    const char16_t* default_path = default_folder && default_folder->IsSet() ? default_folder->path_.Text() : nullptr;
    UniString value;
    ThrowIfFailed(settings.ReadString(section, key, value, default_path));
    // SetPath would turn an empty value into a set folder "\", so it is cleared instead.
    if (value.IsEmpty()) {
        Clear();
        return;
    }
    SetPath(value.Text());
}

}  // namespace velka
