#pragma once

#include <string>
#include <vector>

#include "core/files/folder.h"
#include "core/text/uni_string.h"

namespace velka {

class TopLevelWindow;

// Hears the path a file dialog's user chose.
class FileDialogListener {
public:
    virtual ~FileDialogListener() = default;
    virtual void OnFileChosen(const char16_t* path) = 0;
};

// The file types a file dialog offers: for each entry its name and its
// extension patterns ("*.png;*.gif;*.").
class FileAcceptFilter {
public:
    // 0, or -2 with nothing added.
    [[nodiscard]] int AddEntry(std::u16string name, std::u16string pattern);
    int GetCount() const { return static_cast<int>(names_.size()); }
    const std::u16string& GetName(int index) const { return names_[index]; }
    const std::u16string& GetPattern(int index) const { return patterns_[index]; }

private:
    std::vector<std::u16string> names_;
    std::vector<std::u16string> patterns_;
};

// What a file dialog is asked: where it starts, which types it offers and
// who hears the choice (the request itself unless another listener is
// given, keeping the path as its result).
class FileDialogRequest : public FileDialogListener {
public:
    void OnFileChosen(const char16_t* path) override;

    UniString result_path;
    FileDialogListener* listener = this;
    Folder initial_folder;
    UniString initial_name;
    const FileAcceptFilter* filter = nullptr;  // not owned; null offers every file
    bool open = true;                          // an open-file dialog
};

// The platform's file-selection dialog. This platform supplies none: the
// factory answers -1.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Shows the dialog; the request's listener hears a chosen path, nothing
    // when the user cancels. 0 or a failure status.
    [[nodiscard]] virtual int OpenFile(TopLevelWindow* owner, const char16_t* title, FileDialogRequest* request) = 0;
};

}  // namespace velka
