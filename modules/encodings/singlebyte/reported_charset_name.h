#pragma once

#include <cstring>

namespace velka {

// The charset name a table converter reports: a copy of at most 127
// characters.
class ReportedCharsetName {
public:
    explicit ReportedCharsetName(const char* name) {
        std::strncpy(text_, name, sizeof text_ - 1);
        text_[sizeof text_ - 1] = '\0';
    }
    const char* CStr() const { return text_; }

private:
    char text_[128];
};

}  // namespace velka
