/*
 * Answers the core's questions about the device, mostly by asking the host layer anew at each call
 * and converting the result to the core's units and codes. Colours go through two tables that map
 * the core's numbers to system colour indices. A proxy is sought in the registry first and then in
 * the environment, and the character table file beside the module first and then in a preference
 * or default folder. The only state an object keeps is the charset name, allocated at first use
 * and released by the destructor.
 */
#include "platform/system/system_info.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "core/allocation.h"
#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/module_file_path.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/text_search.h"
#include "platform/host/clock.h"
#include "platform/host/keyboard.h"
#include "platform/host/system_metrics.h"
#include "platform/host/utf16.h"
#include "platform/host/window_system.h"
#include "platform/system/code_page_charset.h"
#include "platform/system/registry.h"

namespace velka {

namespace {

// A widget colour kind: a system colour, or a fixed colour where the system
// index is -1.
struct WidgetColor {
    int system_index;
    std::uint32_t fixed;
};

constexpr WidgetColor System(int index) {
    return {index, 0};
}

constexpr WidgetColor Fixed(std::uint32_t color) {
    return {-1, color};
}

// Kinds 0 to 34; kind 14 (the lightened scroll-bar colour) is computed.
constexpr WidgetColor kWidgetColors[] = {
    System(host::kColorButtonFace),       // 0
    System(host::kColorButtonHighlight),  // 1
    System(host::kColorButtonShadow),     // 2
    System(host::kColorDarkShadow3d),     // 3
    System(host::kColorButtonText),       // 4
    System(host::kColorWindow),           // 5
    System(host::kColorHighlight),        // 6
    System(host::kColorButtonFace),       // 7
    System(host::kColorButtonFace),       // 8
    System(host::kColorWindowText),       // 9
    System(host::kColorWindowText),       // 10
    System(host::kColorHighlightText),    // 11
    System(host::kColorButtonText),       // 12
    System(host::kColorGrayText),         // 13
    System(host::kColorScrollBar),        // 14, lightened
    System(host::kColorWindowText),       // 15
    System(host::kColorWindowText),       // 16
    System(host::kColorWindowText),       // 17
    System(host::kColorWindowText),       // 18
    System(host::kColorWindowText),       // 19
    System(host::kColorWindowText),       // 20
    System(host::kColorWindowText),       // 21
    System(host::kColorWindow),           // 22
    Fixed(0),                             // 23
    Fixed(0xCC0000),                      // 24
    Fixed(0x800080),                      // 25
    System(host::kColorButtonText),       // 26
    System(host::kColorGrayText),         // 27
    System(host::kColorButtonFace),       // 28
    System(host::kColorButtonHighlight),  // 29
    System(host::kColorHighlight),        // 30
    System(host::kColorWindowText),       // 31
    Fixed(0xCC0000),                      // 32
    Fixed(0x0000AA),                      // 33
    System(host::kColorButtonFace),       // 34
};

// Must stay the index of the scroll-bar row above: the table holds only the plain system colour,
// and GetSystemColor applies the lightening by this number.
constexpr int kLightenedScrollBarKind = 14;

struct UIColor {
    int code;
    int system_index;
};

// The codes have gaps (4116 and 4122 to 4127, for instance), so GetUIColor searches the rows by
// code instead of indexing them.
constexpr UIColor kUIColors[] = {
    {4112, host::kColorActiveBorder},     {4113, host::kColorActiveCaption},
    {4114, host::kColorAppWorkspace},     {4115, host::kColorBackground},
    {4117, host::kColorButtonHighlight},  {4118, host::kColorButtonShadow},
    {4119, host::kColorButtonText},       {4120, host::kColorCaptionText},
    {4121, host::kColorGrayText},         {4128, host::kColorHighlight},
    {4129, host::kColorHighlightText},    {4130, host::kColorInactiveBorder},
    {4131, host::kColorInactiveCaption},  {4132, host::kColorInactiveCaptionText},
    {4133, host::kColorInfoBackground},   {4134, host::kColorInfoText},
    {4135, host::kColorMenu},             {4136, host::kColorMenuText},
    {4137, host::kColorScrollBar},        {4144, host::kColorDarkShadow3d},
    {4146, host::kColorButtonHighlight},  {4147, host::kColorLight3d},
    {4148, host::kColorButtonShadow},     {4149, host::kColorWindow},
    {4150, host::kColorWindowFrame},      {4151, host::kColorWindowText},
};

// Adds the flag that marks a system colour index, so the tables can hold plain indices.
std::uint32_t SystemColor(int index) {
    return host::GetSysColor(index | host::kSystemColorFlag);
}

// Each channel c becomes 127 + c - c / 2, within 0 to 255.
std::uint32_t Lighten(std::uint32_t color) {
    std::uint32_t result = 0;
    // Walks the three colour bytes at bits 0, 8 and 16; the top byte of the result stays 0.
    for (int shift = 0; shift < 24; shift += 8) {
        int c = static_cast<int>((color >> shift) & 0xFF);
        // The halving rounds down: 0 becomes 127, 100 becomes 177 and 255 stays 255.
        int lighter = 127 + c - c / 2;
        if (lighter > 255) lighter = 255;
        result |= static_cast<std::uint32_t>(lighter) << shift;
    }
    return result;
}

// The proxy of a scheme from the usual environment variables ("https_proxy",
// "HTTPS_PROXY", ...): the host and port of the address, without a scheme
// prefix, credentials or path.
std::u16string EnvironmentProxy(const char16_t* scheme) {
    std::string name = host::ToUtf8(scheme);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text can be where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string lower = name + "_proxy";
    std::string upper = lower;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* value = std::getenv(lower.c_str());
    // The lower-case name wins; a variable that is set but empty counts as missing.
    if (!value || !*value) value = std::getenv(upper.c_str());
    if (!value || !*value) return {};
    std::string address = value;
    if (std::size_t scheme_end = address.find("://"); scheme_end != std::string::npos)
        address.erase(0, scheme_end + 3);
    // Searching from the right drops a password that itself contains "@" as a whole.
    if (std::size_t at = address.rfind('@'); at != std::string::npos) address.erase(0, at + 1);
    if (std::size_t slash = address.find('/'); slash != std::string::npos) address.erase(slash);
    return host::FromUtf8(address);
}

// The terminating null is not among these characters, so the forward scan in CleanFileName stops
// at the end of the text.
bool IsFileNameSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

}  // namespace

SystemInfo::~SystemInfo() {
    Deallocate(charset_name_);
}

int SystemInfo::GetVerticalScrollbarWidth() {
    return host::GetSystemMetrics(host::kMetricVerticalScrollWidth);
}

int SystemInfo::GetHorizontalScrollbarHeight() {
    return host::GetSystemMetrics(host::kMetricHorizontalScrollHeight);
}

double SystemInfo::GetTimeResolution() {
    return 0.01;
}

void SystemInfo::GetTime(std::uint32_t& seconds, std::uint32_t& milliseconds) {
    // One reading serves both parts, so they always belong together: 12345 ticks give 12 seconds
    // and 345 milliseconds. The 32-bit count wraps after about 49.7 days, and the seconds then
    // begin at 0 again.
    std::uint32_t ticks = host::TickCount();
    seconds = ticks / 1000;
    milliseconds = ticks % 1000;
}

double SystemInfo::GetTimerResolution() {
    return 0.01;
}

int SystemInfo::GetTimezoneOffset() {
    // The bias is in minutes: 300 gives 18000 seconds.
    return host::GetTimeZoneBias() * 60;
}

int SystemInfo::GetPhysicalMemoryMB() {
    // Shifting before the cast keeps totals beyond the int range right: 3221225472 bytes give
    // 3072.
    return static_cast<int>(host::GlobalMemoryStatus().total_physical >> 20);
}

std::uint32_t SystemInfo::GetSystemColor(int kind) {
    // A kind outside the table gives 0, which is black.
    if (kind < 0 || kind >= static_cast<int>(std::size(kWidgetColors))) return 0;
    const WidgetColor& row = kWidgetColors[kind];
    if (row.system_index < 0) return row.fixed;
    std::uint32_t color = SystemColor(row.system_index);
    return kind == kLightenedScrollBarKind ? Lighten(color) : color;
}

std::uint32_t SystemInfo::GetUIColor(int code) {
    for (const UIColor& row : kUIColors)
        if (row.code == code) return SystemColor(row.system_index);
    // A code without a row gets the button face colour.
    return SystemColor(host::kColorButtonFace);
}

void SystemInfo::GetProxySettings(const char16_t* scheme, int& available, UniString& server) {
    constexpr int kValueCharacters = 2048;
    UniString value;
    // ReadRegistryText writes straight into this text's buffer, so the room must be reserved
    // before the call.
    value.ReserveOrThrow(kValueCharacters);
    if (!scheme) {
        available = 0;
        return;
    }
    UniString scheme_text;
    scheme_text.SetTextOrThrow(scheme);
    // This scheme never gets a proxy, whatever the registry or the environment says.
    if (scheme_text.CompareBytesNoCase("WAIS") == 0) {
        available = 0;
        return;
    }
    // The size is passed in bytes, not characters: 4096 for the 2048 reserved.
    std::uint32_t size = kValueCharacters * sizeof(char16_t);
    std::uint32_t error = ReadRegistryText(kRegistryCurrentUser,
                                           u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                                           u"ProxyServer", value.Text(), size);
    // A failed read and an empty registry value are treated alike: both lead to the environment
    // variables.
    if (error != 0 || value.IsEmpty()) {
        std::u16string from_environment = EnvironmentProxy(scheme);
        if (from_environment.empty()) {
            available = 0;
            return;
        }
        server.SetTextNOrThrow(from_environment.c_str(), static_cast<int>(from_environment.size()));
        return;
    }
    // The registry value may list one server per scheme, as in "http=a:80;https=b:443". For
    // "https" the search text is "https=", the server starts right behind it and runs to the next
    // ";" or the end, giving "b:443". The "=" keeps "http" from matching the "https" entry.
    UniString entry;
    entry.SetTextOrThrow(scheme);
    entry.AppendTextOrThrow(u"=");
    const char16_t* found = UniFindNoCase(value.Text(), entry.Text());
    // Without an entry for the scheme the whole value is taken as the server, as with a plain
    // "proxy:8080".
    if (!found) {
        server.SetOrThrow(value);
        return;
    }
    const char16_t* start = found + entry.Length();
    const char16_t* end = start;
    while (*end && *end != u';') ++end;
    server.SetTextNOrThrow(start, static_cast<int>(end - start));
}

const char* SystemInfo::GetSystemCharset() {
    if (charset_name_) return charset_name_;
    constexpr std::size_t kNameBytes = 16;
    char* name = static_cast<char*>(AllocateOrThrow(kNameBytes));
    CodePageCharsetName(host::GetAnsiCodePage(), name, kNameBytes);
    // Stored only once the name is written, so a throwing allocation leaves the cache null and the
    // next call tries again. The object keeps ownership; callers must not free the returned text.
    charset_name_ = name;
    return charset_name_;
}

DiskFile* SystemInfo::OpenCharTableFile() {
    // Held by a unique_ptr until returned, because the text operations below can throw.
    auto file = std::make_unique<DiskFile>();
    UniString module;
    int status = GetModuleFilePath(module);
    // A module outside the device (-1) has no folder there to look in.
    if (status == kStatusOutOfMemory) ThrowStatus(status);
    if (status >= 0) {
        // Keeps everything up to and including the last backslash: "\Apps\velka.exe" becomes
        // "\Apps\". Without a backslash the cut is 0 and the folder path is empty.
        int cut = module.Length();
        while (cut > 0 && module.CharAt(cut - 1) != u'\\') --cut;
        Folder folder;
        UniString folder_path;
        folder_path.SetTextNOrThrow(module.Text(), cut);
        folder.SetPath(folder_path.Text());
        file->SetNameInFolder(folder, u"chartables.bin");
        // The file beside the module is used only if it exists; otherwise the same object is given
        // a new name below.
        if (file->Exists()) return file.release();
    }
    const char16_t* folder_text = kDefaultDataFolder;
    // The program folder goes before the data folder, and the default serves when both are empty
    // or there is no store. The file is not checked for here, so the caller may receive a name
    // that does not exist.
    if (PreferenceStore* store = GlobalPreferenceStore) {
        if (!store->GetProgramFolder().IsEmpty()) folder_text = store->GetProgramFolder().Text();
        else if (!store->GetDataFolder().IsEmpty()) folder_text = store->GetDataFolder().Text();
    }
    Folder folder;
    folder.SetPath(folder_text);
    file->SetNameInFolder(folder, u"chartables.bin");
    return file.release();
}

void SystemInfo::GetNewline(UniString& out) {
    out.SetTextOrThrow(u"\r\n");
}

int SystemInfo::GetModifierKeys() {
    // Each key adds its own bit, so Control and Shift together give 3.
    int bits = 0;
    if (host::IsKeyDown(host::kVkControl)) bits |= kModifierControl;
    if (host::IsKeyDown(host::kVkShift)) bits |= kModifierShift;
    if (host::IsKeyDown(host::kVkMenu)) bits |= kModifierAlt;
    return bits;
}

int SystemInfo::CleanFileName(const char16_t* text, UniString& out) {
    // A null text is treated as an empty one and ends in the answer 0.
    const char16_t* start = text ? text : u"";
    while (IsFileNameSpace(*start)) ++start;
    // For a text of nothing but white space, start already stands at the terminator, so end equals
    // start and the result is empty.
    const char16_t* end = start;
    while (*end) ++end;
    while (end > start && IsFileNameSpace(end[-1])) --end;
    out.SetTextNOrThrow(start, static_cast<int>(end - start));
    for (int i = 0; i < out.Length(); ++i) {
        char16_t c = out.CharAt(i);
        // Positions count in the stripped text, so leading blanks do not matter: " c:a?b" becomes
        // "c:a_b", while "ab:c" becomes "ab_c".
        bool drive_colon = c == u':' && i == 1;
        if (!drive_colon && (c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'<' || c == u'>' ||
                             c == u'|' || c == u'"'))
            *out.At(i) = u'_';
    }
    return out.IsEmpty() ? 0 : 1;
}

}  // namespace velka
