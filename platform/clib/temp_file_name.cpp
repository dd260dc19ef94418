/*
 * Builds numbered candidate names in the normalized folder and tries to create each until one
 * succeeds, so the name is reserved by the creation itself. The out string changes only on
 * success.
 */
#include "platform/clib/temp_file_name.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/clib/file_access.h"
#include "platform/clib/path_normalizer.h"
#include "platform/clib/time_functions.h"

namespace velka::clib {

namespace {
std::atomic<unsigned> next_number{0};
}  // namespace

int MakeTempFileName(const char16_t* folder, const char16_t* prefix, std::u16string& out) {
    char16_t normalized[kMaxPath];
    NormalizePath(folder, normalized, kMaxPath);
    std::u16string base = normalized;
    if (base.empty() || base.back() != u'\\') base += u'\\';
    for (int i = 0; i < 3 && prefix && prefix[i]; ++i) base += prefix[i];

    // Like the system, start from the clock so that two runs rarely meet.
    unsigned start = next_number.fetch_add(1) + GetTickMilliseconds();
    for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
        // Stays within 1 to FFFF, at most four hex digits: a sum of 0xFFFE gives FFFF, and 0xFFFF
        // wraps to 1.
        unsigned number = (start + attempt) % 0xFFFF + 1;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%X", number);
        std::u16string candidate = base;
        for (const char* d = digits; *d; ++d) candidate += static_cast<char16_t>(*d);
        candidate += u".tmp";
        if (candidate.size() >= kMaxPath) return ENAMETOOLONG;
        if (uni_create_new(candidate.c_str()) == 0) {
            out = candidate;
            return 0;
        }
        // Only a taken name leads to the next number; another error ends the search at once.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace velka::clib
