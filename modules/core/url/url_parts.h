#pragma once

#include <cstdint>

namespace velka {

// The parts of a URL text split by SplitUrl: pointers into the split text
// (null when absent) and the lengths of the parts that are not cut off by
// terminators.
struct UrlParts {
    char* scheme;
    char* user;
    char* password;
    char* host;
    char* path;
    char* parameters;
    char* query;
    char* fragment;
    std::int32_t scheme_length;
    std::int32_t user_length;
    std::int32_t password_length;
    std::int32_t host_length;
    std::uint16_t port;
};

// What SplitUrl fills or cuts off.
enum UrlSplitFlags : int {
    kUrlScheme = 0x01,         // the scheme and its length
    kUrlUser = 0x02,           // user information apart from the host
    kUrlPassword = 0x04,       // the password apart from the user
    kUrlPort = 0x10,           // the port apart from the host (default when none)
    kUrlPath = 0x20,           // the path field
    kUrlParameters = 0x40,     // cut off the parameters at the first ";"
    kUrlQuery = 0x80,          // cut off the query at the first "?"
    kUrlFragment = 0x100,      // cut off the fragment at the first "#"
    kUrlAuthorityOnly = 0x8000 // the text is an authority alone
};

// Splits an 8-bit URL text in place: the fragment, query and parameters
// asked for are cut off by terminators, the other parts are pointers with
// lengths. A user part ends at the last "@" (or "%40") of the authority, a
// ":" (or "%3a") separates user and password and, behind the "@", host and
// port. Answers 0 for a text without ":", else the path flag (1 for an
// authority alone).
int SplitUrl(char* text, UrlParts* parts, int flags, int default_port);

}  // namespace velka
