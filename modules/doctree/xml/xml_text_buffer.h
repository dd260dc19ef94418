#pragma once

#include <string>

namespace velka {

// The XML front end's one growable text, shared by every document: the
// parser driver formats the headings of its reports into it. It lives from
// core start-up to core shut-down.
class XmlTextBuffer {
public:
    // Makes the shared text; 0, or -2 when out of memory.
    [[nodiscard]] static int Create();
    static void Destroy();
    // The shared text, null before Create and after Destroy.
    static std::u16string* Get();
};

}  // namespace velka
