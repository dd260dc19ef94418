/*
 * Checks how a locale name becomes an ANSI code page, and how the device's current code page
 * follows the environment until one is set explicitly. The second test changes both LC_ALL and the
 * process-wide code page, so it puts both back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/system_metrics.h"

namespace {

TEST(CodePage, TheLocaleNamesTheCodePageOfItsLanguageOrUtf8) {
    struct Case {
        const char* locale;
        int code_page;
    } cases[] = {
        {"", 1252},           {"C", 1252},           {"POSIX", 1252},         {"C.UTF-8", 1252},
        {"en_US", 1252},      {"de_DE@euro", 1252},  {"ja_JP", 932},          {"ja_JP.eucJP", 932},
        {"ru_RU", 1251},      {"ru_RU.UTF-8", 65001}, {"uk_UA.utf8", 65001},  {"zh_CN.GB2312", 936},
        {"zh_TW.Big5", 950},  {"zh_HK", 950},        {"ko_KR.EUC-KR", 949},   {"el_GR", 1253},
        {"tr_TR", 1254},      {"he_IL", 1255},       {"ar_EG", 1256},         {"lt_LT", 1257},
        {"pl_PL", 1250},      {"th_TH", 874},        {"vi_VN", 1258},         {"sr_RS@latin", 1251},
    };
    // Language decides first: "ja_JP.eucJP" still gives 932. A UTF-8 suffix turns "ru_RU" from
    // 1251 into 65001, yet "C.UTF-8" stays 1252.
    for (const Case& c : cases) EXPECT_EQ(host::CodePageOfLocale(c.locale), c.code_page) << c.locale;
}

TEST(CodePage, TheDevicesCodePageIsTheUsersLocalesUntilOneIsSet) {
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string before = saved ? saved : "";
    setenv("LC_ALL", "ru_RU", 1);
    // Zero drops any explicit code page, so the next query goes by the locale.
    host::SetAnsiCodePage(0);
    EXPECT_EQ(host::GetAnsiCodePage(), 1251);
    host::SetAnsiCodePage(932);
    EXPECT_EQ(host::GetAnsiCodePage(), 932);
    if (saved)
        setenv("LC_ALL", before.c_str(), 1);
    else
        unsetenv("LC_ALL");
    host::SetAnsiCodePage(0);
}

}  // namespace
