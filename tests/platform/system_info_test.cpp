#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "platform/host/system_metrics.h"
#include "platform/host/utf16.h"
#include "platform/system/registry.h"
#include "platform/system/system_info.h"
#include "tests/clib/device_root_fixture.h"
#include "uni_text_strings.h"

namespace velka {
namespace {

// Sets or clears an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

class SystemInfoTest : public DeviceRootTest {
protected:
    void WriteRegistry(const std::string& body) {
        MakeFile("Windows/registry.ini", "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                                         "Settings]\n" +
                                             body);
    }
    std::string Proxy(const char16_t* scheme, int& available) {
        available = 1;
        UniString server;
        info_.GetProxySettings(scheme, available, server);
        return Utf8Of(server);
    }

    SystemInfo info_;
};

TEST_F(SystemInfoTest, WidgetAndStyleColoursComeFromTheSystemColours) {
    std::uint32_t saved = host::GetSysColor(host::kColorScrollBar);
    host::SetSysColor(host::kColorScrollBar, 0x000000);
    EXPECT_EQ(info_.GetSystemColor(14), 0x7F7F7Fu);
    host::SetSysColor(host::kColorScrollBar, 0xFF8001);
    // 255 -> 255, 128 -> 191, 1 -> 128
    EXPECT_EQ(info_.GetSystemColor(14), 0xFFBF80u);
    host::SetSysColor(host::kColorScrollBar, saved);

    struct Case {
        int kind;
        std::uint32_t color;
    } cases[] = {
        {0, host::GetSysColor(host::kColorButtonFace)},  {34, host::GetSysColor(host::kColorButtonFace)},
        {3, host::GetSysColor(host::kColorDarkShadow3d)}, {11, host::GetSysColor(host::kColorHighlightText)},
        {18, host::GetSysColor(host::kColorWindowText)},  {23, 0},
        {24, 0xCC0000},                                   {25, 0x800080},
        {33, 0x0000AA},                                   {35, 0},
        {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(info_.GetSystemColor(c.kind), c.color) << c.kind;
    EXPECT_EQ(info_.GetUIColor(4147), host::GetSysColor(host::kColorLight3d));
    EXPECT_EQ(info_.GetUIColor(4146), host::GetSysColor(host::kColorButtonHighlight));
    EXPECT_EQ(info_.GetUIColor(4116), host::GetSysColor(host::kColorButtonFace));
    EXPECT_EQ(info_.GetUIColor(9999), host::GetSysColor(host::kColorButtonFace));
}

TEST_F(SystemInfoTest, SystemCharsetFollowsTheCodePageAndIsKeptForTheRun) {
    struct Case {
        int code_page;
        const char* name;
    } cases[] = {{1252, "windows-1252"}, {950, "big5"}, {932, "shift_jis"}, {936, "gbk"}, {949, "euc-kr"}, {65001, "utf-8"}};
    for (const Case& c : cases) {
        host::SetAnsiCodePage(c.code_page);
        SystemInfo info;
        EXPECT_STREQ(info.GetSystemCharset(), c.name);
        host::SetAnsiCodePage(1252);
        EXPECT_STREQ(info.GetSystemCharset(), c.name);
    }
}

TEST_F(SystemInfoTest, CleanFileNameKeepsADriveColonOnly) {
    struct Case {
        const char16_t* in;
        const char* out;
        int result;
    } cases[] = {
        {u"  C:\\a:b*c?.txt \t", "C:\\a_b_c_.txt", 1},
        {u"ab:c", "ab_c", 1},
        {u"a/b<c>d|e\"f", "a_b_c_d_e_f", 1},
        {u" \t ", "", 0},
        {u"", "", 0},
    };
    for (const Case& c : cases) {
        UniString out;
        EXPECT_EQ(info_.CleanFileName(c.in, out), c.result);
        EXPECT_EQ(Utf8Of(out), c.out);
    }
}

TEST_F(SystemInfoTest, ProxyServersComeFromTheRegistryValue) {
    ScopedEnvironment no_http("http_proxy", nullptr), no_http_upper("HTTP_PROXY", nullptr);
    int available = 1;
    EXPECT_EQ(Proxy(u"http", available), "");
    EXPECT_EQ(available, 0);

    WriteRegistry("ProxyServer=HTTP=one.test:80;https=two.test:443\n");
    EXPECT_EQ(Proxy(u"http", available), "one.test:80");
    EXPECT_EQ(available, 1);
    EXPECT_EQ(Proxy(u"HTTPS", available), "two.test:443");
    EXPECT_EQ(available, 1);
    // A scheme without an entry gets the whole value.
    EXPECT_EQ(Proxy(u"ftp", available), "HTTP=one.test:80;https=two.test:443");
    Proxy(u"wais", available);
    EXPECT_EQ(available, 0);

    WriteRegistry("ProxyServer=all.test:3128\n");
    EXPECT_EQ(Proxy(u"gopher", available), "all.test:3128");
    EXPECT_EQ(available, 1);
}

TEST_F(SystemInfoTest, ProxyServersComeFromTheEnvironmentWithoutARegistryValue) {
    ScopedEnvironment http("http_proxy", "http://user:secret@env.test:8080/"), https("https_proxy", nullptr),
        https_upper("HTTPS_PROXY", "HTTPS.test:3128");
    int available = 1;
    EXPECT_EQ(Proxy(u"http", available), "env.test:8080");
    EXPECT_EQ(available, 1);
    EXPECT_EQ(Proxy(u"https", available), "HTTPS.test:3128");
    WriteRegistry("ProxyServer=\n");
    EXPECT_EQ(Proxy(u"http", available), "env.test:8080");
}

TEST_F(SystemInfoTest, RegistryTextsAndTheirErrors) {
    WriteRegistry("ProxyServer=abc\nProxyEnable=dword:00000001\nData=hex:01,02\n");
    char16_t buffer[8];
    std::uint32_t size = sizeof buffer;
    const char16_t* key = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    EXPECT_EQ(ReadRegistryText(kRegistryCurrentUser, key, u"ProxyServer", buffer, size), 0u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(size, 8u);
    size = sizeof buffer;
    EXPECT_EQ(ReadRegistryText(kRegistryCurrentUser, key, u"ProxyEnable", buffer, size), kRegistryErrorNotText);
    size = sizeof buffer;
    EXPECT_EQ(ReadRegistryText(kRegistryCurrentUser, key, u"Data", buffer, size), kRegistryErrorNotText);
    size = sizeof buffer;
    EXPECT_EQ(ReadRegistryText(kRegistryCurrentUser, key, u"Missing", buffer, size), kRegistryErrorNotFound);
    size = sizeof buffer;
    EXPECT_EQ(ReadRegistryText(kRegistryLocalMachine, key, u"ProxyServer", buffer, size), kRegistryErrorNotFound);
    size = 4;
    EXPECT_EQ(ReadRegistryText(kRegistryCurrentUser, key, u"ProxyServer", buffer, size), kRegistryErrorMoreData);
    EXPECT_EQ(size, 8u);
}

TEST_F(SystemInfoTest, TheCharacterTableFileIsLookedForInTheProgramOrDataFolder) {
    std::unique_ptr<DiskFile> file(info_.OpenCharTableFile());
    EXPECT_EQ(host::ToUtf8(file->GetPath()), "\\Storage Card\\Application Data\\Velka\\chartables.bin");

    CreateFolderTable();
    MakeFile("velka.ini", "[User Prefs]\nRead Directory=\\Program\n");
    DiskFile settings;
    settings.SetPath(u"velka.ini");
    {
        PreferenceStore store;
        store.OpenFile(settings);
        store.ReadAll(u"", u"");
        GlobalPreferenceStore = &store;
        file.reset(info_.OpenCharTableFile());
        GlobalPreferenceStore = nullptr;
    }
    DestroyFolderTable();
    EXPECT_EQ(host::ToUtf8(file->GetPath()), "\\Program\\chartables.bin");
}

TEST_F(SystemInfoTest, TimeMemoryAndFixedAnswers) {
    std::uint32_t seconds = 0, milliseconds = 1000;
    info_.GetTime(seconds, milliseconds);
    EXPECT_LT(milliseconds, 1000u);
    EXPECT_DOUBLE_EQ(info_.GetTimeResolution(), 0.01);
    EXPECT_DOUBLE_EQ(info_.GetTimerResolution(), 0.01);
    EXPECT_EQ(info_.GetTimezoneOffset() % 60, 0);
    EXPECT_GT(info_.GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(info_.GetVerticalScrollbarWidth(), 13);
    EXPECT_EQ(info_.GetHorizontalScrollbarHeight(), 13);
    UniString newline;
    info_.GetNewline(newline);
    EXPECT_EQ(Utf8Of(newline), "\r\n");
}

}  // namespace
}  // namespace velka
