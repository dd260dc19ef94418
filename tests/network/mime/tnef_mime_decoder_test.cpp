// TNEF streams inside application/ms-tnef parts become parts of their own.
#include "network/mime/tnef_mime_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "network/mime/mime_decoder.h"
#include "tests/network/http_servers.h"
#include "tests/url/content_test_support.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

std::string Number(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// One attribute record: level, identifier, length, data and checksum.
std::string Record(int level, std::uint32_t id, const std::string& data, int checksum_delta = 0) {
    std::uint32_t sum = 0;
    for (unsigned char c : data) sum += c;
    return std::string(1, static_cast<char>(level)) + Number(id, 4) + Number(static_cast<std::uint32_t>(data.size()), 4) +
           data + Number((sum + checksum_delta) & 0xFFFF, 2);
}

std::string Stream(const std::string& records) {
    return Number(TnefMimeDecoder::kSignature, 4) + Number(0x1234, 2) + records;
}

std::string Message(const std::string& body) {
    return "Content-Type: application/ms-tnef\r\nContent-Transfer-Encoding: binary\r\n\r\n" + body;
}

class TnefMimeDecoderTest : public testing::ContentTest {
protected:
    std::unique_ptr<MimeDecoder> Decode(const std::string& message, std::size_t split) {
        auto decoder = std::make_unique<MimeDecoder>(MimeDecoder::kAttachments);
        if (split && split < message.size()) {
            decoder->AppendData(message.data(), static_cast<unsigned>(split));
            decoder->AppendData(message.data() + split, static_cast<unsigned>(message.size() - split));
        } else {
            decoder->AppendData(message.data(), static_cast<unsigned>(message.size()));
        }
        decoder->FinishDecoding();
        return decoder;
    }
    static std::string Content(const UrlHandle& url) {
        if (url.IsEmpty() || !url.Record()->LoadState()) return "(none)";
        std::unique_ptr<ContentReader> reader(url.Record()->LoadState()->CreateContentReader(nullptr, true, false, nullptr));
        std::string bytes;
        char piece[4096];
        while (std::uint32_t got = reader->Read(piece, sizeof piece)) bytes.append(piece, got);
        return bytes;
    }
};

TEST_F(TnefMimeDecoderTest, AttachmentsBecomePartsAtAnySplit) {
    const std::string records = Record(1, 0x00090006, "message class") + Record(2, TnefMimeDecoder::kAttachTitle, std::string("C:\\docs\\report.pdf\0", 19)) +
                                Record(2, TnefMimeDecoder::kAttachData, "%PDF-1.4 data") +
                                Record(2, TnefMimeDecoder::kAttachTitle, "notes.txt") +
                                Record(2, TnefMimeDecoder::kAttachData, "plain notes");
    const std::string message = Message(Stream(records));
    for (std::size_t split = 0; split < message.size(); ++split) {
        auto root = Decode(message, split);
        ASSERT_EQ(root->ChildCount(), 1u) << split;
        MimeDecoder* tnef = root->Child(0);
        EXPECT_TRUE(root->HasFlags(MimeDecoder::kContainer));
        ASSERT_EQ(tnef->ChildCount(), 2u) << split;
        EXPECT_EQ(tnef->Child(0)->FileName(), u"report.pdf") << split;
        EXPECT_EQ(Content(tnef->Child(0)->PartUrl()), "%PDF-1.4 data") << split;
        EXPECT_EQ(tnef->Child(1)->FileName(), u"notes.txt") << split;
        EXPECT_EQ(Content(tnef->Child(1)->PartUrl()), "plain notes") << split;
        EXPECT_FALSE(root->HasErrors()) << split;
    }
}

// A stream of the published format, as mail programs write it: Debian's
// tnef tool takes the same files out of it as the decoder.
TEST_F(TnefMimeDecoderTest, SameFilesAsTheTnefTool) {
    if (std::system("command -v tnef >/dev/null 2>&1") != 0) {
        if (std::getenv("CI")) FAIL() << "the tnef tool is missing (scripts/setup.sh installs it)";
        GTEST_SKIP() << "the tnef tool is missing (scripts/setup.sh installs it)";
    }
    // attAttachRenddata begins every attachment; attMAPIProps-like
    // attributes are passed over.
    const std::string rendering = Number(1, 2) + Number(0xFFFFFFFFu, 4) + Number(0, 2) + Number(0, 2) + Number(0, 4);
    const std::string stream =
        Stream(Record(1, 0x00089006, Number(1, 4)) + Record(2, 0x00069002, rendering) +
               Record(2, TnefMimeDecoder::kAttachTitle, std::string("report.pdf\0", 11)) +
               Record(2, TnefMimeDecoder::kAttachData, "%PDF-1.4 data") + Record(2, 0x00069002, rendering) +
               Record(2, TnefMimeDecoder::kAttachTitle, std::string("notes.txt\0", 10)) +
               Record(2, TnefMimeDecoder::kAttachData, "plain notes"));
    TemporaryFolder folder;
    folder.Write("winmail.dat", stream);
    std::filesystem::create_directories(folder.Path() + "/out");
    ASSERT_EQ(std::system(("tnef -C " + folder.Path() + "/out " + folder.Path() + "/winmail.dat").c_str()), 0);
    auto root = Decode(Message(stream), 0);
    MimeDecoder* tnef = root->Child(0);
    ASSERT_EQ(tnef->ChildCount(), 2u);
    for (std::size_t i = 0; i < tnef->ChildCount(); ++i) {
        const std::u16string& wide = tnef->Child(i)->FileName();
        const std::string name(wide.begin(), wide.end());
        std::ifstream file(folder.Path() + "/out/" + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        std::stringstream bytes;
        bytes << file.rdbuf();
        EXPECT_EQ(Content(tnef->Child(i)->PartUrl()), bytes.str()) << name;
    }
    EXPECT_FALSE(root->HasErrors());
}

TEST_F(TnefMimeDecoderTest, MalformedStreams) {
    // Without the signature the body is one opaque part, with the warning.
    auto plain = Decode(Message("not a tnef stream"), 0);
    EXPECT_EQ(Content(plain->Child(0)->PartUrl()), "not a tnef stream");
    EXPECT_TRUE(plain->HasErrors());
    // A bad checksum only marks the error.
    auto checksum = Decode(Message(Stream(Record(2, TnefMimeDecoder::kAttachData, "abc", 1))), 0);
    EXPECT_EQ(Content(checksum->Child(0)->Child(0)->PartUrl()), "abc");
    EXPECT_TRUE(checksum->HasErrors());
    // A bad level stops the reading.
    auto level = Decode(Message(Stream(Record(7, TnefMimeDecoder::kAttachData, "abc"))), 0);
    EXPECT_EQ(level->Child(0)->ChildCount(), 0u);
    EXPECT_TRUE(level->HasErrors());
    // A length beyond the stream ends with the error, in bounded memory.
    auto length = Decode(Message(Stream("\x02" + Number(TnefMimeDecoder::kAttachTitle, 4) + Number(0xFFFFFFF0u, 4) + "xy")), 0);
    EXPECT_TRUE(length->HasErrors());
}

}  // namespace
}  // namespace velka
