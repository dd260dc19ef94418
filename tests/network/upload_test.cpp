// Request bodies posted as a window posts them: forms of text fields and
// files, read by a server with a MIME parser of its own (Python's email
// package) directly and behind nginx (100 Continue, body limits).
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages/message_ids.h"
#include "page_load_fixture.h"
#include "url/hosts/host_record.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"
#include "url/upload/form_data_parts.h"
#include "url/upload/upload_multipart.h"
#include "url/upload/upload_string_element.h"

namespace {

using namespace velka;

// Writes two lower-case hex digits a byte, so the bytes C3 A9 give "c3a9". An empty string gives
// "-", which keeps a space-separated field from being blank.
std::string Hex(const std::string& bytes) {
    if (bytes.empty()) return "-";
    std::string out;
    // Two digits and the terminating null that snprintf adds.
    char pair[3];
    // Read as unsigned: a signed char holding C3 would widen to ffffffc3, which snprintf would cut
    // to "ff".
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out;
}

// Hashes the bytes in one call and returns 64 hex digits. Empty input has a hash as well, so this
// never returns "-".
std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(std::string(reinterpret_cast<char*>(digest), length));
}

// The line the server writes for a part it found.
std::string PartLine(int depth, const std::string& name, const std::string& filename, const std::string& type,
                     const std::string& content, const char* charset = "-") {
    // The fields are depth, name, file name, type, charset, a fixed "-", size, hash and content.
    // "hello" in the field "plain" gives "part 0 706c61696e - text/plain - - 5", its hash and
    // 68656c6c6f. Content over 4096 bytes is shown as "-" and compared by size and hash alone;
    // empty content shows "-" too, but with size 0.
    return "part " + std::to_string(depth) + " " + Hex(name) + " " + Hex(filename) + " " + type + " " + charset +
           " - " + std::to_string(content.size()) + " " + Sha256(content) + " " +
           (content.size() <= 4096 ? Hex(content) : "-");
}

// Splits at each newline. A newline at the end adds no empty last line, and a carriage return
// stays in its line, so the size checks in the tests count real answer lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class UploadTest : public PageLoadTest {
protected:
    // The base fixture is set up first. A fatal failure here keeps the test body from running, so
    // no test posts to a port nobody listens on.
    void SetUp() override {
        PageLoadTest::SetUp();
        ASSERT_TRUE(echo_.Start()) << "the echo server did not start";
    }
    // A file on the device root and the name a user would choose for it.
    std::u16string PutFile(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the URL is returned. Binary mode keeps line ends as given, and an existing file
        // is replaced, which the test of the changed file relies on.
        std::ofstream(root_ + "/" + name, std::ios::binary) << content;
        // Each byte of the name becomes one char16_t, which suits ASCII names. The Latin-1 test
        // drops this result and spells its URL with percent escapes.
        return u"file://localhost/" + std::u16string(name.begin(), name.end());
    }
    // Posts the body as a form submission does and answers what the server
    // found (the lines of its answer).
    std::vector<std::string> Post(const std::string& url_text, UploadElement* body, int timeout_ms = 30000) {
        // The body is prepared before the record gets it. Post never deletes it: callers hand it
        // over with release() and must not touch it afterwards.
        EXPECT_EQ(body->PrepareUpload(UploadMode::kHttp), 0);
        UrlHandle url = Url(url_text);
        url.Record()->SetHttpMethod(LoadingInformation::kPost);
        url.Record()->SetHttpUpload(body, true);
        PageWindow window;
        // EXPECT and not ASSERT, which needs a function returning void. After a failed load the
        // lines are still read, so callers check their number before they index them.
        EXPECT_TRUE(LoadAndWait(url, window, false, timeout_ms));
        return Lines(Content(url));
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(echo_.Port()); }

    EchoServer echo_;
};

// Each kind of form part in one form. The answer has four lines about the request and then one
// line a part, a nested part following the one that holds it.
TEST_F(UploadTest, FormFieldsAndFilesReachTheServersParser) {
    // Both kinds of line end and no newline at the end: a sender that tidied text files would
    // change the size and the hash.
    const std::string report = "line one\r\nline two\nno end";
    // The length 16 is given because the literal holds null bytes, at which the string would
    // otherwise end. With the filler the file has 3016 bytes, few enough for its hex to be
    // compared too.
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(3000, '\xff');
    const std::u16string report_name = PutFile("report.txt", report);
    const std::u16string image_name = PutFile("pixel.png", image);
    auto form = std::make_unique<UploadMultipart>();
    ASSERT_EQ(form->Init("multipart/form-data"), 0);
    ASSERT_EQ(form->SetCharset("utf-8"), 0);
    AddFormTextPart(*form, "plain", "hello");
    AddFormTextPart(*form, "utf8", "caf\xC3\xA9 \xE2\x9C\x93");
    AddFormTextPart(*form, "empty", "");
    // An empty choice of files still makes a part, with an empty file name and no content. The
    // null entry is there because an array cannot have zero elements; the count passed is 0.
    const char16_t* none[] = {nullptr};
    AddFormFilePart(*form, "nofile", none, 0, "utf-8");
    const char16_t* one[] = {report_name.c_str()};
    AddFormFilePart(*form, "one", one, 1, "utf-8");
    // Two files under one name become a multipart/mixed part that carries the name, with the files
    // inside it at depth 1. The inner parts have file names but no name of their own.
    const char16_t* two[] = {report_name.c_str(), image_name.c_str()};
    AddFormFilePart(*form, "two", two, 2, "utf-8");
    const std::vector<std::string> answer = Post(Base() + "/form", form.release());
    // Guards the indexes below and the begin() + 4 that skips the lines about the request.
    ASSERT_GE(answer.size(), 4u);
    // The 56 characters end inside the word "boundary", so the boundary's value is left out of the
    // comparison.
    EXPECT_EQ(answer[0].substr(0, 56), "content-type multipart/form-data; charset=utf-8; boundar");
    EXPECT_EQ(answer[2], "expect 0");  // small bodies go at once
    EXPECT_EQ(answer[3], "defects -");
    const std::vector<std::string> parts(answer.begin() + 4, answer.end());
    // The whole list is compared, so a missing, extra or reordered part fails as well as a wrong
    // one.
    EXPECT_EQ(parts, (std::vector<std::string>{
                         PartLine(0, "plain", "", "text/plain", "hello"),
                         PartLine(0, "utf8", "", "text/plain", "caf\xC3\xA9 \xE2\x9C\x93"),
                         PartLine(0, "empty", "", "text/plain", ""),
                         PartLine(0, "nofile", "", "text/plain", ""),
                         PartLine(0, "one", "report.txt", "text/plain", report),
                         PartLine(0, "two", "", "multipart/mixed", ""),
                         PartLine(1, "", "report.txt", "text/plain", report),
                         PartLine(1, "", "pixel.png", "image/png", image),
                     }));
}

// A file sent once and changed on disk before it is sent again goes out as
// it is now, its length announced as it is now: a length kept from the first
// load would let the server read the rest of the file as a request of its
// own.
TEST_F(UploadTest, AFileChangedSinceItWasSentGoesOutAsItIsNow) {
    const std::u16string name = PutFile("grows.txt", "first");
    // Points into name, which therefore has to outlive every post and stay unchanged.
    const char16_t* files[] = {name.c_str()};
    // Builds a new form for each post but names the same file URL, so only the bytes on disk
    // differ between the three posts.
    const auto post = [&] {
        auto form = std::make_unique<UploadMultipart>();
        EXPECT_EQ(form->Init("multipart/form-data"), 0);
        AddFormFilePart(*form, "file", files, 1, "utf-8");
        return Post(Base() + "/form", form.release());
    };
    std::vector<std::string> answer = post();
    // Four lines about the request and one part.
    ASSERT_EQ(answer.size(), 5u);
    EXPECT_EQ(answer[4], PartLine(0, "file", "grows.txt", "text/plain", "first"));
    // The file grows from 5 to 100000 bytes and then shrinks to 3, so a length kept from the post
    // before would be too short once and too long once.
    for (const std::string& content : {std::string(100000, 'x'), std::string("sho")}) {
        SCOPED_TRACE(content.size());
        PutFile("grows.txt", content);
        answer = post();
        ASSERT_EQ(answer.size(), 5u);
        EXPECT_EQ(answer[3], "defects -");
        EXPECT_EQ(answer[4], PartLine(0, "file", "grows.txt", "text/plain", content));
    }
}

TEST_F(UploadTest, Latin1FormsSendTheirBytesAndNames) {
    // The literal is split because the "e" would otherwise be read as a further hex digit of \xDF.
    const std::string content = "Gr\xFC\xDF" "e";
    const std::u16string name = PutFile("gr\xC3\xBC\xC3\x9F" "e.txt", content);
    auto form = std::make_unique<UploadMultipart>();
    ASSERT_EQ(form->Init("multipart/form-data"), 0);
    ASSERT_EQ(form->SetCharset("iso-8859-1"), 0);
    AddFormTextPart(*form, "text", "caf\xE9");
    // The file's name is UTF-8 on disk and in the URL, but has to arrive in the form's charset: C3
    // BC becomes FC and C3 9F becomes DF. The file's content is sent unchanged.
    const char16_t* files[] = {u"file://localhost/gr%C3%BC%C3%9Fe.txt"};
    AddFormFilePart(*form, "file", files, 1, "iso-8859-1");
    (void)name;
    const std::vector<std::string> answer = Post(Base() + "/latin", form.release());
    ASSERT_EQ(answer.size(), 6u);
    EXPECT_EQ(answer[4], PartLine(0, "text", "", "text/plain", "caf\xE9"));
    EXPECT_EQ(answer[5], PartLine(0, "file", "gr\xFC\xDF" "e.txt", "text/plain", content));
}

TEST_F(UploadTest, LargeBodiesWaitForContinueOrForTheirTime) {
    const std::string content(20000, 'x');
    // The same body goes to both paths and has to arrive whole from each, with or without a
    // go-ahead from the server.
    for (const char* path : {"/continue", "/no-continue"}) {
        auto body = std::make_unique<UploadStringElement>();
        // The cast is needed because SetData takes a pointer to non-const data.
        body->SetData(const_cast<char*>(content.data()), static_cast<std::uint32_t>(content.size()),
                      UploadDataMode::kCopy, "application/octet-stream", nullptr, TransferEncodingCode::kAutomatic);
        const std::vector<std::string> answer = Post(Base() + path, body.release());
        ASSERT_EQ(answer.size(), 5u) << path;
        EXPECT_EQ(answer[1], "length 20000");
        // At 20000 bytes the request announces that it waits, where the small form above had
        // "expect 0".
        EXPECT_EQ(answer[2], "expect 1");
        // A body that is no multipart is reported as a single part at depth 0, without name or
        // file name.
        EXPECT_EQ(answer[4], PartLine(0, "", "", "application/octet-stream", content));
    }
}

class NginxUploadTest : public UploadTest {
protected:
    void SetUp() override {
        UploadTest::SetUp();
        // The echo server's port is known only once the base SetUp has started it, so the
        // configuration is put together here.
        const std::string upstream = "http://127.0.0.1:" + std::to_string(echo_.Port());
        // The locations must be set before nginx starts. As proxy_pass names no path, the echo
        // server sees the request's own path, /upload or /small.
        nginx_.locations = "    location /upload { client_max_body_size 100m; proxy_pass " + upstream + "; }\n" +
                           "    location /small { client_max_body_size 1k; proxy_pass " + upstream + "; }\n";
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
    }
    std::string Nginx() const { return "http://127.0.0.1:" + std::to_string(nginx_.Port()); }

    NginxServer nginx_;
};

TEST_F(NginxUploadTest, AFiftyMegabyteFileGoesThroughNginxByteForByte) {
    std::string content(50 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes in every run. The unsigned product wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat after a short period.
    std::uint32_t seed = 12345;
    for (char& c : content) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    const std::u16string name = PutFile("big.bin", content);
    auto form = std::make_unique<UploadMultipart>();
    ASSERT_EQ(form->Init("multipart/form-data"), 0);
    AddFormTextPart(*form, "note", "fifty");
    const char16_t* files[] = {name.c_str()};
    AddFormFilePart(*form, "file", files, 1, nullptr);
    // The server's parser takes its time over 50 MB.
    const std::vector<std::string> answer = Post(Nginx() + "/upload", form.release(), 180000);
    ASSERT_EQ(answer.size(), 6u);
    EXPECT_EQ(answer[4], PartLine(0, "note", "", "text/plain", "fifty"));
    // At 52428800 bytes the content is compared by size and SHA-256; a lost, doubled or moved
    // block would change the hash.
    EXPECT_EQ(answer[5], PartLine(0, "file", "big.bin", "application/octet-stream", content));
    // nginx answered the Expect itself before taking the body.
    EXPECT_NE(echo_.Heads().find("POST /upload"), std::string::npos);
}

TEST_F(NginxUploadTest, ABodyOverTheLimitGetsTheServersAnswer) {
    // 30000 bytes against the 1024 that /small accepts.
    const std::string content(30000, 'y');
    auto body = std::make_unique<UploadStringElement>();
    body->SetData(const_cast<char*>(content.data()), static_cast<std::uint32_t>(content.size()), UploadDataMode::kCopy,
                  "text/plain", nullptr, TransferEncodingCode::kAutomatic);
    // The steps of Post are written out because the test needs the record after the load, for its
    // response code.
    ASSERT_EQ(body->PrepareUpload(UploadMode::kHttp), 0);
    UrlHandle url = Url(Nginx() + "/small");
    url.Record()->SetHttpMethod(LoadingInformation::kPost);
    url.Record()->SetHttpUpload(body.release(), true);
    PageWindow window;
    // A refusal still counts as a finished load: the wait succeeds and the page nginx sent with
    // the 413 becomes the content.
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetHttpResponseCode(), 413);
    EXPECT_NE(Content(url).find("413 Request Entity Too Large"), std::string::npos);
}

}  // namespace

namespace {

using namespace velka;

// Server push: a multipart/x-mixed-replace answer whose parts replace each
// other in the window.
class ServerPushTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        ASSERT_TRUE(echo_.Start()) << "the echo server did not start";
    }
    EchoServer echo_;
};

TEST_F(ServerPushTest, EachPartReplacesTheOneBefore) {
    UrlHandle url = Url("http://127.0.0.1:" + std::to_string(echo_.Port()) + "/push?parts=3&delay=200");
    PageWindow window;
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    // Every part after the first replaced the content shown.
    EXPECT_EQ(window.Count(MSG_URL_CONTENT_REPLACED), 2);
    // A lower bound, since only the number of replacements has to be exact: three parts, two
    // replacements.
    EXPECT_GE(window.Count(MSG_URL_HEADER_LOADED), 3);
    const std::string content = Content(url);
    // Only the last part is left, with nothing of the first two in front of it.
    EXPECT_EQ(content, "<html><body style=\"background:white\"><h1>Part 3</h1><p>Server push page 3 of 3.</p>"
                       "</body></html>\r\n");
    // The type is that of the part, not the multipart/x-mixed-replace of the whole answer.
    EXPECT_STREQ(url.Record()->LoadState()->MimeType(), "text/html");
}

}  // namespace
