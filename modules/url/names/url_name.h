#pragma once

#include <cstdint>

#include "core/text/uni_text.h"
#include "url/hosts/host_record_pointer.h"

namespace velka {

class HostRecord;

// The text forms of a URL name (the mode of UrlName::GetName and
// UrlName::GetUniName).
enum UrlNameMode : int {
    kUrlNameFull = 0,            // user and password in clear
    kUrlNameMaskedPassword = 1,  // the password as "*****"
    kUrlNameWithoutPassword = 2, // the user name, no password
    kUrlNameWithoutUser = 3,     // neither user nor password
    kUrlNameUnescaped = 4,       // 8 bits: full, escapes decoded; 16 bits: as mode 1
    kUrlNameStoreKey = 5,        // full; a unique name prefixed by its address
    kUrlNameRaw = 6,             // 16 bits: full, without display unescaping
};

// The parsed name of one URL: the host as a shared host record, one text
// buffer holding path, user name and password, and a packed word of port,
// type and marks. Built once from the normalised text of URL parsing, then
// only read.
class UrlName {
public:
    // Bits of the packed word.
    static constexpr std::uint32_t kPortMask = 0xFFFF;
    static constexpr int kTypeShift = 16;
    static constexpr std::uint32_t kTypeMask = 0x3Fu << kTypeShift;
    static constexpr std::uint32_t kHasUser = 1u << 22;
    static constexpr std::uint32_t kHasPassword = 1u << 23;
    static constexpr std::uint32_t kPersisted = 1u << 24;
    static constexpr std::uint32_t kPrivacyMarkA = 1u << 25;
    static constexpr std::uint32_t kPrivacyMarkB = 1u << 26;
    static constexpr std::uint32_t kUnique = 1u << 27;
    static constexpr std::uint32_t kSchemeAlias = 1u << 28;

    UrlName();
    // Frees the text, forgets the name in the shared text buffers and
    // releases the host.
    ~UrlName();
    UrlName(const UrlName&) = delete;
    UrlName& operator=(const UrlName&) = delete;

    // Builds the name from a normalised 8-bit URL text (null leaves it
    // empty); 0, or -2 when out of memory (the type is then 37).
    [[nodiscard]] int Set(const char* text);

    // The type with the scheme alias applied (nntp and nntps read as such).
    int GetType() const;
    // The type as stored (news and snews for nntp and nntps).
    int GetStoredType() const { return static_cast<int>((packed_ & kTypeMask) >> kTypeShift); }
    // The scheme name of GetType from the naming table; null without one.
    const char* GetSchemeName() const;
    // The host record at the end of its forwarding chain; null without host.
    HostRecord* GetHostRecord() const;
    const char* GetHostName() const;
    const char* GetUsername() const;
    const char* GetPassword() const;
    // The path as stored; null for names that keep their whole text.
    const char* GetPath() const;

    // The URL text of the mode, with "#" and the fragment name when one is
    // given, in a buffer shared by all names that the next request of the
    // same width replaces: callers copy what they keep. Throws -2 when a
    // text with a fragment does not fit and the buffer cannot grow.
    const char* GetName(int mode, const char* fragment = nullptr) const;
    const char16_t* GetUniName(int mode, const char* fragment = nullptr) const;

    // The port written in the URL, else the default of the scheme; 0 for
    // schemes without one.
    int GetPort() const;
    int GetWrittenPort() const { return static_cast<int>(packed_ & kPortMask); }

    // The path decoded from UTF-8 into a buffer that the next call
    // replaces; null without a path. Throws -2 when out of memory.
    const char16_t* GetUniPath() const;
    // A file name taken from the path's last segment, unescaped; a null
    // text when there is none (and for javascript: and data: URLs). Throws -2
    // when out of memory.
    UniText GetUniFileName() const;
    // The extension of the path's last segment; a null text for none.
    UniText GetUniFileExtension() const;

    std::uint32_t Marks() const { return packed_; }
    bool IsUnique() const { return (packed_ & kUnique) != 0; }
    bool IsPersisted() const { return (packed_ & kPersisted) != 0; }
    bool HasPrivacyMark() const { return (packed_ & (kPrivacyMarkA | kPrivacyMarkB)) != 0; }
    // Sets or clears marks of the packed word (unique, persisted, privacy).
    void SetMarks(std::uint32_t marks, bool on);

private:
    // True for types that print their stored text whole.
    bool KeepsWholeText() const;
    [[nodiscard]] int SetHost(int type, const char* host, int host_length);
    [[nodiscard]] int SetText(const char* path, const char* user, int user_length, const char* password,
                              int password_length);
    void BuildName(int mode, const char* fragment) const;
    void BuildUniName(int mode, const char* fragment) const;

    HostRecordPointer host_;
    // Path, user name and password, each ending in a zero byte; the whole URL
    // text for names that keep it.
    char* text_ = nullptr;
    std::uint32_t packed_;
};

}  // namespace velka
