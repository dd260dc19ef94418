/*
 * Splits a URL by writing terminators into the caller's text and pointing into it, so the parts
 * live only as long as that buffer. SplitUrl first cuts off the tail pieces asked for, then finds
 * the scheme's colon and passes the text between "//" and the next "/" to the authority splitter.
 * User information or a port that the flags do not ask for stays within the host's length.
 */
#include "core/url/url_parts.h"

#include <cstring>

namespace velka {

namespace {

// Length of a ":" at p, written plainly or as "%3a"; 0 for anything else.
int ColonLength(const char* p, const char* end) {
    if (*p == ':') return 1;
    if (end - p >= 3 && p[0] == '%' && p[1] == '3' && (p[2] == 'a' || p[2] == 'A')) return 3;
    return 0;
}

// Length of an "@" at p, written plainly or as "%40"; 0 for anything else.
int AtLength(const char* p, const char* end) {
    if (*p == '@') return 1;
    if (end - p >= 3 && p[0] == '%' && p[1] == '4' && p[2] == '0') return 3;
    return 0;
}

// Overwrites the first separator and answers the text behind it: "a#b" is left as "a" and gives
// "b". A separator at the end gives an empty text, not null.
char* CutAt(char* text, char separator) {
    char* found = std::strchr(text, separator);
    if (!found) return nullptr;
    *found = 0;
    return found + 1;
}

// Stops at the first character that is no digit; without digits the result is 0, which the caller
// treats as no port.
int ReadPort(const char* p, const char* end) {
    int port = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) port = (port * 10 + (*p - '0')) & 0xFFFF;
    return port;
}

// Steps over the authority [start, end): user, password, host and port.
void SplitAuthority(char* start, char* end, UrlParts* parts, int flags, int default_port) {
    char* user_separator = nullptr;
    int user_separator_length = 0;
    char* port_separator = nullptr;
    int port_separator_length = 0;
    char* at = nullptr;
    int at_length = 0;
    for (char* p = start; p < end;) {
        if (int colon = ColonLength(p, end)) {
            // Before any "@" it is still open whether a colon belongs to the user part or the
            // port, so the first one is kept as the user separator and sorted out after the loop.
            if (!at && !user_separator) {
                user_separator = p;
                user_separator_length = colon;
            } else if (at && !port_separator) {
                port_separator = p;
                port_separator_length = colon;
            }
            p += colon;
        } else if (int sign = AtLength(p, end)) {
            // A colon seen after an earlier "@" turns out to lie in the user part when another "@"
            // follows: "a@b:c@host" gives user "a@b" and password "c".
            if (port_separator && !user_separator) {
                user_separator = port_separator;
                user_separator_length = port_separator_length;
            }
            port_separator = nullptr;
            at = p;
            at_length = sign;
            p += sign;
        } else {
            ++p;
        }
    }
    char* host = start;
    if (at && (flags & kUrlUser)) {
        bool split_password = (flags & kUrlPassword) && user_separator && user_separator < at;
        parts->user = start;
        // Without the password flag the user runs up to the "@", colon and password included.
        parts->user_length = static_cast<std::int32_t>((split_password ? user_separator : at) - start);
        if (split_password) {
            parts->password = user_separator + user_separator_length;
            parts->password_length = static_cast<std::int32_t>(at - parts->password);
        }
        host = at + at_length;
    }
    parts->host = host;
    parts->host_length = static_cast<std::int32_t>(end - host);
    if (flags & kUrlPort) {
        // Without an "@" the first colon, kept as the user separator, is the one before the port,
        // as in "host:8080".
        char* separator = at ? port_separator : user_separator;
        int separator_length = at ? port_separator_length : user_separator_length;
        if (separator && separator >= host) {
            parts->host_length = static_cast<std::int32_t>(separator - host);
            parts->port = static_cast<std::uint16_t>(ReadPort(separator + separator_length, end));
        }
        if (!parts->port) parts->port = static_cast<std::uint16_t>(default_port);
    }
}

}  // namespace

int SplitUrl(char* text, UrlParts* parts, int flags, int default_port) {
    // Cleared before the null check, so the caller finds null pointers and zero lengths even when
    // nothing is split.
    std::memset(parts, 0, sizeof *parts);
    if (!text) return 0;
    if (flags & kUrlAuthorityOnly) {
        SplitAuthority(text, text + std::strlen(text), parts, flags, default_port);
        return 1;
    }
    // The order matters: with the fragment cut first, "a#b?c" keeps "b?c" as its fragment and has
    // no query. The same holds for a ";" inside a query.
    if (flags & kUrlFragment) parts->fragment = CutAt(text, '#');
    if (flags & kUrlQuery) parts->query = CutAt(text, '?');
    if (flags & kUrlParameters) parts->parameters = CutAt(text, ';');

    // A "#" or "?" left in the text ends the part that is split here.
    char* cut = std::strpbrk(text, "#?");
    char cut_char = cut ? *cut : 0;
    // The character is put back on both ways out, so the text behind it can still be reached
    // through the path.
    if (cut) *cut = 0;

    char* colon = std::strchr(text, ':');
    if (!colon) {
        if (cut) *cut = cut_char;
        return 0;
    }
    if (flags & kUrlScheme) {
        parts->scheme = text;
        parts->scheme_length = static_cast<std::int32_t>(colon - text);
    }
    char* path;
    if (colon[1] == '/' && colon[2] == '/') {
        char* authority = colon + 3;
        path = std::strchr(authority, '/');
        char* end = path ? path : authority + std::strlen(authority);
        SplitAuthority(authority, end, parts, flags, default_port);
    } else {
        // Without "//" there is no authority: the host stays null and the default port is not
        // filled in.
        path = colon + 1;
    }
    if (cut) *cut = cut_char;
    if (flags & kUrlPath) parts->path = path ? path : cut;
    return flags & kUrlPath;
}

}  // namespace velka
