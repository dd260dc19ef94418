// Local files read as UTF-16 text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "converter_harness.h"
#include "core/files/disk_file.h"
#include "core/status.h"
#include "encodings/input/decoding_input_stream.h"
#include "encodings/input/encoding_settings.h"
#include "platform/host/file_system.h"
#include "table_file.h"

namespace velka {
namespace {

// Files live below the device root, which the test points at its scratch
// folder.
class DecodingInputStreamTest : public ::testing::Test {
protected:
    // saved_root_ is a member initializer and so has already read the old root when this body
    // changes it.
    DecodingInputStreamTest() { host::SetDeviceRoot(std::string(VELKA_BINARY_DIR) + "/tests/encodings"); }
    ~DecodingInputStreamTest() override {
        std::remove(path_.c_str());
        host::SetDeviceRoot(saved_root_);
    }

    // Each call overwrites the same scratch file, so a stream must be read to its end before the
    // next file is made. The returned reference stays good until the fixture is destroyed.
    DiskFile& FileWith(const std::string& content) {
        test::WriteFile(path_, test::Bytes(content.begin(), content.end()));
        // The device path is only the file name, because the device root already points at the
        // scratch folder.
        const std::string name = path_.substr(path_.rfind('/') + 1);
        const std::u16string device_path(name.begin(), name.end());
        files_.push_back(std::make_unique<DiskFile>());
        files_.back()->SetPath(device_path.c_str());
        return *files_.back();
    }

    // Reads the stream to its end; the piece sizes go into sizes.
    static std::u16string ReadAll(TextInputStream& stream, std::vector<int>* sizes = nullptr) {
        std::u16string text;
        // The limit on the number of pieces makes a stream that never ends fail a comparison
        // instead of hanging the test.
        for (int guard = 0; guard < 1000 && stream.MoreData(); ++guard) {
            int size = 0;
            const char16_t* piece = stream.GetData(size);
            if (sizes) sizes->push_back(size);
            // GetData reports its size in bytes, so half of it is the number of UTF-16 units.
            if (piece) text.append(piece, static_cast<std::size_t>(size / 2));
        }
        return text;
    }

    test::GlobalStoreScope store_{test::GeneratedTableFile()};
    std::string saved_root_ = host::GetDeviceRoot();
    std::string path_ = test::ScratchPath("stream.txt");
    // One file object per stream, kept until the test ends.
    std::vector<std::unique_ptr<DiskFile>> files_;
};

TEST_F(DecodingInputStreamTest, AnIso88591FileComesInPiecesOfWholeBlocks) {
    int status = 0;
    std::unique_ptr<DecodingInputStream> stream(
        DecodingInputStream::Create(&FileWith(std::string(5000, '\xe9')), 8, status, false));
    ASSERT_NE(stream, nullptr);
    std::vector<int> sizes;
    const std::u16string text = ReadAll(*stream, &sizes);
    // 5000 one-byte characters become 10000 bytes of UTF-16: two full pieces of 4096 and a rest of
    // 1808.
    EXPECT_EQ(sizes, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(text, std::u16string(5000, u'\u00e9'));
    EXPECT_EQ(stream->IsOk(), 1);
}

TEST_F(DecodingInputStreamTest, AFileOfWholeBlocksEndsWithoutAnError) {
    int status = 0;
    std::unique_ptr<DecodingInputStream> stream(
        DecodingInputStream::Create(&FileWith(std::string(4096, 'a')), 8, status, false));
    ASSERT_NE(stream, nullptr);
    // The file ends exactly where a block ends, so the end may show up only as a read that brings
    // no bytes. That must count as the normal end and not as a failure.
    EXPECT_EQ(ReadAll(*stream).size(), 4096u);
    EXPECT_EQ(stream->MoreData(), 0);
    EXPECT_EQ(stream->IsOk(), 1);
}

TEST_F(DecodingInputStreamTest, APartialUnitAtTheEndOfTheTextBecomesAReplacementCharacter) {
    // The lengths are given because the contents hold zero bytes, at which a plain C string would
    // end. The literals are split so that a letter after an escape is not taken as another hex
    // digit: "\xfeA" would be a single escape. Each content is a byte-order mark, a whole A and
    // then one or three bytes of an unfinished unit.
    for (const std::string& content :
         {std::string("\xff\xfe" "A\0" "B", 5), std::string("\xfe\xff" "\0A" "\0", 5),
          std::string("\xff\xfe\0\0" "A\0\0\0" "B", 9), std::string("\0\0\xfe\xff" "\0\0\0A" "\0\0\0", 11)}) {
        DecodingInputStream stream;
        ASSERT_EQ(stream.InitForTextFile(&FileWith(content), DecodingInputStream::kModeByteOrderMark, false), 0);
        // The rest gives one replacement character, whether one byte is left over or three.
        EXPECT_EQ(ReadAll(stream), u"A\uFFFD");
        EXPECT_EQ(stream.MoreData(), 0) << "the stream ends";
        EXPECT_EQ(stream.IsOk(), 1);
    }
}

TEST_F(DecodingInputStreamTest, DeclarationsChooseTheDecoder) {
    int status = 0;
    std::unique_ptr<DecodingInputStream> html(DecodingInputStream::Create(
        &FileWith("<html><head><meta charset=\"koi8-r\"></head><body>\xc1</body></html>"),
        DecodingInputStream::kContentHtml, status, false));
    ASSERT_NE(html, nullptr);
    // Byte C1 is U+0430 in koi8-r, so finding that letter shows that the meta element chose the
    // decoder.
    EXPECT_NE(ReadAll(*html).find(u"<body>\u0430</body>"), std::u16string::npos);

    std::unique_ptr<DecodingInputStream> css(DecodingInputStream::Create(
        &FileWith("@charset \"shift_jis\"; p:before { content: \"\x82\xa0\" }"), DecodingInputStream::kContentCss,
        status, false));
    ASSERT_NE(css, nullptr);
    // The bytes 82 A0 form one Shift_JIS character, U+3042.
    EXPECT_NE(ReadAll(*css).find(u"\"\u3042\""), std::u16string::npos);
}

TEST_F(DecodingInputStreamTest, TextFilesByCharsetLineOrMark) {
    DecodingInputStream by_line;
    ASSERT_EQ(by_line.InitForTextFile(&FileWith("[Info]\r\nCHARSET=utf-8\r\n1=\xc3\xa9\r\n"),
                                      DecodingInputStream::kModeCharsetLine, false),
              0);
    // The charset line is read to choose the decoder but stays in the text, so the stream starts
    // again from the top of the file.
    EXPECT_EQ(ReadAll(by_line), u"[Info]\r\nCHARSET=utf-8\r\n1=\u00e9\r\n");

    DecodingInputStream by_mark;
    ASSERT_EQ(by_mark.InitForTextFile(&FileWith("\xef\xbb\xbf\xc3\xa9t\xc3\xa9"), DecodingInputStream::kModeByteOrderMark,
                                      true),
              0);
    // The mark chooses UTF-8 and does not appear in the text.
    EXPECT_EQ(ReadAll(by_mark), u"\u00e9t\u00e9");

    // Without a declaration the system's charset is used.
    static const EncodingSettingsSource source{nullptr, nullptr, [] { return "windows-1251"; }};
    SetEncodingSettingsSource(&source);
    DecodingInputStream system;
    // The third function of the source names the system's charset; in windows-1251 byte C0 is
    // U+0410.
    ASSERT_EQ(system.InitForTextFile(&FileWith("\xc0"), DecodingInputStream::kModeCharsetLine, false), 0);
    EXPECT_EQ(ReadAll(system), u"\u0410");
    // An exception from the system's charset function must not leave InitForTextFile. It still
    // returns 0, and the text is read as Latin-1, where C0 is U+00C0.
    static const EncodingSettingsSource throwing{nullptr, nullptr, []() -> const char* { throw -2; }};
    SetEncodingSettingsSource(&throwing);
    DecodingInputStream latin;
    ASSERT_EQ(latin.InitForTextFile(&FileWith("\xc0"), DecodingInputStream::kModeCharsetLine, false), 0);
    EXPECT_EQ(ReadAll(latin), u"\u00c0");
    SetEncodingSettingsSource(nullptr);
}

TEST_F(DecodingInputStreamTest, AMissingFileIsReported) {
    const std::u16string missing = u"no-such-folder/none.txt";
    DiskFile file;
    file.SetPath(missing.c_str());
    int status = 0;
    // A file that cannot be opened and a null file pointer are reported alike: no stream, and the
    // reason in status.
    EXPECT_EQ(DecodingInputStream::Create(&file, 8, status, false), nullptr);
    EXPECT_EQ(status, kStatusCannotRead);
    EXPECT_EQ(DecodingInputStream::Create(nullptr, 8, status, false), nullptr);
    EXPECT_EQ(status, kStatusCannotRead);
}

}  // namespace
}  // namespace velka
