/*
 * Checks which caption, text and style the message box functions pass to the host, without a box
 * on screen. The fixture's answerer records the requests in call order and answers yes; a test
 * makes its calls first and compares the records afterwards. The language table is a global
 * pointer that the code under test reads, so SetUp empties it and a test loads its own table when
 * it wants table texts.
 */
#include "platform/dialogs/message_boxes.h"

#include <fstream>

#include "core/language/language_table.h"
#include "platform/host/message_box.h"
#include "platform_fixture.h"
#include "tests/core/language_file_support.h"

namespace {

struct ShownBox {
    std::u16string caption;
    std::u16string text;
    unsigned style;
};

class MessageBoxesTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // TearDown deletes whatever the global points to, so the former table is set aside here to
        // keep it from being deleted.
        saved_table_ = velka::GlobalLanguageTable;
        velka::GlobalLanguageTable = nullptr;
        host::SetMessageBoxAnswerer([this](const host::MessageBoxRequest& request) {
            shown_.push_back({request.caption, request.text, request.style});
            return host::kIdYes;
        });
    }

    void TearDown() override {
        // The answerer captures this and must not outlive the fixture.
        host::SetMessageBoxAnswerer(nullptr);
        delete velka::GlobalLanguageTable;
        velka::GlobalLanguageTable = saved_table_;
        PlatformTest::TearDown();
    }

    // A language table with the texts 500 "Details follow" and 501
    // "Question".
    void LoadLanguageTable() {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // LoadFile opens it.
        std::ofstream(root_ + "/lang.lng") << "[Info]\nLanguage=Test\n[Translation]\n500=Details follow\n"
                                              "501=Question\n";
        velka::GlobalLanguageTable = new velka::LanguageTable();
        velka::GlobalLanguageTable->LoadFile(velka::testing::LanguageSettings(u"\\lang.lng"));
        ASSERT_EQ(velka::GlobalLanguageTable->Count(), 2);
    }

    std::vector<ShownBox> shown_;
    velka::LanguageTable* saved_table_ = nullptr;
};

TEST_F(MessageBoxesTest, CaptionAndMessageFallBackAsTheLanguageTableAllows) {
    // Made before a table exists, this call fills shown_[0] and moves the requests of the cases up
    // by one.
    EXPECT_EQ(velka::ShowMessageBox(nullptr, nullptr, 0, 0, 0x30, nullptr, nullptr), host::kIdYes);
    LoadLanguageTable();
    // A message text of the caller comes first and the table's text follows after a blank line; an
    // id absent from the table, such as 999, adds nothing.
    struct Case {
        int message_id;
        int caption_id;
        const char16_t* caption_text;
        const char16_t* message_text;
        std::u16string caption;
        std::u16string text;
    } cases[] = {
        {0, 0, nullptr, nullptr, u"Velka", u"Warning"},
        {0, 0, u"", u"", u"Velka", u"Warning"},
        {500, 0, nullptr, u"Saving failed.", u"Velka", u"Saving failed.\r\n\r\nDetails follow"},
        {500, 501, nullptr, nullptr, u"Question", u"Details follow"},
        {999, 999, u"Mine", u"Text", u"Mine", u"Text"},
    };
    for (const Case& c : cases)
        (void)velka::ShowMessageBox(nullptr, nullptr, c.message_id, c.caption_id, 0x30, c.caption_text,
                                    c.message_text);
    ASSERT_EQ(shown_.size(), 1 + std::size(cases));
    EXPECT_EQ(shown_[0].caption, u"");  // no table, no caption text
    EXPECT_EQ(shown_[0].text, u"Warning");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown_[i + 1].caption, cases[i].caption) << i;
        EXPECT_EQ(shown_[i + 1].text, cases[i].text) << i;
    }
}

TEST_F(MessageBoxesTest, EachBoxFunctionHasItsStyle) {
    LoadLanguageTable();
    (void)velka::ShowInfoMessageBox(nullptr, nullptr, 500, u"Info", nullptr);
    (void)velka::AskYesNoText(nullptr, nullptr, u"Caption", u"Sure?");
    (void)velka::AskYesNoCancel(nullptr, nullptr, 0, u"Caption", u"Save?", 1);
    (void)velka::AskYesNoCancel(nullptr, nullptr, 0, u"Caption", u"Save?", 0);
    (void)velka::AskOkCancel(nullptr, nullptr, 500, u"Caption");
    (void)velka::AskOkCancelText(nullptr, nullptr, u"Caption", u"Go on?");
    std::vector<unsigned> styles;
    for (const ShownBox& box : shown_) styles.push_back(box.style);
    // The two AskYesNoCancel calls differ in the last argument: 1 gives 0x23, while 0 gives 0x24,
    // the same style as AskYesNoText.
    EXPECT_EQ(styles, (std::vector<unsigned>{0x50, 0x24, 0x23, 0x24, 0x21, 0x21}));
    EXPECT_EQ(shown_[0].text, u"Details follow");
    EXPECT_EQ(shown_[4].caption, u"Caption");
    EXPECT_EQ(shown_[4].text, u"Details follow");  // no message text of its own
}

}  // namespace
