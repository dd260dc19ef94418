// Messages built by Python's email package, decoded into part URLs.
#include "network/mime/mime_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/network/http_servers.h"
#include "tests/url/content_test_support.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Feeds complete messages to a MimeDecoder and compares the resulting tree of parts with known
// answers: child counts, content classes, URL names, aliases, stored bytes and the error mark. A
// test builds its message in place or reads one from the suite's temporary folder, gets the
// finished root from Decode, walks down with At or Child, and turns a part's URL into comparable
// text with Content or Text. The folder and its success flag are shared by the whole suite, so a
// test that reads from it asserts made_ first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened adds nothing to the stream, so the result is an empty string
    // and not an error.
    text << in.rdbuf();
    return text.str();
}

// Drops every CR, so that texts differing only in CRLF against LF compare equal. A lone CR is lost
// too, which is why parts that are not text are compared without this step.
std::string WithoutCr(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Lists the part URLs the decoder hands over.
class PartList : public MimePartRegistry {
public:
    void AddPartUrl(const UrlHandle& url, bool shown, bool hidden) override {
        for (Entry& entry : entries) {
            if (entry.url == url) {
                entry.shown = shown;
                return;
            }
        }
        entries.push_back({url, shown, hidden});
    }
    struct Entry {
        UrlHandle url;
        bool shown;
        bool hidden;
    };
    std::vector<Entry> entries;
};

class MimeDecoderTest : public testing::ContentTest {
protected:
    // The email package's messages, made once for the suite.
    static void SetUpTestSuite() {
        folder_ = new TemporaryFolder;
        const std::string command =
            "python3 " VELKA_SOURCE_DIR "/tests/network/mime/make_messages.py " + folder_->Path() + " 2>&1";
        // Only the outcome is kept. Tests that need the messages assert it, so a failed script
        // shows up as such and not as a row of comparisons with empty files.
        made_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Message(const std::string& name) { return ReadFile(folder_->Path() + "/" + name + ".eml"); }
    static inline TemporaryFolder* folder_ = nullptr;
    static inline bool made_ = false;

    // Decodes the message fed in blocks of the size (0: whole).
    std::unique_ptr<MimeDecoder> Decode(const std::string& message, std::size_t block = 0) {
        auto decoder = std::make_unique<MimeDecoder>(MimeDecoder::kAttachments);
        decoder->SetDefaultBaseUrl(Get("file://localhost/tmp/message.eml"));
        // For an empty message the step becomes 1 instead of 0; the loop then makes no call and
        // only FinishDecoding runs.
        if (block == 0) block = message.size() ? message.size() : 1;
        // The last block is cut to what is left: 10 bytes in blocks of 7 arrive as 7 and 3.
        for (std::size_t at = 0; at < message.size(); at += block)
            decoder->AppendData(message.data() + at, static_cast<unsigned>(std::min(block, message.size() - at)));
        // The end of input has to be told, since a message may stop without its closing boundary,
        // as one of the edge cases does. Parts are read only after this call.
        decoder->FinishDecoding();
        return decoder;
    }
    // The stored content of a URL.
    static std::string Content(const UrlHandle& url) {
        // "(none)" keeps a part without stored content apart from a part that is stored but empty,
        // which gives "". The handle is tested for emptiness before its record is used.
        if (url.IsEmpty() || !url.Record()->LoadState()) return "(none)";
        std::unique_ptr<ContentReader> reader(
            url.Record()->LoadState()->CreateContentReader(nullptr, true, false, nullptr));
        if (!reader) return "(none)";
        // Read returns 0 at the end. Each piece is appended with its length, so zero bytes in
        // binary parts survive.
        std::string bytes;
        char piece[4096];
        while (std::uint32_t got = reader->Read(piece, sizeof piece)) bytes.append(piece, got);
        return bytes;
    }
    static std::string Text(const UrlHandle& url) {
        return url.IsEmpty() ? "" : url.Record()->Name().GetName(kUrlNameFull);
    }
    // The path is a list of child indexes joined by dots: "0.1" is the second child of the root's
    // first child, and an empty path is the root itself. An index past the last child gives null
    // and ends the walk, so callers check the result before using it.
    static MimeDecoder* At(MimeDecoder* root, const std::string& path) {
        MimeDecoder* decoder = root;
        std::stringstream steps(path);
        std::string step;
        while (decoder && std::getline(steps, step, '.')) {
            const std::size_t index = std::stoul(step);
            decoder = index < decoder->ChildCount() ? decoder->Child(index) : nullptr;
        }
        return decoder;
    }
};

// The messages of the email package: every leaf part's bytes and file name
// come out as the package put them in, whole or fed in small blocks (CR and
// LF of a line end then arrive apart).
TEST_F(MimeDecoderTest, MessagesOfTheEmailPackage) {
    ASSERT_TRUE(made_);
    const TemporaryFolder& folder = *folder_;
    std::ifstream manifest(folder.Path() + "/manifest.txt");
    std::string line;
    int checked = 0;
    while (std::getline(manifest, line)) {
        if (line.empty()) continue;
        // A manifest line has five fields split by tabs: message name, path of the part for At,
        // file with the expected bytes, expected file name or "-" for none, and "text" or another
        // kind. An empty field in the middle is kept, as an empty path needs, but nothing is
        // returned after a final tab, so such a line fails the count.
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 5u) << line;
        const std::string message = ReadFile(folder.Path() + "/" + fields[0] + ".eml");
        const std::string expected = ReadFile(folder.Path() + "/" + fields[2]);
        // Size 1 puts a cut between any two bytes, so whatever the decoder has half read must
        // carry over to the next AppendData call. Sizes 7 and 1000 move the cuts elsewhere.
        for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
            auto root = Decode(message, block);
            MimeDecoder* part = At(root.get(), fields[1]);
            ASSERT_NE(part, nullptr) << line;
            std::string content = Content(part->PartUrl());
            if (fields[4] == "text") {
                EXPECT_EQ(WithoutCr(content), WithoutCr(expected)) << line << " block " << block;
            } else {
                EXPECT_EQ(content, expected) << line << " block " << block;
            }
            if (fields[3] != "-") {
                // Name() stands in when the part has no FileName().
                EXPECT_EQ(part->FileName().empty() ? part->Name() : part->FileName(), testing::Wide(fields[3])) << line;
            }
            EXPECT_FALSE(root->HasErrors()) << line << " block " << block;
            ++checked;
        }
    }
    // 13 manifest lines times 4 block sizes make 52 checks. Without this count a missing or empty
    // manifest would pass with nothing compared.
    EXPECT_EQ(checked, 13 * 4);
}

TEST_F(MimeDecoderTest, RelatedPartsAreReachedByCidAndLocation) {
    ASSERT_TRUE(made_);
    auto root = Decode(Message("related"));
    EXPECT_EQ(root->ContentClass(), MimeContentClass::kRelated);
    EXPECT_EQ(Text(root->StartUrl()), "cid:page@example");
    // A part with a Content-ID and no name lives in its cid: URL.
    EXPECT_EQ(Text(root->Child(0)->PartUrl()), "cid:page@example");
    EXPECT_EQ(Text(root->Child(1)->PartUrl()), "cid:dot@example");
    // The page's own Content-Location is its base: its image's location is
    // an alias of the image's part URL.
    MimeDecoder* picture = root->Child(2);
    EXPECT_EQ(Text(picture->LocationAlias()), "http://mht.example/images/pic.gif");
    // The alias is followed as well as named: it must lead to the very URL that holds the
    // picture's bytes.
    UrlHandle target;
    picture->LocationAlias().Record()->GetAliasTarget(target);
    EXPECT_TRUE(target == picture->PartUrl());
    EXPECT_EQ(Text(root->Child(0)->LocationAlias()), "http://mht.example/page.html");
}

TEST_F(MimeDecoderTest, NestedAndExternalBodies) {
    ASSERT_TRUE(made_);
    auto nested = Decode(Message("nested"));
    ASSERT_EQ(nested->ChildCount(), 2u);
    EXPECT_EQ(nested->Child(1)->ContentClass(), MimeContentClass::kMessage);
    // An embedded message is a level of its own in the tree: its multipart body is child 0 of the
    // message part, not the message part itself.
    EXPECT_EQ(nested->Child(1)->Child(0)->ContentClass(), MimeContentClass::kMultipart);

    auto external = Decode(Message("external"));
    MimeDecoder* body = external->Child(1);
    EXPECT_EQ(body->ContentClass(), MimeContentClass::kExternalBody);
    EXPECT_TRUE(body->HasFlags(MimeDecoder::kExternalUrl));
    // The part URL is here the address of the outside file, not a generated attachment or cid:
    // URL.
    EXPECT_EQ(Text(body->PartUrl()), "file://localhost/srv/files/report.txt");
}

TEST_F(MimeDecoderTest, PartUrlNames) {
    // Four parts with neither name nor Content-ID, one with both, and one whose Content-ID lacks
    // brackets. Each body is a single letter, so that a mixed-up part is easy to tell.
    const std::string message =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: image/jpeg\r\n\r\nJ\r\n"
        "--b\r\nContent-Type: image/gif\r\n\r\nG\r\n"
        "--b\r\nContent-Type: image/png\r\n\r\nP\r\n"
        "--b\r\nContent-Type: application/octet-stream\r\n\r\nO\r\n"
        "--b\r\nContent-Type: image/png\r\nContent-ID: <both@x>\r\nContent-Disposition: attachment; "
        "filename=\"dir\\\\pic.png\"\r\n\r\nB\r\n"
        "--b\r\nContent-Type: image/png\r\nContent-ID: no-brackets@x\r\n\r\nN\r\n"
        "--b--\r\n";
    auto root = Decode(message);
    ASSERT_EQ(root->ChildCount(), 6u);
    // In the order of the first four children; application/octet-stream is the one that gets .tmp.
    const char* const endings[] = {".jpeg", ".gif", ".png", ".tmp"};
    for (int i = 0; i < 4; ++i) {
        const std::string url = Text(root->Child(i)->PartUrl());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(url.rfind("attachment:/", 0), 0u) << url;
        EXPECT_NE(url.find("/attachment"), std::string::npos) << url;
        EXPECT_EQ(url.substr(url.size() - std::string(endings[i]).size()), endings[i]) << url;
    }
    // A name and a Content-ID: the named URL, with the cid: URL its alias.
    MimeDecoder* both = root->Child(4);
    // The last 8 characters are the length of "/pic.png". The header's name has a folder and an
    // escaped backslash before pic.png, and the URL must have a slash there.
    EXPECT_EQ(Text(both->PartUrl()).substr(Text(both->PartUrl()).size() - 8), "/pic.png");
    EXPECT_EQ(Text(both->CidUrl()), "cid:both@x");
    UrlHandle target;
    both->CidUrl().Record()->GetAliasTarget(target);
    EXPECT_TRUE(target == both->PartUrl());
    // A Content-ID without angle brackets gives no cid: URL.
    EXPECT_TRUE(root->Child(5)->CidUrl().IsEmpty());
    EXPECT_EQ(Content(root->Child(5)->PartUrl()), "N");
}

// Malformed and edge-case messages: what is decoded, and the error mark.
TEST_F(MimeDecoderTest, EdgeCases) {
    struct Case {
        const char* name;
        std::string message;
        std::string path;
        std::string content;
        bool error;
    };
    // The bodies show what is kept after damage. With an unknown transfer encoding "=41" stays as
    // it is and does not become "A". In the base64 case YWJj gives "abc", the star is skipped,
    // ZGVm gives "def" and the lone Z gives no byte. In the uuencoded line "#" stands for 35 - 32
    // = 3 bytes, and the four characters after it give "hi!"; the line after "end" is dropped.
    const Case cases[] = {
        {"headers only", "Subject: x\r\nContent-Type: text/plain", "", "(none)", false},
        {"unknown transfer encoding", "Content-Transfer-Encoding: x-gzip\r\n\r\nraw =41 body", "",
         "raw =41 body", true},
        {"learnt boundary", "Content-Type: multipart/mixed\r\n\r\npreamble\r\n--learnt\r\n\r\none\r\n--learnt--\r\n",
         "0", "one", true},
        {"epilogue ignored", "Content-Type: multipart/mixed; boundary=z\r\n\r\n--z\r\n\r\nbody\r\n--z--\r\nafter\r\n",
         "0", "body", false},
        {"soft break and =3D", "Content-Transfer-Encoding: quoted-printable\r\n\r\njoin=\r\ned a=3Db\r\n", "",
         "joined a=b\r\n", false},
        {"bad quoted-printable", "Content-Transfer-Encoding: quoted-printable\r\n\r\na=ZZb\r\n", "", "a=ZZb\r\n",
         true},
        {"quoted boundary with semicolon", "Content-Type: multipart/mixed; boundary=\"cut;rest\"\r\n\r\n--cut\r\n\r\nx\r\n--cut--\r\n",
         "0", "x", false},
        {"missing closing boundary", "Content-Type: multipart/mixed; boundary=q\r\n\r\n--q\r\n\r\nopen", "0", "open",
         true},
        {"bad base64", "Content-Transfer-Encoding: base64\r\n\r\nYWJj*ZGVm\r\nZ", "", "abcdef", true},
        {"uuencoded body",
         "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\n"
         "begin 644 hi.txt\r\n#:&DA\r\n`\r\nend\r\nignored\r\n",
         "", "hi!", false},
        {"bare CR and LF line ends", "Content-Type: multipart/mixed; boundary=c\r\r--c\n\nlf\r--c--", "0", "lf", false},
    };
    for (const Case& c : cases) {
        auto root = Decode(c.message);
        MimeDecoder* part = At(root.get(), c.path);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_EQ(Content(part->PartUrl()), c.content) << c.name;
        // The mark is read from the root, also where the path names a child.
        EXPECT_EQ(root->HasErrors(), c.error) << c.name;
    }
}

TEST_F(MimeDecoderTest, UuencodedFileInsideText) {
    // The encoded file sits in the middle of a plain text body, and blocks of 5 bytes split its
    // "begin" line over several calls. The text around it must close up, and the file must become
    // a child of the text part.
    const std::string message =
        "Content-Type: text/plain\r\n\r\nbefore\r\nbegin 644 tiny.gif\r\n"
        R"X(K1TE&.#EA 0 ! (   /\      "'Y! $     +      !  $   ("1 $ .P  )X"
        "\r\n`\r\nend\r\nafter\r\n";
    auto root = Decode(message, 5);
    EXPECT_EQ(WithoutCr(Content(root->PartUrl())), "before\nafter\n");
    ASSERT_EQ(root->ChildCount(), 1u);
    MimeDecoder* file = root->Child(0);
    EXPECT_EQ(file->FileName(), u"tiny.gif");
    // No header gives the file a type, so the class has to come from the encoded block itself.
    EXPECT_EQ(file->ContentClass(), MimeContentClass::kGif);
    EXPECT_EQ(Content(file->PartUrl()).substr(0, 6), "GIF89a");
}

// Hostile messages end in bounded time and depth.
TEST_F(MimeDecoderTest, DeepNestingAndLongHeaderLines) {
    std::string deep;
    // Every level is a multipart with its own boundary, b0 to b9999, opened at once and never
    // closed.
    for (int i = 0; i < 10000; ++i) deep += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
                                           std::to_string(i) + "\r\n";
    deep += "\r\ninnermost\r\n";
    auto root = Decode(deep, 4096);
    EXPECT_TRUE(root->HasErrors());
}

TEST_F(MimeDecoderTest, LongHeaderLine) {
    // The header value is 1048576 characters long, so in blocks of 1000 the one line spans more
    // than a thousand calls before the body arrives.
    std::string long_header = "Subject: " + std::string(1 << 20, 'x') + "\r\n\r\nbody";
    auto message = Decode(long_header, 1000);
    EXPECT_EQ(Content(message->PartUrl()), "body");
}

}  // namespace
}  // namespace velka
