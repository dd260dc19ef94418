#pragma once

#include <string>
#include <vector>

#include "url/records/url_allocated.h"

namespace velka {

// The device owner's restriction of the URLs the browser loads: include and
// exclude patterns ("*" any run, case ignored) read once from the settings
// file that the preference "URL Filter File" names. Without a file every
// URL is allowed; with one, only URLs that an include pattern matches load,
// and "prioritize excludelist" (default 1) decides which list wins when both
// match. Made at core start-up; main thread only.
class UrlFilter : public UrlAllocated {
public:
    // A filter with its file read. A missing file is no failure (every URL
    // is allowed then); -2 when out of memory.
    [[nodiscard]] static int Create(UrlFilter*& out);

    // Reads the file named by the preference: 0, -7 when the named file does
    // not exist, -2 when out of memory.
    [[nodiscard]] int ReadFile();
    [[nodiscard]] int ReadFile(const char16_t* path);
    // Sets allowed to 1 or 0 by the lists, or leaves it as the caller set it
    // when no pattern matches; without a filter file sets 1. 0, or -2.
    [[nodiscard]] int Check(const char16_t* url, int& allowed) const;

    bool IsInForce() const { return in_force_; }

private:
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);
    UrlFilter() = default;

    static bool AnyMatches(const std::vector<std::u16string>& patterns, const char16_t* url);

    bool in_force_ = false;
    std::vector<std::u16string> include_;
    std::vector<std::u16string> exclude_;
    int prioritize_exclude_ = 1;
};

// The filter from core start-up to core shut-down; null outside (every URL
// is allowed then).
inline UrlFilter* GlobalUrlFilter = nullptr;

}  // namespace velka
