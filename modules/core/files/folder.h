#pragma once

#include "core/text/uni_string.h"

namespace velka {

class SettingsFile;

// One named folder: unset until a path is given; a set path always ends in
// a backslash.
class Folder {
public:
    bool IsSet() const { return set_ != 0; }
    const UniString& GetPath() const { return path_; }

    // Sets the path, appending a backslash when the text is empty or lacks
    // one. Throws when the copy fails.
    void SetPath(const char16_t* path);
    void Assign(const Folder& other);
    // Unset, with an empty path.
    void Clear();
    void SetFromFolderId(int folder_id);
    // Appends a sub-folder name and a backslash to a set folder; a name
    // holding a backslash throws -1.
    void AppendSubfolder(const char16_t* name);
    // The folder from a string setting, the default folder's path as the
    // default; set exactly when the value is not empty.
    void ReadFromPrefs(SettingsFile& settings, const char16_t* section, const char16_t* key,
                       const Folder* default_folder);

private:
    int set_ = 0;
    UniString path_;
};

}  // namespace velka
