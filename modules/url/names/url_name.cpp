/*
 * Takes a normalised URL text apart into a host record, one text block and a packed word, and
 * prints it back in several forms. Set splits a copy of the text, gives the host to SetHost and
 * the rest to SetText, then packs type and port. GetName and GetUniName put the parts together
 * again in the buffers of UrlNameBuffers, which all names share and which remember one name and
 * mode each. Code that changes what a name prints, or ends its life, must therefore call Forget.
 * Texts of unknown type skip the split and are kept and printed whole.
 */
#include "url/names/url_name.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/utf8_codec.h"
#include "core/url/url_escapes.h"
#include "core/url/url_parts.h"
#include "url/hosts/host_record.h"
#include "url/records/url_manager.h"
#include "url/names/url_name_buffers.h"
#include "url/names/url_scheme_names.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// A missing text still makes room for this many characters.
constexpr std::size_t kMissingTextLength = 32;
constexpr char kMaskedPassword[] = "*****";

// Types that get a host record only when their text names a host.
bool HostIsOptional(int type) {
    // For these types SetHost leaves the host pointer alone when the text has no host, so the name
    // prints with ":" rather than "://". The other types then share the record of the empty host
    // name.
    switch (type) {
        case kUrlTypeNews:
        case kUrlTypeMailto:
        case kUrlTypeEmptyName:
        case kUrlTypeInternal:
        case kUrlTypeJavascript:
        case kUrlTypeSnews:
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt:
        case kUrlTypeAttachment:
        case kUrlTypeInternalMail:
        case kUrlTypeCid:
        case kUrlTypeNokia:
        case kUrlTypeEdited:
        case kUrlTypeData:
            return true;
        default:
            return false;
    }
}

// Compares the exact lower-case scheme name; a scheme outside the table, or a null one, gives 0,
// which callers read as "no port".
int DefaultPort(const char* scheme) {
    struct SchemePort {
        const char* scheme;
        int port;
    };
    static constexpr SchemePort kPorts[] = {{"telnet", 23}, {"gopher", 70}, {"http", 80},   {"nntp", 119},
                                            {"wais", 210},  {"https", 443}, {"news", 2009}, {"snews", 563}};
    if (!scheme) return 0;
    for (const SchemePort& row : kPorts) {
        if (std::strcmp(row.scheme, scheme) == 0) return row.port;
    }
    return 0;
}

// Decodes in two passes: the first, without an output, only counts the UTF-16 units, so the string
// grows once and the second pass writes straight behind the old text.
void AppendUtf8(std::u16string& out, const char* bytes, std::size_t length) {
    std::size_t start = out.size();
    int units = DecodeUtf8(bytes, static_cast<int>(length), nullptr);
    out.resize(start + static_cast<std::size_t>(units));
    DecodeUtf8(bytes, static_cast<int>(length), out.data() + start);
}

void AppendUtf8(std::u16string& out, const char* text) {
    if (text) AppendUtf8(out, text, std::strlen(text));
}

// The cast to unsigned char keeps a byte from being sign-extended into a wrong 16-bit unit.
void AppendAscii(std::u16string& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
}

// The backslash, address and backslash that set a unique name's store key
// apart from every other key.
void UniquePrefix(const UrlName* name, char (&prefix)[32]) {
    // Address 0x1a2b gives "\1a2b\". Even 16 hex digits with two backslashes and the final zero
    // take 19 of the 32 characters.
    std::snprintf(prefix, sizeof prefix, "\\%llx\\",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(name)));
}

}  // namespace

UrlName::UrlName() : packed_(static_cast<std::uint32_t>(kUrlTypeNone) << kTypeShift) {}

// Forget is needed because the buffers know a name only by its address: a later name built at the
// same address would otherwise be answered with this one's text.
UrlName::~UrlName() {
    Deallocate(text_);
    UrlNameBuffers::Get().Forget(this);
}

// Room in the shared buffers is reserved before anything is stored, so a failure here leaves the
// parts of the name as they were.
int UrlName::Set(const char* text) {
    UrlNameBuffers& buffers = UrlNameBuffers::Get();
    buffers.Forget(this);
    std::size_t length = text ? std::strlen(text) : kMissingTextLength;
    VELKA_RETURN_IF_FAILED(buffers.Reserve(length));
    if (!text) return kStatusOk;
    try {
        // The parts point into this copy and the scheme is lower-cased in place, so they are valid
        // only until the end of the block; SetHost and SetText copy what they keep.
        std::string copy(text);
        UrlParts parts;
        int split = SplitUrl(copy.data(), &parts, kUrlScheme | kUrlUser | kUrlPassword | kUrlPort | kUrlPath, 0);
        int type = kUrlTypeUnknown;
        if (split && parts.scheme) {
            for (int i = 0; i < parts.scheme_length; ++i) {
                char& c = parts.scheme[i];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
            }
            type = UrlManager::LookupScheme(parts.scheme, true, parts.scheme_length);
        }
        // An nntp name is stored as news, and nntps as snews, so code that looks at the stored
        // type handles both alike. The alias bit lets GetType and the printed scheme give the
        // written form back.
        std::uint32_t alias = 0;
        if (type == kUrlTypeNntp || type == kUrlTypeNntps) {
            type = type == kUrlTypeNntp ? kUrlTypeNews : kUrlTypeSnews;
            alias = kSchemeAlias;
        }
        if (type == kUrlTypeUnknown || type == kUrlTypeNone) {
            // The whole text goes into the path slot, with no user or password. An empty text that
            // finds no memory still counts as success, since a null text prints as "" as well.
            int status = SetText(text, nullptr, 0, nullptr, 0);
            if (status < 0) return *text ? status : kStatusOk;
            packed_ = (packed_ & ~kTypeMask) | (static_cast<std::uint32_t>(kUrlTypeUnknown) << kTypeShift);
            return kStatusOk;
        }
        const char* path = parts.path;
        if (type == kUrlTypeMailto || type == kUrlTypeJavascript) {
            // These never carry a host: everything behind "//" is the path.
            if (parts.host) path = parts.scheme + parts.scheme_length + 3;
            // With the host cleared, SetHost leaves these types without a record and the user and
            // password are not stored apart.
            parts.user = parts.password = parts.host = nullptr;
            parts.user_length = parts.password_length = parts.host_length = 0;
        }
        // An empty user name counts as none.
        if (parts.user && !parts.user_length) parts.user = nullptr;
        // Type and port are packed only after both the host and the text are stored, so a failure
        // in either returns before the new type is set.
        VELKA_RETURN_IF_FAILED(SetHost(type, parts.host, parts.host_length));
        VELKA_RETURN_IF_FAILED(
            SetText(path ? path : "", parts.user, parts.user_length, parts.password, parts.password_length));
        // The port goes unshifted into the low 16 bits and the type into the six bits above them,
        // so port 8080 is stored as (type << 16) | 8080. The marks set by SetText survive because
        // the mask leaves them out.
        packed_ = (packed_ & ~(kTypeMask | kPortMask)) | (static_cast<std::uint32_t>(type) << kTypeShift) |
                  parts.port | alias;
        // The record at the end of the chain may have a longer name than the host written in the
        // text, so room for that name is added on top of the text length.
        if (HostRecord* host = GetHostRecord()) {
            VELKA_RETURN_IF_FAILED(buffers.Reserve(length + std::strlen(host->GetName())));
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        // Set reports by status, so a failed string allocation is turned into one here instead of
        // leaving as an exception.
        return kStatusOutOfMemory;
    }
}

int UrlName::SetHost(int type, const char* host, int host_length) {
    if (host && host_length > 0) {
        // Lower-casing the ASCII letters makes "Host" and "host" find the same record. Other bytes
        // stay as they are.
        std::string name(host, static_cast<std::size_t>(host_length));
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        }
        // A missing URL manager is reported in the same way as a failed allocation, because no
        // record can be had in either case.
        HostRecord* record = GlobalUrlManager ? GlobalUrlManager->FindOrCreateHostRecord(name.c_str(), true) : nullptr;
        if (!record) return kStatusOutOfMemory;
        host_.Set(record->ChainEnd());
        return kStatusOk;
    }
    if (HostIsOptional(type)) return kStatusOk;
    HostRecord* empty = GlobalUrlManager ? GlobalUrlManager->FindOrCreateHostRecord("", true) : nullptr;
    if (!empty) return kStatusOutOfMemory;
    host_.Set(empty);
    return kStatusOk;
}

// Packs the texts one behind the other in a single block. Path "/a", user "bob" and password "pw"
// take 3 + 4 + 3 = 10 bytes. With a password but no user, an empty user slot is still written,
// giving 3 + 1 + 3 = 7 bytes, so that GetPassword finds the password behind two zero bytes in
// either case.
int UrlName::SetText(const char* path, const char* user, int user_length, const char* password,
                     int password_length) {
    std::size_t path_length = std::strlen(path);
    std::size_t size = path_length + 1;
    if (user || password) size += static_cast<std::size_t>(user_length) + 1;
    if (password) size += static_cast<std::size_t>(password_length) + 1;
    auto* block = static_cast<char*>(AllocateOrNull(size));
    if (!block) {
        // The old block stays in place and owned, but the type becomes kUrlTypeNone, so the name
        // now counts as one that keeps its whole text.
        packed_ = (packed_ & ~kTypeMask) | (static_cast<std::uint32_t>(kUrlTypeNone) << kTypeShift);
        return kStatusOutOfMemory;
    }
    char* out = block;
    std::memcpy(out, path, path_length + 1);
    out += path_length + 1;
    std::uint32_t marks = 0;
    if (user || password) {
        if (user) std::memcpy(out, user, static_cast<std::size_t>(user_length));
        out[user ? user_length : 0] = 0;
        out += (user ? user_length : 0) + 1;
        // The mark tells a real user name from the empty slot that only holds the place before a
        // password.
        if (user) marks |= kHasUser;
    }
    if (password) {
        std::memcpy(out, password, static_cast<std::size_t>(password_length));
        out[password_length] = 0;
        marks |= kHasPassword;
    }
    // The old block is freed only when the new one is complete, so text_ never points to freed
    // memory or a half-filled block.
    Deallocate(text_);
    text_ = block;
    packed_ = (packed_ & ~(kHasUser | kHasPassword)) | marks;
    return kStatusOk;
}

// Undoes the mapping made in Set: stored news with the alias bit reads as nntp, and snews as
// nntps.
int UrlName::GetType() const {
    int type = GetStoredType();
    if (packed_ & kSchemeAlias) {
        if (type == kUrlTypeNews) return kUrlTypeNntp;
        if (type == kUrlTypeSnews) return kUrlTypeNntps;
    }
    return type;
}

const char* UrlName::GetSchemeName() const {
    return UrlTypeName(GetType());
}

// The chain is followed on each call although SetHost stored its end, because a record may be
// forwarded to another one later.
HostRecord* UrlName::GetHostRecord() const {
    HostRecord* host = host_.Get();
    return host ? host->ChainEnd() : nullptr;
}

const char* UrlName::GetHostName() const {
    HostRecord* host = host_.Get();
    return host ? host->GetName() : nullptr;
}

// A type without a scheme name belongs here too, since BuildName would have nothing to put in
// front of the ":".
bool UrlName::KeepsWholeText() const {
    int type = GetStoredType();
    const char* scheme = GetSchemeName();
    return type == kUrlTypeUnknown || type == kUrlTypeNone || !scheme || !*scheme;
}

const char* UrlName::GetPath() const {
    return KeepsWholeText() ? nullptr : text_;
}

// The user name starts right behind the zero byte that ends the path; the mark must be tested
// first, because without it there may be no second text in the block.
const char* UrlName::GetUsername() const {
    if (!(packed_ & kHasUser) || !text_) return nullptr;
    return text_ + std::strlen(text_) + 1;
}

const char* UrlName::GetPassword() const {
    if (!(packed_ & kHasPassword) || !text_) return nullptr;
    // Steps over the user slot even when it is empty, as SetText writes one whenever there is a
    // password.
    const char* user = text_ + std::strlen(text_) + 1;
    return user + std::strlen(user) + 1;
}

// A written port of 0 cannot be told from a missing one, so it also falls back to the default of
// the scheme.
int UrlName::GetPort() const {
    if (int port = GetWrittenPort()) return port;
    return DefaultPort(GetSchemeName());
}

void UrlName::SetMarks(std::uint32_t marks, bool on) {
    // The mask keeps callers from touching port, type, alias and the user and password bits, which
    // must agree with the text block.
    marks &= kPersisted | kPrivacyMarkA | kPrivacyMarkB | kUnique;
    packed_ = on ? packed_ | marks : packed_ & ~marks;
    // The store key depends on the unique mark, so a text remembered from before the change may no
    // longer fit.
    UrlNameBuffers::Get().Forget(this);
}

const char* UrlName::GetName(int mode, const char* fragment) const {
    UrlNameBuffers& buffers = UrlNameBuffers::Get();
    // Names that keep their whole text are answered from their own block, without using the
    // buffer. Only a unique store key or a fragment makes a build necessary.
    if (KeepsWholeText()) {
        bool prefixed = mode == kUrlNameStoreKey && IsUnique();
        if (!prefixed && !fragment) return text_ ? text_ : "";
    } else if (!fragment && buffers.narrow_name == this && buffers.narrow_mode == mode) {
        return buffers.narrow.c_str();
    }
    // The buffer loses its owner before it is rewritten, so a build that throws halfway cannot be
    // taken for a finished text on the next request.
    buffers.narrow_name = nullptr;
    try {
        BuildName(mode, fragment);
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    // The buffer remembers name and mode but not the fragment, so a text with a fragment must not
    // be recorded as the answer for the bare name.
    if (!fragment && !KeepsWholeText()) {
        buffers.narrow_name = this;
        buffers.narrow_mode = mode;
    }
    return buffers.narrow.c_str();
}

// Prints the parts in URL order into the narrow buffer. For user "bob" and password "pw" the part
// before the host is "bob:pw@" in full, "bob:*****@" when masked, "bob@" without password, and
// nothing without user.
void UrlName::BuildName(int mode, const char* fragment) const {
    std::string& out = UrlNameBuffers::Get().narrow;
    out.clear();
    if (mode == kUrlNameStoreKey && IsUnique()) {
        char prefix[32];
        UniquePrefix(this, prefix);
        out += prefix;
    }
    // Behind its prefix a store key reads like the full form, so the mode is changed only after
    // the prefix test has used it.
    if (mode == kUrlNameStoreKey) mode = kUrlNameFull;
    if (KeepsWholeText()) {
        if (text_) out += text_;
    } else {
        HostRecord* host = GetHostRecord();
        const char* path = text_ ? text_ : "";
        // A hostless internal name with the path "blank" is printed as "about:blank" instead of
        // with the scheme name of its type.
        if (GetStoredType() == kUrlTypeInternal && !host && std::strcmp(path, "blank") == 0) {
            out += "about";
        } else {
            out += GetSchemeName();
        }
        out += host && host->GetName() ? "://" : ":";
        if (host) {
            const char* user = GetUsername();
            const char* password = GetPassword();
            if (mode != kUrlNameWithoutUser && (user || password)) {
                if (user) out += user;
                if (password && mode != kUrlNameWithoutPassword) {
                    out += ':';
                    out += mode == kUrlNameMaskedPassword ? kMaskedPassword : password;
                }
                // The "@" depends on a user or password being stored, not on what was printed: a
                // name with only a password gives "@" alone in the mode without password.
                out += '@';
            }
            out += host->GetName();
            // Only a port written in the URL is printed; the default port of the scheme is left
            // out.
            if (int port = GetWrittenPort()) out += ':' + std::to_string(port);
        }
        out += path;
    }
    if (fragment) {
        out += '#';
        out += fragment;
    }
    // Runs after the fragment is added, so its escapes are decoded too. The decoding is done in
    // place and the string is then cut to the new length.
    if (mode == kUrlNameUnescaped && GetStoredType() != kUrlTypeData && !KeepsWholeText()) {
        int length = static_cast<int>(out.size());
        UnescapeUrl8(out.data(), &length);
        out.resize(static_cast<std::size_t>(length));
    }
}

const char16_t* UrlName::GetUniName(int mode, const char* fragment) const {
    UrlNameBuffers& buffers = UrlNameBuffers::Get();
    // Unlike GetName, names that keep their whole text also need a build here, since their block
    // is 8-bit; they are converted again on each request.
    bool cacheable = !fragment && !KeepsWholeText();
    if (cacheable && buffers.wide_name == this && buffers.wide_mode == mode) return buffers.wide.c_str();
    buffers.wide_name = nullptr;
    try {
        BuildUniName(mode, fragment);
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    if (cacheable) {
        buffers.wide_name = this;
        buffers.wide_mode = mode;
    }
    return buffers.wide.c_str();
}

// Follows the order of BuildName in 16 bits, with two differences: the unescaped mode masks the
// password, and the store key is not turned into the full mode, so it goes through display
// unescaping like the rest.
void UrlName::BuildUniName(int mode, const char* fragment) const {
    std::u16string& out = UrlNameBuffers::Get().wide;
    out.clear();
    if (mode == kUrlNameStoreKey && IsUnique()) {
        char prefix[32];
        UniquePrefix(this, prefix);
        AppendAscii(out, prefix);
    }
    bool whole_text = KeepsWholeText();
    if (whole_text) {
        AppendUtf8(out, text_);
    } else {
        HostRecord* host = GetHostRecord();
        const char* path = text_ ? text_ : "";
        if (GetStoredType() == kUrlTypeInternal && !host && std::strcmp(path, "blank") == 0) {
            out += u"about";
        } else {
            AppendAscii(out, GetSchemeName());
        }
        out += host && host->GetName() ? u"://" : u":";
        if (host) {
            const char* user = GetUsername();
            const char* password = GetPassword();
            if (mode != kUrlNameWithoutUser && (user || password)) {
                AppendUtf8(out, user);
                if (password && mode != kUrlNameWithoutPassword) {
                    out += u':';
                    bool masked = mode == kUrlNameMaskedPassword || mode == kUrlNameUnescaped;
                    AppendUtf8(out, masked ? kMaskedPassword : password);
                }
                out += u'@';
            }
            // Uses the host's own 16-bit name instead of decoding the 8-bit one.
            out += host->GetUniName();
            if (int port = GetWrittenPort()) AppendAscii(out, (':' + std::to_string(port)).c_str());
        }
        AppendUtf8(out, path);
    }
    if (fragment) {
        out += u'#';
        AppendUtf8(out, fragment);
    }
    // kUrlNameRaw is the mode that ResolveAgainstBase asks for, because a base must keep its
    // escapes as written.
    if (!whole_text && mode != kUrlNameRaw && GetStoredType() != kUrlTypeData) {
        int length = static_cast<int>(out.size());
        UnescapeUrlForDisplay(out.data(), &length, kUrlDisplayUnreserved);
        out.resize(static_cast<std::size_t>(length));
    }
}

const char16_t* UrlName::GetUniPath() const {
    // One buffer serves all names, and the file name and extension methods fill it too, so a
    // pointer from an earlier call does not outlast them.
    static std::u16string path;
    const char* text = GetPath();
    if (!text) return nullptr;
    try {
        path.clear();
        AppendUtf8(path, text);
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    return path.c_str();
}

namespace {

bool IsAnyOf(char16_t c, const char16_t* set) {
    for (; *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

// The path of these types is script or content, in which a slash or dot does not mark a file name.
bool HasFileName(int type) {
    return type != kUrlTypeJavascript && type != kUrlTypeData;
}

}  // namespace

// Narrows the path in steps. From "/dir/a.txt;v=1?x/y" the end is set at "?", so the slash in the
// query does not count; the segment is then "a.txt;v=1", and the cut at ";" leaves "a.txt".
UniText UrlName::GetUniFileName() const {
    UniText name;
    if (!HasFileName(GetStoredType())) return name;
    const char16_t* path = GetUniPath();
    if (!path) return name;
    const char16_t* end = path;
    while (*end && !IsAnyOf(*end, u"?\\\"")) ++end;
    const char16_t* segment = end;
    while (segment > path && segment[-1] != u'/') --segment;
    const char16_t* cut = segment;
    while (cut < end && !IsAnyOf(*cut, u"?;\\*\"|")) ++cut;
    // A path that ends in "/" has an empty last segment and gives the null text.
    if (cut == segment) return name;
    try {
        std::u16string unescaped(segment, cut);
        int length = static_cast<int>(unescaped.size());
        UnescapeUrlForDisplay(unescaped.data(), &length, kUrlDisplayPrintable);
        unescaped.resize(static_cast<std::size_t>(length));
        // Unescaping can bring out separators that were hidden as escapes, so only what stands
        // behind the last of them is kept. If nothing is left, the null text is returned.
        std::size_t last = unescaped.find_last_of(u"/\\*\"|");
        std::size_t start = last == std::u16string::npos ? 0 : last + 1;
        if (start < unescaped.size()) ThrowIfFailed(name.SetText(unescaped.c_str() + start));
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    return name;
}

// Walks back from the end of the path to the first dot or slash. "/x.tar.gz?y" gives "gz", while
// "/a.b/c" meets the slash first and gives none. The result is not unescaped.
UniText UrlName::GetUniFileExtension() const {
    UniText extension;
    if (!HasFileName(GetStoredType())) return extension;
    const char16_t* path = GetUniPath();
    if (!path) return extension;
    const char16_t* end = path;
    while (*end && !IsAnyOf(*end, u"?&;")) ++end;
    for (const char16_t* p = end; p > path; --p) {
        if (p[-1] == u'/') return extension;
        if (p[-1] == u'.') {
            // For "/name." the dot is the last character, p equals end, and the null text is
            // returned rather than an empty one.
            if (p < end) ThrowIfFailed(extension.SetText(p, static_cast<int>(end - p)));
            return extension;
        }
    }
    return extension;
}

}  // namespace velka
