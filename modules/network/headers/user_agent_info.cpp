/*
 * Builds the User-Agent text from a format chosen by mode, a version text, the system name and the
 * language table's language. Configure stores the mode and its version text and clears the cached
 * format, which GetUserAgentString then selects again and fills in. ConfigureUserAgent creates the
 * shared object on first use and DeleteUserAgentInfo releases it.
 */
#include "network/headers/user_agent_info.h"

#include <cstdio>
#include <cstring>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"

namespace velka {

namespace {

// The arguments are passed as version, system name and language, so every format must take them in
// that order. The last format takes only two, and snprintf ignores the surplus language.
constexpr const char* kFormats[] = {
    "Velka/8.0%s (%s; U; %s)",
    "Mozilla/%s (%s; U; %s) Velka 8.0",
    "Mozilla/4.0 (compatible; MSIE %s; %s) Velka 8.0  [%s]",
    "Mozilla/%s [en] (%s; U)",
};

const char* FormatOf(int mode) {
    switch (mode) {
        case UserAgentInfo::kOwnName:
            return kFormats[0];
        case UserAgentInfo::kMsie:
            return kFormats[2];
        case UserAgentInfo::kMozillaWithLanguage:
            return kFormats[3];
        default:
            return kFormats[1];
    }
}

const char* MozillaVersion(int version_code) {
    switch (version_code) {
        case 0:
            return "5.0";
        case 2:
            return "3.0";
        default:
            return "4.78";
    }
}

}  // namespace

const char* GetSystemName8() {
    return "Windows CE";
}

const char16_t* GetSystemName() {
    return u"Windows CE";
}

int UserAgentInfo::Configure(int mode, int version_code) {
    // Mode 4 is outside this range as well: Configure(4, 0) stores mode 3 and the version text
    // "6.0".
    configured_mode_ = mode >= kOwnName && mode <= kMsie ? mode : kMsie;
    version_code_ = version_code;
    format_ = nullptr;
    return GetCompatibleVersion(configured_mode_, version_code_, version_text_);
}

int UserAgentInfo::GetCompatibleVersion(int mode, int version_code, ByteString& out) {
    switch (mode) {
        case kMozilla:
        case kMozillaWithLanguage:
            return out.SetText(MozillaVersion(version_code));
        case kMsie:
            return out.SetText("6.0");
        default:
            return out.SetText("");
    }
}

const char* UserAgentInfo::SelectFormat(int mode) {
    format_mode_ = mode ? mode : configured_mode_;
    format_ = FormatOf(format_mode_);
    return format_;
}

int UserAgentInfo::GetVersionText(ByteString& out, int mode, int version_code) const {
    if (mode == 0) return out.Set(version_text_);
    return GetCompatibleVersion(mode, version_code, out);
}

int UserAgentInfo::GetUserAgentString(char* buffer, int size, int mode, int version_code) {
    // Once filled, the language is kept, so a later change in the language table does not show in
    // the text.
    if (language_.IsEmpty()) {
        const char16_t* language = GlobalLanguageTable ? GlobalLanguageTable->GetLanguage() : nullptr;
        if (language_.SetNarrowed(language) < 0) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            (void)language_.SetText("x-unknown");
        }
    }
    if (!buffer || size < 0) return 0;
    // A call with another explicit mode leaves its format cached. The next call with mode 0 then
    // finds format_mode_ different from configured_mode_ and goes back to the configured format.
    if (!format_ || format_mode_ != configured_mode_ || mode != 0) SelectFormat(mode);
    ByteString version;
    if (GetVersionText(version, mode, version_code) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        buffer[0] = '\0';
        return 0;
    }
    const char* language = language_.Text() ? language_.Text() : "";
    std::snprintf(buffer, static_cast<std::size_t>(size) + 1, format_, version.Text() ? version.Text() : "",
                  GetSystemName8(), language);
    // The result of snprintf would be the uncut length, so the text actually in the buffer is
    // measured.
    return static_cast<int>(std::strlen(buffer));
}

int ConfigureUserAgent(int mode, int version_code) {
    if (!GlobalUserAgentInfo) {
        GlobalUserAgentInfo = NewOrNull<UserAgentInfo>();
        if (!GlobalUserAgentInfo) return kStatusOutOfMemory;
    }
    return GlobalUserAgentInfo->Configure(mode, version_code);
}

void DeleteUserAgentInfo() {
    delete GlobalUserAgentInfo;
    // The null lets a later ConfigureUserAgent create a new object.
    GlobalUserAgentInfo = nullptr;
}

}  // namespace velka
