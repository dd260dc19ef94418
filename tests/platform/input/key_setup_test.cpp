/*
 * Checks the way from the text of a key setup line to a usable binding. ParseKeyText turns the key
 * side into strokes, ParseUserActions turns the value into an action chain, and ShortcutSection
 * keeps the lines for which both work. The KeySetupTest cases run this over real files below the
 * test's root folder: they write the settings first and then call CreateMainWindow, after which
 * GlobalKeyMouseSetup picks between the user's file and the default one for each section.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "core/settings/settings_section.h"
#include "platform/input/action_names.h"
#include "platform/input/key_mouse_setup.h"
#include "platform/input/key_text.h"
#include "platform/input/parse_user_actions.h"
#include "platform/input/shortcut_section.h"
#include "platform/input/user_action.h"
#include "platform_fixture.h"

namespace {

using velka::KeyStroke;

// Only for texts meant for this platform: any other result is reported as a failure, but the test
// goes on with whatever strokes were filled in.
std::vector<KeyStroke> Strokes(const char16_t* text) {
    std::vector<KeyStroke> strokes;
    EXPECT_EQ(velka::ParseKeyText(text, strokes), velka::KeyTextUse::kHere);
    return strokes;
}

TEST(KeyText, ModifierWordsInAnySpellingGiveOneStroke) {
    // Modifiers are or-ed into one mask, so their order, their case and the choice of plus signs
    // or blanks make no difference to the stroke.
    std::vector<KeyStroke> f5{{0xE005, velka::kStrokeCtrl | velka::kStrokeShift}};
    for (const char16_t* text : {u"Ctrl+Shift+F5", u"ctrl shift F5", u"CTRL SHIFT F5", u"Shift + ctrl f5"})
        EXPECT_EQ(Strokes(text), f5);
    // The letter is expected in lower case without a Shift bit; a letter's case in the text does
    // not count as a modifier.
    EXPECT_EQ(Strokes(u"Alt Meta x"), (std::vector<KeyStroke>{{u'x', velka::kStrokeAlt | velka::kStrokeMeta}}));
}

TEST(KeyText, NamesCharactersAndSequences) {
    struct Case {
        const char16_t* text;
        std::vector<KeyStroke> strokes;
    } cases[] = {
        {u"Ctrl X, Ctrl C", {{u'x', 1}, {u'c', 1}}},
        {u"PLUS", {{u'+', 0}}},
        {u"Ctrl COMMA", {{u',', 1}}},
        {u"semicolon", {{u';', 0}}},
        {u"PageDown", {{0xE010, 0}}},
        {u"Button3", {{0xE026, 0}}},
        {u"Q", {{u'q', 0}}},
        {u"Ctrl Shift", {}},             // no key: the stroke is dropped
        {u"Xylophone", {{u'x', 0}}},     // not a key name: its first character
        {u"A,B,C,D,E,F,G,H,I,J,K,L", {}},  // at most ten strokes
    };
    // The last case is left out here because its table entry holds no strokes; it is checked by
    // its count alone. A new case must therefore go before it.
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) EXPECT_EQ(Strokes(cases[i].text), cases[i].strokes) << i;
    // Twelve letters are given, and the strokes after the tenth are dropped without turning the
    // text into an error.
    EXPECT_EQ(Strokes(cases[std::size(cases) - 1].text).size(), 10u);
}

TEST(KeyText, PlatformQualification) {
    std::vector<KeyStroke> strokes;
    EXPECT_EQ(velka::ParseKeyText(u"Platform WinCE, Ctrl R", strokes), velka::KeyTextUse::kHere);
    // The platform part only qualifies the line and leaves no stroke of its own, so one stroke
    // remains from two comma-separated parts.
    EXPECT_EQ(strokes, (std::vector<KeyStroke>{{u'r', velka::kStrokeCtrl}}));
    EXPECT_EQ(velka::ParseKeyText(u"platform Symbian, Ctrl R", strokes), velka::KeyTextUse::kOtherPlatform);
}

// Lines of one section, as the settings reader leaves them.
std::unique_ptr<velka::SettingsSection> Section(std::initializer_list<std::pair<const char16_t*, const char16_t*>> lines) {
    // Create hands the section out through the pointer, and the caller owns it; the unique_ptr at
    // the end takes it over.
    velka::SettingsSection* section = nullptr;
    EXPECT_EQ(velka::SettingsSection::Create(section, u"Widget"), 0);
    for (auto [key, value] : lines) EXPECT_EQ(section->SetEntry(key, value), 0);
    return std::unique_ptr<velka::SettingsSection>(section);
}

TEST(ShortcutSection, MalformedLinesAreSkippedWithAMessage) {
    auto lines = Section({{u"Ctrl R", u"Reload"},
                          {u"Ctrl", u"Back"},
                          {u"F5", nullptr},
                          {u"F6", u""},
                          {u"Platform Other, F7", u"Stop"},
                          {u"F8", u"Reload"},
                          {u"Ctrl X, Ctrl C", u"Back | Forward"}});
    // Of the seven lines three survive: Ctrl R, F8 and the two-stroke Ctrl X, Ctrl C. A bad line
    // costs only itself, and LoadFrom still returns 0.
    velka::ShortcutSection section(velka::kShortcutKeyboard);
    testing::internal::CaptureStderr();
    ASSERT_EQ(section.LoadFrom(*lines), 0);
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(section.Shortcuts().size(), 3u);
    // Skipped lines leave no gaps, so the seventh line ends up at index 2.
    EXPECT_EQ(section.Shortcuts()[2]->Strokes().size(), 2u);
    EXPECT_NE(messages.find("\"Ctrl\": no key; the line is skipped"), std::string::npos) << messages;
    EXPECT_NE(messages.find("\"F5\""), std::string::npos) << messages;
    EXPECT_NE(messages.find("\"F6\": no action"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("F7"), std::string::npos) << messages;  // another platform's line is no fault

    // Two lines bound to the same chain: the first is the one found.
    velka::UserAction* reload = nullptr;
    ASSERT_EQ(velka::ParseUserActions(u"RELOAD", reload, 0), 0);
    // The parsed chain belongs to the test, while the shortcut found below stays with the section.
    // The two chains are separate objects, so the match goes by content and not by address.
    std::unique_ptr<velka::UserAction> owned(reload);
    EXPECT_EQ(section.FindByChain(reload), section.Shortcuts()[0].get());
}

// The key setup files over a started core.
class KeySetupTest : public PlatformTest {
protected:
    std::string DataFolder() const { return root_ + "/Storage Card/Application Data/Velka"; }
    // Replaces the whole settings file. It has to run before CreateMainWindow, so that the key
    // setup finds the user's file name when it starts.
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(DataFolder());
        std::ofstream(DataFolder() + "/velka.ini") << "Velka Preferences version 2.0\n\n\n" << text;
    }
    // A file that cannot be opened gives an empty text and no error of its own.
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(KeySetupTest, TheShippedFilesAreInstalledAndBindEveryNamedAction) {
    CreateMainWindow();
    ASSERT_NE(velka::GlobalKeyMouseSetup, nullptr);
    for (const char* name : {"/smartphone_keyboard.ini", "/defaults/standard_keyboard.ini",
                             "/defaults/standard_mouse.ini"})
        EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder() + name)) << name;
    // No settings were written here, so no user file is named and the default file is the only one
    // in the list.
    ASSERT_EQ(velka::GlobalKeyMouseSetup->KeyFiles().size(), 1u);
    EXPECT_EQ(std::u16string(velka::GlobalKeyMouseSetup->KeyFiles()[0].Text()),
              u"\\Storage Card\\Application Data\\Velka\\defaults\\standard_keyboard.ini");

    const char16_t* contexts[] = {u"WinCE Application", u"Browser Widget",     u"Widget",          u"Form",
                                  u"Button Widget",     u"Checkbox Widget",    u"Radiobutton Widget",
                                  u"Dropdown Widget",   u"List Widget",        u"Edit Widget",
                                  u"Widget Container",  u"Scrollable Container"};
    // Numbers are gathered over all contexts, since an action needs a key in just one of them to
    // count as bound.
    std::set<int> bound;
    testing::internal::CaptureStderr();
    for (const char16_t* context : contexts) {
        velka::ShortcutSection section(velka::kShortcutKeyboard);
        // Load goes through the installed files by context name, unlike LoadFrom, which takes
        // lines already read.
        ASSERT_EQ(section.Load(context), 0);
        EXPECT_FALSE(section.Shortcuts().empty());
        for (const auto& shortcut : section.Shortcuts())
            for (const velka::UserAction* action = shortcut->Chain(); action; action = action->Next())
                bound.insert(action->Number());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no line of the shipped file is skipped
    // Every named action has a key, but the two that only programs invoke:
    // the generic scroll with its data and the external action.
    for (int number = 1; number <= velka::kActionCount; ++number) {
        if (number == velka::kActionScroll || number == velka::kActionExternalAction) continue;
        EXPECT_TRUE(bound.count(number)) << velka::ActionName(number);
    }
    // The parser turns an unknown name into an external action, so this also catches a misspelt
    // action name in the shipped file, which would give no message.
    EXPECT_FALSE(bound.count(velka::kActionExternalAction));
}

TEST_F(KeySetupTest, AUserSectionReplacesTheDefaultSectionWhole) {
    WriteSettings("[User Prefs]\nKeyboard Configuration=\\Storage Card\\Application Data\\Velka\\mine.ini\n");
    std::ofstream(DataFolder() + "/mine.ini") << "Velka Preferences version 2.0\n\n\n[Widget]\nF9 = Reload\n";
    CreateMainWindow();
    velka::ShortcutSection widget(velka::kShortcutKeyboard);
    ASSERT_EQ(widget.Load(u"Widget"), 0);
    // Exactly one shortcut shows that the default lines for the widget are not merged in. The
    // user's file has no Form section, so that one still comes from the default file.
    ASSERT_EQ(widget.Shortcuts().size(), 1u);
    EXPECT_EQ(widget.Shortcuts()[0]->Chain()->Number(), velka::kActionReload);
    velka::ShortcutSection form(velka::kShortcutKeyboard);
    ASSERT_EQ(form.Load(u"Form"), 0);
    ASSERT_FALSE(form.Shortcuts().empty());
    EXPECT_EQ(form.Shortcuts()[0]->Chain()->Number(), velka::kActionClickDefaultButton);

    bool from_default = false;
    // The last argument forces the default file even though the user's file has this section; a
    // count above 1 tells it from the user's single line. The caller owns the returned section.
    std::unique_ptr<velka::SettingsSection> forced(
        velka::GlobalKeyMouseSetup->ReadSection(u"Widget", velka::kSetupKeyboard, from_default, true));
    EXPECT_TRUE(from_default);
    EXPECT_GT(forced->Count(), 1);
    // A section that is not found comes back as null, so a caller must test the result before
    // using it.
    EXPECT_EQ(velka::GlobalKeyMouseSetup->ReadSection(u"Widget", velka::kSetupMouse, from_default, false), nullptr);
}

TEST_F(KeySetupTest, AMissingUserFileIsCreatedWithItsHeader) {
    // The file name holds a blank, so the value has to be taken up to the end of the line.
    WriteSettings("[User Prefs]\nKeyboard Configuration=\\Storage Card\\Application Data\\Velka\\new keys.ini\n");
    CreateMainWindow();
    EXPECT_EQ(Read(DataFolder() + "/new keys.ini"), velka::kUserKeyFileHeader);
    velka::ShortcutSection widget(velka::kShortcutKeyboard);
    ASSERT_EQ(widget.Load(u"Widget"), 0);
    // The new user file must not hide the default section: it exists but binds nothing for the
    // widget.
    EXPECT_FALSE(widget.Shortcuts().empty());  // from the default file
}

}  // namespace
