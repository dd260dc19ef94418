// The file chooser: the typed path, accept filters built from the viewers
// table, and the browse button through a platform whose file dialog
// answers a path or is cancelled.

#include <memory>
#include <string>

#include "core/prefs/preference_store.h"
#include "core/text/uni_string.h"
#include "forms/buttons/button_widget.h"
#include "forms/edit/edit_widget.h"
#include "forms/filechooser/file_accept_filter.h"
#include "forms/filechooser/file_chooser_widget.h"
#include "platform/host_platform_factory.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "scoped_preferences.h"
#include "url/viewers/viewer_list.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::Heard;

// What the scripted dialog was asked and answers.
struct DialogScript {
    const char16_t* answer = nullptr;  // null: the user cancels
    int opened = 0;
    std::u16string folder;
    bool had_filter = false;
};

// Answers inside OpenFile itself, so the chooser already holds the new path when the button's
// action returns. What it saw goes into the script, which belongs to the test and can be read
// after the dialog is finished with.
class ScriptedDialog : public FileDialog {
public:
    explicit ScriptedDialog(DialogScript* script) : script_(script) {}
    int OpenFile(TopLevelWindow*, const char16_t*, FileDialogRequest* request) override {
        ++script_->opened;
        // The folder's text can be null, which a std::u16string cannot be built from, so null is
        // recorded as an empty folder.
        script_->folder = request->initial_folder.GetPath().Text() ? request->initial_folder.GetPath().Text() : u"";
        script_->had_filter = request->filter != nullptr;
        // A cancelled dialog is one that leaves the listener uncalled; the result is 0 either way,
        // so cancelling does not look like a failure.
        if (script_->answer) request->listener->OnFileChosen(script_->answer);
        return 0;
    }

private:
    DialogScript* script_;
};

// The host platform with a file dialog.
class DialogFactory : public HostPlatformFactory {
public:
    explicit DialogFactory(DialogScript* script) : script_(script) {}
    int CreateFileDialog(FileDialog*& out) override {
        out = new ScriptedDialog(script_);
        return 0;
    }

private:
    DialogScript* script_;
};

class FileChooserTest : public test::WidgetTest {
protected:
    // The chooser is 260 by 24 inside its container, and the layout checks of the first test count
    // on these numbers.
    FileChooserWidget* MakeChooser() {
        WidgetContainer* container = MakeContainer({0, 0, 300, 40});
        auto* chooser = Add(container->GetRoot(), new FileChooserWidget, {0, 0, 260, 24});
        chooser->SetFont(-1, 13, false, 4, kAlignLeft, 0);
        chooser->SetButtonText(u"Browse...");
        chooser->SetListener(&listener_, true);
        return chooser;
    }
    std::u16string Text(FileChooserWidget* chooser) {
        UniString text;
        EXPECT_EQ(chooser->GetText(text), 0);
        return text.Text() ? text.Text() : u"";
    }
    // Clicks the button with the factory in place.
    void Browse(FileChooserWidget* chooser, DialogScript& script) {
        // The factory lives on this stack frame, so the global pointer must be put back before
        // returning. That is enough because the dialog answers during the click. The check in
        // between is an EXPECT, which carries on after a failure and so still reaches the
        // restoring line.
        DialogFactory factory(&script);
        PlatformFactory* previous = GlobalPlatformFactory;
        GlobalPlatformFactory = &factory;
        UserAction click(kActionClickButton);
        EXPECT_EQ(chooser->GetButton()->OnUserAction(&click), 1);
        GlobalPlatformFactory = previous;
    }
    // Counts from the start of the test, since nothing here empties the listener; callers compare
    // running totals.
    std::size_t Changes() const {
        std::size_t count = 0;
        for (const Heard& heard : listener_.heard) count += heard.kind == Heard::kChange ? 1 : 0;
        return count;
    }

    test::RecordingListener listener_;
};

TEST_F(FileChooserTest, WithoutADialogTheButtonDoesNothingAndThePathIsTyped) {
    FileChooserWidget* chooser = MakeChooser();
    EXPECT_EQ(chooser->GetType(), kWidgetTypeFileChooser);
    // No DialogFactory is installed here, yet the action still counts as handled and returns 1.
    UserAction click(kActionClickButton);
    EXPECT_EQ(chooser->GetButton()->OnUserAction(&click), 1);
    EXPECT_EQ(Text(chooser), u"");
    for (char16_t c : std::u16string(u"\\My Documents\\a.txt")) {
        UserAction key(kActionKeyPress, c);
        chooser->GetEdit()->OnUserAction(&key);
    }
    EXPECT_EQ(Text(chooser), u"\\My Documents\\a.txt");
    // The backslash, 12 characters of folder name, another backslash and 5 of file name make 19.
    EXPECT_EQ(chooser->GetTextLength(), 19);
    // The edit field at the left, the button at the right.
    int button = chooser->GetButtonWidth();
    EXPECT_GT(button, 0);
    // Rectangles are x, y, width, height. With a button 70 wide it would start at 190 and the edit
    // field would be 188 wide, leaving a gap of 2.
    EXPECT_EQ(chooser->GetButton()->GetRect(false), (PlatformRect{260 - button, 0, button, 24}));
    EXPECT_EQ(chooser->GetEdit()->GetRect(false), (PlatformRect{0, 0, 260 - button - 2, 24}));
}

TEST_F(FileChooserTest, AChosenFileIsQuotedAndItsFolderRemembered) {
    test::ScopedPreferences preferences("");
    FileChooserWidget* chooser = MakeChooser();
    struct Case {
        const char16_t* answer;
        const char16_t* shown;
        const char16_t* folder;
    };
    // A bare path loses its outer blanks and gains quotes; one already quoted stays as it is, and
    // so does one with a quote at its end alone. The folder runs through the last backslash and
    // leaves out an opening quote.
    const Case cases[] = {
        {u"  \\My Documents\\photo.jpg ", u"\"\\My Documents\\photo.jpg\"", u"\\My Documents\\"},
        {u"\"\\Storage\\a b.txt\"", u"\"\\Storage\\a b.txt\"", u"\\Storage\\"},
        {u"\\Temp\\x\"", u"\\Temp\\x\"", u"\\Temp\\"},
    };
    // One chooser serves all the cases, so each answer must replace the text before it and add
    // exactly one change to the total.
    std::size_t changes = 0;
    for (const Case& c : cases) {
        DialogScript script;
        script.answer = c.answer;
        Browse(chooser, script);
        EXPECT_EQ(script.opened, 1);
        EXPECT_FALSE(script.had_filter);  // no ACCEPT: every file
        EXPECT_EQ(Text(chooser), c.shown);
        EXPECT_EQ(Changes(), ++changes);
        EXPECT_EQ(std::u16string(GlobalPreferenceStore->GetOpenFolder().GetPath().Text()), c.folder);
    }
    // The next dialog starts in the remembered folder; cancelling changes
    // neither text nor folder.
    DialogScript cancelled;
    Browse(chooser, cancelled);
    EXPECT_EQ(cancelled.folder, u"\\Temp\\");
    EXPECT_EQ(Text(chooser), u"\\Temp\\x\"");
    EXPECT_EQ(Changes(), changes);
    EXPECT_EQ(std::u16string(GlobalPreferenceStore->GetOpenFolder().GetPath().Text()), u"\\Temp\\");
}

TEST_F(FileChooserTest, AcceptFiltersComeFromTheViewersTable) {
    ViewerList viewers;
    int index = 0;
    struct Row {
        const char16_t* type;
        const char16_t* extensions;
    };
    for (const Row& row : {Row{u"image/png", u"png"}, Row{u"text/html", u"html,htm"}, Row{u"image/gif", u"gif"}})
        ASSERT_EQ(viewers.AddViewer(0, row.type, nullptr, row.extensions, nullptr, nullptr, nullptr, nullptr, 0, index), 0);
    GlobalViewerList = &viewers;
    struct Case {
        const char16_t* accept;
        std::u16string names;
        std::u16string patterns;
    };
    const Case cases[] = {
        {u"image/*", u"image/", u"*.png;*.gif;*."},             // the wildcard never compared
        {u"image/*,text/*", u"image/*|text/", u"*.|*.html;*.htm;*."},  // only the last one cut
        {u"IMAGE/GIF", u"IMAGE/GIF", u"*.gif;*."},
        {u"audio/mp3", u"audio/mp3", u"*."},
        {u"text/html,", u"text/html|", u"*.html;*.htm;*.|*.png;*.html;*.htm;*.gif;*."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FileAcceptFilter> filter = BuildFileAcceptFilter(c.accept);
        ASSERT_NE(filter, nullptr);
        std::u16string names;
        std::u16string patterns;
        for (int i = 0; i < filter->GetCount(); ++i) {
            // Joining with "|" lets one comparison check the number of filters, their order and
            // their text.
            names += (i ? u"|" : u"") + filter->GetName(i);
            patterns += (i ? u"|" : u"") + filter->GetPattern(i);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(patterns, c.patterns);
    }
    // Null gives no filter at all, unlike an empty entry, which gives one that lists every
    // extension.
    EXPECT_EQ(BuildFileAcceptFilter(static_cast<const char16_t*>(nullptr)), nullptr);
    // A hostile list of many entries stays linear.
    std::u16string many;
    // Each of the 20000 entries ends with a comma, and the empty entry after the last comma makes
    // 20001.
    for (int i = 0; i < 20000; ++i) many += u"x/y,";
    EXPECT_EQ(BuildFileAcceptFilter(many.c_str())->GetCount(), 20001);
    // The list is local to this test, so the global must let go of it before it is destroyed.
    GlobalViewerList = nullptr;
}

}  // namespace
}  // namespace velka
