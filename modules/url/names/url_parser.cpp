// URL parsing: a UTF-16 URL text is cleaned, resolved against the URL of the
// document it came from, normalised and turned into the 8-bit text whose
// store key names a URL record.

#include <cstring>
#include <new>
#include <string>

#include "core/text/ascii.h"
#include "core/status.h"
#include "core/text/number_text.h"
#include "core/text/utf8_codec.h"
#include "core/url/url_escapes.h"
#include "url/hosts/host_name_conversion.h"
#include "url/hosts/host_record.h"
#include "url/names/url_escaping.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_scheme_names.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

using Text = std::u16string;
constexpr std::size_t kNone = Text::npos;

// True when text holds the ASCII word at pos, letters compared without case.
bool MatchesAt(const Text& text, std::size_t pos, const char* word) {
    // Only the text is lower-cased, so word must be given in lower case: "%3a" also finds "%3A",
    // but "%3A" would find nothing. A text that ends too early does not match.
    for (std::size_t i = 0; word[i]; ++i) {
        if (pos + i >= text.size() || LowerAscii(text[pos + i]) != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}

bool StartsWith(const Text& text, const char16_t* prefix) {
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// The position just behind the third "/" of a text; kNone when it has
// fewer.
std::size_t AfterThirdSlash(const Text& text) {
    std::size_t pos = 0;
    for (int found = 0; found < 3; ++found) {
        pos = text.find(u'/', pos);
        if (pos == kNone) return kNone;
        ++pos;
    }
    return pos;
}

// Bases against which no relative text is resolved.
bool ResolvesNothing(int base_type) {
    return base_type == kUrlTypeInternal || base_type == kUrlTypeJavascript || base_type == kUrlTypeNokia ||
           base_type == kUrlTypeData;
}

// For these types ParseUrl runs NormaliseHost, which decodes and converts the host and adds a
// missing "/" behind it.
bool NormalisesHost(int type) {
    return type == kUrlTypeHttp || type == kUrlTypeFile || type == kUrlTypeNews || type == kUrlTypeHttps ||
           type == kUrlTypeSnews;
}

bool IsNews(int type) {
    return type == kUrlTypeNews || type == kUrlTypeSnews;
}

// ParseUrl does not run EscapeUrlChars on texts of these types.
bool KeepsEscapes(int type) {
    return type == kUrlTypeNews || type == kUrlTypeNewsPost || type == kUrlTypeJavascript ||
           type == kUrlTypeSnews || type == kUrlTypeSnewsPost;
}

// The end of the authority that starts at start: the first "#", "/", ";"
// or "?".
std::size_t AuthorityEnd(const Text& text, std::size_t start) {
    std::size_t end = text.find_first_of(u"#/;?", start);
    return end == kNone ? text.size() : end;
}

// The start of the host in the authority [start, end): behind its last "@"
// (or "%40"), and behind a "%3a" right after that.
std::size_t HostStart(const Text& text, std::size_t start, std::size_t end) {
    // The scan goes on to the last "@", so in "a@b@host" the host is "host" and the rest belongs
    // to the user part. The test against end keeps an escape that reaches past the authority from
    // counting.
    std::size_t host = start;
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] == u'@') {
            host = i + 1;
        } else if (MatchesAt(text, i, "%40") && i + 3 <= end) {
            host = i + 3;
        }
    }
    if (host > start && host + 3 <= end && MatchesAt(text, host, "%3a")) host += 3;
    return host;
}

// Removes the last segment of a prefix that ends in "/", keeping it at
// least floor characters long.
void PopSegment(Text& prefix, std::size_t floor) {
    if (prefix.size() <= floor) return;
    std::size_t slash = prefix.size() >= 2 ? prefix.rfind(u'/', prefix.size() - 2) : kNone;
    std::size_t size = slash == kNone ? floor : slash + 1;
    prefix.resize(size < floor ? floor : size);
}

// Applies the leading "./" and "../" segments of a relative text to the
// prefix it is resolved against; what cannot be applied is dropped.
void ApplyLeadingDots(Text& prefix, Text& text, std::size_t floor) {
    for (;;) {
        if (StartsWith(text, u"./")) {
            text.erase(0, 2);
        } else if (StartsWith(text, u"../")) {
            text.erase(0, 3);
            PopSegment(prefix, floor);
        } else if (text == u"..") {
            text.clear();
            PopSegment(prefix, floor);
        } else if (text == u".") {
            text.clear();
        } else {
            return;
        }
    }
}

// A "." or "/" at pos, written plainly or escaped: its length, 0 for
// anything else.
std::size_t DotAt(const Text& text, std::size_t pos, std::size_t end) {
    if (pos < end && text[pos] == u'.') return 1;
    return pos + 3 <= end && MatchesAt(text, pos, "%2e") ? 3 : 0;
}

std::size_t SlashAt(const Text& text, std::size_t pos, std::size_t end) {
    if (pos < end && text[pos] == u'/') return 1;
    return pos + 3 <= end && MatchesAt(text, pos, "%2f") ? 3 : 0;
}

// Unescapes the "." and "/" escapes of dot segments ("./" and "../" right
// after a "/") in [start, end); answers the new end.
std::size_t UnescapeDotSegments(Text& text, std::size_t start, std::size_t end) {
    // "/%2e%2E/x" becomes "/../x", which RemoveDotSegments can then recognise, as it looks for
    // plain characters only. The scan goes on inside the replaced text, so the slash that closes
    // one dot segment can open the next.
    for (std::size_t i = start; i < end; ++i) {
        if (text[i] != u'/') continue;
        std::size_t pos = i + 1;
        std::size_t dots = 0;
        Text plain;
        while (dots < 2) {
            std::size_t length = DotAt(text, pos, end);
            if (!length) break;
            pos += length;
            plain += u'.';
            ++dots;
        }
        if (!dots) continue;
        std::size_t slash = SlashAt(text, pos, end);
        // Dots followed by anything but a slash or the end belong to an ordinary name, as in
        // "/%2ename", and keep their escapes.
        if (!slash && pos != end) continue;
        if (slash) plain += u'/';
        std::size_t old_length = pos + slash - (i + 1);
        // An escape is longer than its character, so equal lengths mean that the segment was
        // already plain.
        if (old_length == plain.size()) continue;
        text.replace(i + 1, old_length, plain);
        end -= old_length - plain.size();
    }
    return end;
}

// Removes the dot segments of the path [start, end); answers the new end.
std::size_t RemoveDotSegments(Text& text, std::size_t start, std::size_t end) {
    // Reads from a copy and builds the result in out, where ".." can cut off what was already
    // written. "/a/./b/../c" grows to "/a", then "/a/b", falls back to "/a" and ends as "/a/c".
    Text path = text.substr(start, end - start);
    Text out;
    out.reserve(path.size());
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == u'/') {
            if (path.compare(i, 3, u"/./") == 0) {
                // Only two of the three characters are skipped: the second slash stays to open the
                // next segment.
                i += 2;
                continue;
            }
            if (i + 2 == path.size() && path.compare(i, 2, u"/.") == 0) {
                out += u'/';
                i += 2;
                continue;
            }
            bool final_dots = i + 3 == path.size() && path.compare(i, 3, u"/..") == 0;
            if (final_dots || path.compare(i, 4, u"/../") == 0) {
                // Without a slash in out there is nothing left to go up to, so the ".." is
                // dropped: "/../x" gives "/x".
                std::size_t slash = out.rfind(u'/');
                out.resize(slash == kNone ? 0 : slash);
                i += 3;
                // A final ".." names a directory, so the slash is put back: "/a/.." gives "/".
                if (final_dots) out += u'/';
                continue;
            }
        }
        out += path[i++];
    }
    text.replace(start, end - start, out);
    return start + out.size();
}

// The escapes of the host [start, end) decoded, runs of escapes read as
// UTF-8.
Text DecodeHostEscapes(const Text& text, std::size_t start, std::size_t end) {
    Text host;
    std::string bytes;
    for (std::size_t i = start; i < end;) {
        bytes.clear();
        // A character may take several escapes, so the bytes of a whole run are collected before
        // decoding: "%C3%BC" becomes one character, not two. A "%" without two hex digits behind
        // it ends the run and is copied as it is.
        while (i + 3 <= end && text[i] == u'%' && IsAsciiHexDigit(text[i + 1]) && IsAsciiHexDigit(text[i + 2])) {
            bytes.push_back(static_cast<char>(HexPairValue(text[i + 1], text[i + 2])));
            i += 3;
        }
        if (!bytes.empty()) {
            std::size_t at = host.size();
            // The first call only counts the units, and the second writes them into the room made
            // for them.
            host.resize(at + static_cast<std::size_t>(DecodeUtf8(bytes.data(), static_cast<int>(bytes.size()), nullptr)));
            DecodeUtf8(bytes.data(), static_cast<int>(bytes.size()), host.data() + at);
            continue;
        }
        host += text[i++];
    }
    return host;
}

bool IsAscii(const Text& text) {
    for (char16_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The length of the query parameter name at pos when it is the two-letter
// name (each letter plain in either case or escaped), else 0.
std::size_t ParameterNameAt(const std::string& text, std::size_t pos, const char* name) {
    // Answers the length as written in the text, not that of the name: "%62n=1" matches "bn" with
    // length 4. The caller uses it to keep the spelling of the name.
    std::size_t start = pos;
    for (; *name; ++name) {
        if (pos >= text.size()) return 0;
        char c = text[pos];
        if (c == '%' && pos + 2 < text.size() && IsAsciiHexDigit(text[pos + 1]) && IsAsciiHexDigit(text[pos + 2])) {
            c = static_cast<char>(HexPairValue(text[pos + 1], text[pos + 2]));
            pos += 3;
        } else {
            ++pos;
        }
        // Lower-casing comes after decoding, so an escaped capital such as "%42" also matches "b".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != *name) return 0;
    }
    // The name must end here, or "bnx=1" would be taken for "bn".
    bool ends = pos == text.size() || text[pos] == '=' || text[pos] == '&' || text[pos] == '#';
    return ends ? pos - start : 0;
}

}  // namespace

// For a host whose record has a built-in suffix, rewrites the values of the query parameters "bn"
// and "bv": "?q=1&bn=x&bv=2#f" becomes "?q=1&bn=Velka&bv=601#f". Other parameters, their order and
// the fragment are copied unchanged, and a missing parameter is not added.
void UrlManager::MarkBuiltInHostQuery() {
    std::size_t separator = result_.find("://");
    if (separator == std::string::npos) return;
    std::size_t start = separator + 3;
    std::size_t end = result_.find_first_of("/?#", start);
    if (end == std::string::npos) end = result_.size();
    // Takes the last "@" before the end of the authority; one found before start is not part of it
    // and is ignored.
    std::size_t at = result_.rfind('@', end);
    std::size_t host_start = at != std::string::npos && at >= start ? at + 1 : start;
    std::size_t colon = result_.find(':', host_start);
    std::size_t host_end = colon != std::string::npos && colon < end ? colon : end;
    HostRecord* host = FindOrCreateHostRecord(result_.substr(host_start, host_end - host_start).c_str(), true);
    std::size_t query = result_.find('?', start);
    if (!host || !host->HasBuiltInSuffix() || query == std::string::npos) return;

    std::size_t limit = working_capacity_ > 16 ? working_capacity_ - 16 : 0;
    std::string rebuilt = result_.substr(0, query + 1);
    std::size_t pos = query + 1;
    // pos may equal the size, which handles an empty last parameter, as behind a closing "?" or
    // "&"; the loop then leaves through the break below.
    while (pos <= result_.size()) {
        std::size_t next = result_.find_first_of("&#", pos);
        if (next == std::string::npos) next = result_.size();
        std::string parameter = result_.substr(pos, next - pos);
        std::size_t name = ParameterNameAt(result_, pos, "bn");
        const char* value = "Velka";
        if (!name) {
            name = ParameterNameAt(result_, pos, "bv");
            value = "601";
        }
        // The name keeps its original spelling and only the value is replaced; a bare "bn" gains
        // "=Velka".
        if (name) parameter = result_.substr(pos, name) + "=" + value;
        // Giving up here leaves result_ untouched, because the new text is built apart and swapped
        // in only when complete.
        if (rebuilt.size() + parameter.size() + 1 > limit) return;
        rebuilt += parameter;
        if (next >= result_.size() || result_[next] == '#') {
            rebuilt += result_.substr(next);
            break;
        }
        rebuilt += '&';
        pos = next + 1;
    }
    result_.swap(rebuilt);
}

// Reads the scheme from a zero-terminated text and lower-cases it in place, so the caller's buffer
// changes. The scheme must be a run of ASCII letters and digits directly before a ":"; "page.html"
// and "/a:b" give kUrlTypeNone and are treated as relative.
int UrlManager::GetTypeOfText(char16_t* text) {
    while (IsAsciiSpace(*text)) ++text;
    int length = 0;
    while (IsAsciiAlphanumeric(text[length])) ++length;
    if (!length || text[length] != u':') return kUrlTypeNone;
    for (int i = 0; i < length; ++i) text[i] = LowerAscii(text[i]);
    int type = LookupUniScheme(text, length);
    // "http:page" is reported as having no type, which sends it to ResolveAgainstBase, where the
    // scheme is stripped again. Reading two characters ahead stays within the text: the second is
    // read only when the first is a slash and so not the final zero.
    if ((type == kUrlTypeHttp || type == kUrlTypeHttps) && (text[length + 1] != u'/' || text[length + 2] != u'/')) {
        return kUrlTypeNone;
    }
    return type;
}

// Runs the steps in a fixed order on the 16-bit text in work_, then encodes it into result_, where
// the 8-bit work is done. The answer points into result_ and is valid only until that string
// changes. On failure it is null, with the reason in status.
const char* UrlManager::ParseUrl(const UrlRecord* base, const char16_t* text, int& type, int& status) {
    type = kUrlTypeNone;
    status = kStatusOk;
    if (!text) {
        status = kStatusMissingArgument;
        return nullptr;
    }
    try {
        while (IsAsciiSpace(*text)) ++text;
        std::size_t length = std::char_traits<char16_t>::length(text);
        // When UTF-8 escaping is off, NormalisePath turns a character from 0x80 to 0xFF into a
        // three-character escape, so each may need two more places.
        std::size_t extra = 0;
        if (!IsUtf8EscapeUrlsOn()) {
            for (std::size_t i = 0; i < length; ++i) {
                if (text[i] >= 0x80 && text[i] <= 0xFF) extra += 2;
            }
        }
        std::size_t base_length = base ? std::strlen(base->Name().GetName(kUrlNameFull)) : 0;
        SizeWorkingBuffers(length + extra + base_length);

        work_.assign(text, length);
        if (work_.size() >= 2) {
            while (!work_.empty() && IsAsciiSpace(work_.back())) work_.pop_back();
        }
        // Line breaks are removed inside the text too, and before the scheme is read, so a break
        // in the middle of "http" does not hide it.
        std::erase_if(work_, [](char16_t c) { return c == u'\r' || c == u'\n'; });

        type = GetTypeOfText(work_.data());
        int base_type = base ? base->Name().GetStoredType() : kUrlTypeNone;
        // Only a text without a scheme of its own is resolved. Against a base that resolves
        // nothing it keeps kUrlTypeNone and goes on through the steps below.
        if (type == kUrlTypeNone && !ResolvesNothing(base_type)) ResolveAgainstBase(base, type);
        if (type != kUrlTypeJavascript && type != kUrlTypeUnknown) LowerCaseHost();
        // Must come before NormalisePath, which looks for the first slash behind the host and does
        // nothing without one; NormaliseHost adds that slash where it is missing.
        if (NormalisesHost(type)) {
            status = NormaliseHost(type);
            if (status < 0) return nullptr;
        }
        if (type != kUrlTypeJavascript) NormalisePath(type);

        // Measured first, so that the encoder writes into a string of exactly the right size.
        result_.resize(static_cast<std::size_t>(MeasureUtf8(work_.data(), static_cast<int>(work_.size()))));
        EncodeUtf8(work_.data(), static_cast<int>(work_.size()), result_.data(), static_cast<int>(result_.size()),
                   nullptr);
        if (!KeepsEscapes(type) && result_.compare(0, 5, "file:") != 0 && CountCharsToEscape(result_.c_str())) {
            // At worst each character becomes a three-character escape, and one more place is kept
            // for the final zero; the string is then cut to the length really written.
            std::string escaped(result_.size() * 3 + 1, '\0');
            escaped.resize(static_cast<std::size_t>(EscapeUrlChars(escaped.data(), result_.c_str())));
            result_.swap(escaped);
        }
        // Comes last, because it compares parameter names in the finished 8-bit text and replaces
        // result_ itself.
        if (type == kUrlTypeHttp || type == kUrlTypeHttps) MarkBuiltInHostQuery();
        return result_.c_str();
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
        return nullptr;
    }
}

// Turns the relative text in work_ into an absolute one and gives it the type of the base. The
// cases run from the most to the least specific: "//host", "/path", news bases, then everything
// that needs a directory prefix.
void UrlManager::ResolveAgainstBase(const UrlRecord* base, int& type) {
    Text base_text;
    // The raw form is used because display unescaping would change the escapes of the base before
    // they are copied into the new URL.
    if (base && !base->IsEmptyRecord()) base_text = base->Name().GetUniName(kUrlNameRaw);
    int base_type = base ? base->Name().GetStoredType() : kUrlTypeNone;
    // The first 7 characters must go before the slashes are counted, or the position behind the
    // third one would be measured from the wrong start.
    if (base_type == kUrlTypeEdited) base_text.erase(0, 7);
    if (base_text.empty()) {
        // With nothing to resolve against, the text is marked unknown, and UrlName::Set will keep
        // such a text whole if it finds no scheme either.
        type = kUrlTypeUnknown;
        return;
    }
    Text& text = work_;
    std::size_t third = AfterThirdSlash(base_text);
    if (StartsWith(text, u"//")) {
        std::size_t colon = base_text.find(u':');
        if (colon == kNone) return;
        text.insert(0, base_text, 0, colon + 1);
        type = base_type;
        return;
    }
    if (StartsWith(text, u"/")) {
        if (third == kNone) {
            text.insert(0, base_text);
        } else {
            text.replace(0, 1, base_text, 0, third);
        }
        type = base_type;
        return;
    }
    if (IsNews(base_type)) {
        // Against a news base the text is not a path: it only gets the scheme and a colon in
        // front. The letters are inserted from last to first, each at the start. GetSchemeName
        // applies the alias, so an nntp base gives "nntp:".
        text.insert(0, u":");
        const char* scheme = base->Name().GetSchemeName();
        for (std::size_t i = std::strlen(scheme); i > 0; --i) text.insert(text.begin(), static_cast<char16_t>(scheme[i - 1]));
        type = base_type;
        return;
    }
    bool http = base_type == kUrlTypeHttp || base_type == kUrlTypeHttps;
    // "http:page" against an http base means "page". GetTypeOfText reports such a text as typeless
    // because no "//" follows the scheme.
    if (base_type == kUrlTypeHttp && MatchesAt(text, 0, "http:")) text.erase(0, 5);
    if (base_type == kUrlTypeHttps && MatchesAt(text, 0, "https:")) text.erase(0, 6);

    // The floor keeps "../" segments from eating into the scheme and host of the base.
    std::size_t floor = third == kNone ? base_text.size() : third;
    Text prefix;
    if (text.empty()) {
        // An empty text stands for the base itself, with its query.
        prefix = base_text;
    } else if (text[0] == u'/') {
        // A leading slash can show up only now, when "http:/x" has lost its scheme above.
        prefix = third == kNone ? base_text : base_text.substr(0, third);
        if (third != kNone) text.erase(0, 1);
    } else if (third == kNone) {
        prefix = base_text + u"/";
        floor = prefix.size();
    } else {
        // For http and https the base is cut at its query, so a slash inside the query does not
        // count as a directory.
        std::size_t query = base_text.find(u'?');
        std::size_t end = http && query != kNone ? query : base_text.size();
        if (text[0] == u'?') {
            prefix = base_text.substr(0, query == kNone ? end : query);
        } else {
            std::size_t slash = base_text.rfind(u'/', end ? end - 1 : 0);
            std::size_t size = slash == kNone || slash + 1 < third ? third : slash + 1;
            prefix = base_text.substr(0, size);
        }
    }
    ApplyLeadingDots(prefix, text, floor);
    if (prefix.empty()) return;
    text.insert(0, prefix);
    type = base_type;
}

void UrlManager::LowerCaseHost() {
    std::size_t separator = work_.find(u"://");
    if (separator == kNone) return;
    std::size_t start = separator + 3;
    std::size_t end = AuthorityEnd(work_, start);
    // Starts at the host, so user name and password keep their case.
    for (std::size_t i = HostStart(work_, start, end); i < end; ++i) work_[i] = LowerAscii(work_[i]);
}

int UrlManager::NormaliseHost(int type) {
    std::size_t separator = work_.find(u"://");
    if (separator == kNone) return kStatusOk;
    std::size_t start = separator + 3;
    std::size_t end = AuthorityEnd(work_, start);
    std::size_t host_start = HostStart(work_, start, end);
    // A colon beyond the authority belongs to the path or query, so the host then runs to the end
    // of the authority and there is no port.
    std::size_t colon = work_.find(u':', host_start);
    std::size_t host_end = colon == kNone || colon > end ? end : colon;
    bool has_port = host_end < end;
    bool insert_slash = (end == work_.size() || work_[end] != u'/') && !(IsNews(type) && !has_port);

    Text host = DecodeHostEscapes(work_, host_start, host_end);
    std::size_t port_length = end - host_end;
    // Checks the working capacity for a host that grows in conversion, before anything is changed.
    // A text of 30 characters with a 10-character host and the port ":8080" needs 5 + 50 + 30 + 3
    // = 88.
    if (working_capacity_ < port_length + 5 * host.size() + work_.size() + 3) return kStatusOutOfRange;

    std::string ascii;
    HostRecord* known = nullptr;
    // An ASCII host that already has a record under exactly this name is used as it is, and the
    // conversion is skipped.
    if (IsAscii(host)) {
        ascii.assign(host.begin(), host.end());
        known = hosts_.FindOrCreate(ascii.c_str(), false);
    }
    if (known && std::strcmp(known->GetName(), ascii.c_str()) == 0) {
        ascii = known->GetName();
    } else {
        // True for a news URL whose authority has no colon at all; the search starts at the user
        // part, so a colon before a password counts as well. A search without a result gives the
        // largest position, which also passes the test.
        bool news_form = IsNews(type) && work_.find(u':', start) >= end;
        VELKA_RETURN_IF_FAILED(ConvertHostToAscii(host.data(), host.size(), news_form, ascii));
    }
    Text converted(ascii.begin(), ascii.end());
    // The slash goes in before the host is replaced, because a host of another length would move
    // the position end.
    if (insert_slash) work_.insert(end, u"/");
    work_.replace(host_start, host_end - host_start, converted);
    return kStatusOk;
}

// Without "://" the whole text is treated as the path. With it, the path starts at the first slash
// behind the authority, and a text without that slash is left alone.
void UrlManager::NormalisePath(int type) {
    std::size_t separator = work_.find(u"://");
    std::size_t start = 0;
    if (separator != kNone) {
        start = work_.find(u'/', separator + 3);
        if (start == kNone) return;
        if (!IsUtf8EscapeUrlsOn()) {
            for (std::size_t i = start; i < work_.size(); ++i) {
                char16_t c = work_[i];
                // Characters above 0xFF are left for the UTF-8 encoding in ParseUrl. Those from
                // 0x80 to 0xFF become the escape of their single byte, so 0x95 gives "%95". The
                // loop runs to the end of the text and so covers the query as well.
                if (c < 0x80 || c > 0xFF) continue;
                auto byte = static_cast<unsigned char>(c);
                const char16_t escape[] = {u'%', static_cast<char16_t>(HexDigitHigh(byte)),
                                           static_cast<char16_t>(HexDigitLow(byte))};
                work_.replace(i, 1, escape, 3);
                // Together with the loop's own step this passes over the three characters just
                // written.
                i += 2;
            }
        }
    }
    // Dot segments count only in the path, so a "/../" inside the query stays.
    std::size_t query = work_.find(u'?', start);
    std::size_t end = query == kNone ? work_.size() : query;
    // Must run before the removal, or "/%2e%2e/" would survive it. In file URLs such escapes are
    // left as written.
    if (type != kUrlTypeFile) end = UnescapeDotSegments(work_, start, end);
    RemoveDotSegments(work_, start, end);
}

}  // namespace velka
