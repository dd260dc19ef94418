#pragma once

#include "core/heap_object.h"
#include "core/text/byte_string.h"

namespace velka {

// The browser's identity in the User-Agent header, in one of four modes:
// 1 its own name, 2 and 4 a compatible Mozilla, 3 a compatible MSIE. One
// object from the reading of the preferences to shut-down.
class UserAgentInfo : public HeapObject {
public:
    static constexpr int kOwnName = 1;
    static constexpr int kMozilla = 2;
    static constexpr int kMsie = 3;
    static constexpr int kMozillaWithLanguage = 4;

    // The mode and version code of the preferences: a mode outside 1 to 3
    // is 3; makes the version text of the mode. 0 or -2.
    [[nodiscard]] int Configure(int mode, int version_code);

    // Writes the text for the mode (0: the configured one) into the buffer,
    // which holds size + 1 bytes, cut at size bytes; answers its length (0
    // without a buffer or when memory ran out).
    int GetUserAgentString(char* buffer, int size, int mode, int version_code);
    // The compatible version text of a mode: by version code for 2 and 4
    // (0 "5.0", 2 "3.0", else "4.78"), "6.0" for 3, empty for the others.
    [[nodiscard]] static int GetCompatibleVersion(int mode, int version_code, ByteString& out);
    // The format of the mode (0: the configured one), which becomes the
    // format mode.
    const char* SelectFormat(int mode);
    // The stored version text for mode 0, else GetCompatibleVersion.
    [[nodiscard]] int GetVersionText(ByteString& out, int mode, int version_code) const;

    int ConfiguredMode() const { return configured_mode_; }
    int VersionCode() const { return version_code_; }

private:
    int format_mode_ = 0;
    int configured_mode_ = kMsie;
    int version_code_ = 1;
    ByteString version_text_;
    const char* format_ = nullptr;
    ByteString language_;
};

inline UserAgentInfo* GlobalUserAgentInfo = nullptr;

// The preference store's hook: makes the global object when needed and
// configures it; 0 or -2.
int ConfigureUserAgent(int mode, int version_code);
void DeleteUserAgentInfo();

// The system name that the User-Agent text and the navigator show.
const char* GetSystemName8();
const char16_t* GetSystemName();

}  // namespace velka
