#include "platform/windows/file_dialog.h"

#include <new>

#include "core/status.h"

namespace velka {

int FileAcceptFilter::AddEntry(std::u16string name, std::u16string pattern) try {
    // Room first (growing by doubling), so that a failure adds nothing.
    if (names_.size() == names_.capacity()) names_.reserve(2 * names_.capacity() + 4);
    if (patterns_.size() < names_.capacity()) patterns_.reserve(names_.capacity());
    names_.push_back(std::move(name));
    patterns_.push_back(std::move(pattern));
    return kStatusOk;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

void FileDialogRequest::OnFileChosen(const char16_t* path) {
    // A path that cannot be kept leaves the result empty.
    if (result_path.SetText(path) < 0) result_path.Empty();
}

}  // namespace velka
