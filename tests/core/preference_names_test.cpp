/*
 * Checks that the integer, string, style and image preference tables hold the rows, defaults and
 * positions that other subsystems count on. The lists repeat those expectations by hand, so a
 * renamed key or a changed default fails here. Integer and string rows are searched for by section
 * and key, while style and image rows are looked up at a fixed index. The last test compares the
 * integer and string rows pairwise, since a search by name would stop at the first of two equal
 * rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/prefs/integer_pref_table.h"
#include "core/prefs/string_pref_table.h"

namespace velka {
namespace {

// Marks an expectation without a default. It has to stay a number that no reader relies on, since
// an entry with this very default would have its comparison skipped.
constexpr int kAnyDefault = -999999;

struct NamedPref {
    const char* section;
    const char* key;
    int default_value;  // kAnyDefault where the reader names none
};

// The integer preferences the other subsystems read, with the defaults they
// rely on.
constexpr NamedPref kIntegerNames[] = {
    // URL loading, cache and document tree.
    {"User Prefs", "Offline Mode", 0}, {"User Prefs", "Client Pull", 1}, {"User Prefs", "Trust Server Types", 1},
    {"User Prefs", "No Local File", 0}, {"User Prefs", "CompatMode Override", 0},
    {"User Prefs", "Experimental CSS", 0}, {"Adv User Prefs", "UTF8 Escape URLs", 1},
    {"Adv User Prefs", "Track Password Cookie Usage", 0}, {"Adv User Prefs", "Enable HostName Expansion", 1},
    {"Cache", "Cache HTTPS After Sessions", kAnyDefault}, {"Cache", "Always Check Redirect", 1},
    {"Cache", "Always Check Redirect Images", 1}, {"Disk Cache", "Cache Docs", kAnyDefault},
    {"Disk Cache", "Cache Figs", kAnyDefault}, {"Disk Cache", "Cache Other", kAnyDefault},
    {"Disk Cache", "Cache HTTPS", kAnyDefault}, {"Disk Cache", "Empty On Exit", kAnyDefault},
    {"Extensions", "Scripting", 1}, {"Extensions", "Delayed Script Execution", 0}, {"Extensions", "Frames", 1},
    {"Extensions", "IFrames", 1}, {"Extensions", "Plugins", 1}, {"Sounds", "Enabled", 1},
    {"Multimedia", "Play Background Sound", 1}, {"File Types Section Info", "Version", 1},
    // Rendering, style and layout.
    {"User Prefs", "Minimum Font Size", 6}, {"User Prefs", "Maximum Font Size", 10000},
    {"User Prefs", "First Update Delay", 1000}, {"User Prefs", "Update Delay", 200},
    {"Extensions", "Frames Show Active", 0}, {"Link", "Color", kAnyDefault}, {"Link", "Underline", kAnyDefault},
    {"Link", "StrikeThrough", kAnyDefault}, {"Link", "Frame", kAnyDefault}, {"Link", "Force Image Frame", kAnyDefault},
    {"Visited link", "Color", kAnyDefault}, {"Visited link", "Underline", kAnyDefault},
    {"Visited link", "StrikeThrough", kAnyDefault},
    // Documents, windows and forms.
    {"User Prefs", "Suppress External Embeds", kAnyDefault}, {"User Prefs", "Ignore Target", 0},
    {"User Prefs", "Warn Insecure Form", kAnyDefault}, {"User Prefs", "Show ScrollBars", kAnyDefault},
    {"User Prefs", "Rendering mode", kAnyDefault}, {"User Prefs", "Turbo Mode", kAnyDefault},
    {"User Prefs", "Client Refresh", 1}, {"User Prefs", "Display Link Title", kAnyDefault},
    {"Handheld", "External Image", kAnyDefault}, {"Handheld", "External Script", kAnyDefault},
    {"User Prefs", "Scroll Step", 50}, {"User Prefs", "Scroll Step Handheld", 25},
    {"User Prefs", "Smooth Scrolling", 0}, {"User Prefs", "Enable Styling On Forms", 1},
    {"Cache", "Always Reload HTTPS In History", kAnyDefault}, {"Cache", "Check Expiry History", kAnyDefault},
    {"Cache", "Check Expiry Load", kAnyDefault}, {"Multimedia", "Show Animation", kAnyDefault},
    // Network protocols and security.
    {"Performance", "Synchronous DNS Lookup", 0}, {"Performance", "No Connection Keepalive", 0},
    {"Proxy", "Enable HTTP 1.1 for proxy", 0}, {"Proxy", "No Proxy Servers Check", kAnyDefault},
    {"Proxy", "Use Proxy On Local Names Check", kAnyDefault}, {"Adv User Prefs", "Disable HTTP OPTIONS requests", 1},
    {"Adv User Prefs", "Check Local HostName", 1}, {"Adv User Prefs", "Allow Pre Authentication", 1},
    {"Cache", "Always Check Never-Expiring GET queries", 1},
    // Script environment and memory.
    {"User Prefs", "Automatic RAM Cache", kAnyDefault}, {"User Prefs", "Ignore Unrequested Popups", kAnyDefault},
    {"User Prefs", "Allow script to hide address", kAnyDefault}, {"Cache", "Cache Docs", 0}, {"Cache", "Cache Figs", 1},
    {"User Prefs", "Connect GPRS", 1}, {"User Prefs", "Max Number Cached Bitmaps", 100}, {"State", "Run", 0},
};

// One expected string row. An empty default and a null one differ: u"" demands that the table's
// default be empty, as for "URL Filter File", while null only demands that the row exist, as for
// "Telnet App".
struct NamedText {
    const char* section;
    const char* key;
    const char16_t* default_text;  // null where the reader names none
};

constexpr NamedText kStringNames[] = {
    {"Adv User Prefs", "URL Filter File", u""},
    {"Adv User Prefs", "Telnet App", nullptr},
    {"Adv User Prefs", "TN3270 App", nullptr},
    {"Adv User Prefs", "HostName Expansion Prefix", u"www"},
    {"Adv User Prefs", "HostName Expansion Postfix", u"com"},
    {"Special", "JavaScript AppCodeName", u"Mozilla"},
    {"Special", "JavaScript AppName", u"Netscape"},
    {"Special", "JavaScript IE AppName", nullptr},
    {"Special", "JavaScript Velka AppName", u"Velka"},
    {"Sounds", "Loaded", nullptr},
    {"Sounds", "Failure", nullptr},
    {"Sounds", "Clicked", nullptr},
    {"User Prefs", "Mouse Configuration", nullptr},
    {"User Prefs", "Keyboard Configuration", nullptr},
};

// Style and image files by the indexes their readers use.
struct NamedFile {
    // Used directly as the table subscript, with no search or bounds check, so it must be a valid
    // row of the table it is meant for.
    int index;
    const char* key;
    const char16_t* file_name;
};

// Gaps in the indexes are allowed: rows 2 and 4 to 7 are simply not checked here. The listed rows
// must keep their places, so inserting a row ahead of them fails the test.
constexpr NamedFile kStyleNames[] = {
    {0, "Cache Style File", u"cache.css"},         {1, "Dir Style File", u"dir.css"},
    {3, "History Style File", u"history.css"},     {8, "MIME Style File", u"mime.css"},
    {9, "MIME Headers Style File", u"mimehead.css"},
};

constexpr NamedFile kImageNames[] = {
    {0, "Directory Image", u"folder.gif"}, {1, "Drive Image", u"drive.gif"}, {2, "File Image", u"file.gif"},
    {3, "Link Image", u"link.gif"},        {4, "Blank Image", u"blank.gif"},
};

// The row of a table with the section and key, or -1.
template <typename Row, int count>
int FindRow(const Row (&table)[count], const char* section, const char* key) {
    // Works for any row type with section and key members, the array length being deduced from the
    // argument. Both strings must match exactly, case included, and the first match wins.
    for (int row = 0; row < count; ++row)
        if (!std::strcmp(table[row].section, section) && !std::strcmp(table[row].key, key)) return row;
    return -1;
}

TEST(PreferenceNames, EveryIntegerPreferenceTheSubsystemsReadIsARow) {
    for (const NamedPref& name : kIntegerNames) {
        int found = FindRow(kIntegerPrefTable, name.section, name.key);
        // The fatal form is needed here: it leaves the test at a missing row, before the -1 could
        // be used as a subscript below. The message names the section too, as keys recur between
        // sections.
        ASSERT_GE(found, 0) << name.section << " / " << name.key;
        if (name.default_value != kAnyDefault) {
            EXPECT_EQ(kIntegerPrefTable[found].default_value, name.default_value) << name.key;
        }
    }
    // Pins the size of the whole table, which is larger than the list above. Adding or removing a
    // row fails here until the number is changed with it.
    EXPECT_EQ(kIntegerPrefCount, 242);
}

TEST(PreferenceNames, EveryStringAndFilePreferenceTheSubsystemsReadIsARow) {
    for (const NamedText& name : kStringNames) {
        int found = FindRow(kStringPrefTable, name.section, name.key);
        ASSERT_GE(found, 0) << name.section << " / " << name.key;
        if (name.default_text) {
            // Wrapped in std::u16string to compare the characters; two bare char16_t pointers
            // would be compared by address.
            EXPECT_EQ(std::u16string(kStringPrefTable[found].default_text), name.default_text) << name.key;
        }
    }
    // Ties the constant to its row number. A change that shifts the numbering shows up here, which
    // the search by name above would not notice.
    EXPECT_EQ(kPrefUrlFilterFile, 36);
    for (const NamedFile& name : kStyleNames) {
        EXPECT_STREQ(kStyleFilePrefTable[name.index].key, name.key);
        EXPECT_EQ(std::u16string(kStyleFilePrefTable[name.index].file_name), name.file_name);
    }
    for (const NamedFile& name : kImageNames) {
        EXPECT_STREQ(kImageFilePrefTable[name.index].key, name.key);
        EXPECT_EQ(std::u16string(kImageFilePrefTable[name.index].file_name), name.file_name);
    }
}

// Starting b after a compares each pair once and keeps a row from meeting itself: 242 integer rows
// make 242 * 241 / 2 = 29161 comparisons. Only an equal section and an equal key together count as
// a repeat, so "Color" may stand under both "Link" and "Visited link".
TEST(PreferenceNames, NoRowIsListedTwice) {
    for (int a = 0; a < kIntegerPrefCount; ++a)
        for (int b = a + 1; b < kIntegerPrefCount; ++b)
            EXPECT_FALSE(!std::strcmp(kIntegerPrefTable[a].section, kIntegerPrefTable[b].section) &&
                         !std::strcmp(kIntegerPrefTable[a].key, kIntegerPrefTable[b].key))
                << kIntegerPrefTable[a].key;
    for (int a = 0; a < kStringPrefCount; ++a)
        for (int b = a + 1; b < kStringPrefCount; ++b)
            EXPECT_FALSE(!std::strcmp(kStringPrefTable[a].section, kStringPrefTable[b].section) &&
                         !std::strcmp(kStringPrefTable[a].key, kStringPrefTable[b].key))
                << kStringPrefTable[a].key;
}

}  // namespace
}  // namespace velka
