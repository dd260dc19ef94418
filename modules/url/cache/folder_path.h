#pragma once

#include <string>

namespace velka {

// The device path of a name in a folder: one separator between them, none
// added after a folder that ends with one (the device root "\"); an empty
// folder leaves the name alone.
[[nodiscard]] inline std::u16string PathInFolder(const std::u16string& folder, const char16_t* name) {
    if (folder.empty() || folder.back() == u'\\' || folder.back() == u'/') return folder + name;
    return folder + u"\\" + name;
}

}  // namespace velka
