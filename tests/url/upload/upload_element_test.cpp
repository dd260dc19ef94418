// Request bodies: the transfer encodings byte for byte, multipart bodies
// and their boundaries, file parts read from file: URLs on a temporary
// device root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "loading/load_test_support.h"
#include "url/upload/upload_boundary.h"
#include "url/upload/upload_multipart.h"
#include "url/upload/upload_string_element.h"
#include "url/upload/upload_url_element.h"

namespace velka::testing {
namespace {

// Everything the element writes, offered in blocks of the given sizes (used
// in turn); the element must end within a bounded number of calls.
std::string WriteAll(UploadElement& element, std::initializer_list<std::uint32_t> sizes = {65536}) {
    std::string out;
    bool done = false;
    std::size_t turn = 0;
    for (int idle = 0; !done && idle < 20;) {
        const std::uint32_t size = *(sizes.begin() + static_cast<std::ptrdiff_t>(turn++ % sizes.size()));
        std::string block(size, '\0');
        const std::uint32_t written = element.WriteSome(block.data(), size, done);
        out.append(block.data(), written);
        // A call that writes nothing is allowed, for a block may be too small for the next piece
        // while a later one is not. Twenty such calls in a row end the loop, and the check of done
        // below then fails instead of the test hanging.
        idle = written ? 0 : idle + 1;
    }
    EXPECT_TRUE(done);
    return out;
}

// The header block of a written element and its body.
std::pair<std::string, std::string> Split(const std::string& written) {
    const std::size_t end = written.find("\r\n\r\n");
    // An element without headers starts with the blank line alone, so this case comes before any
    // use of end, which could then lie inside the body. Otherwise the header part keeps its last
    // line end: "A: b\r\n\r\nxy" gives "A: b\r\n" and "xy".
    if (written.rfind("\r\n", 0) == 0) return {"", written.substr(2)};
    return {written.substr(0, end + 2), written.substr(end + 4)};
}

std::unique_ptr<UploadFormFieldElement> Field(const std::string& value, TransferEncodingCode encoding,
                                              UploadMode mode) {
    auto field = std::make_unique<UploadFormFieldElement>();
    // kCopy matters: some callers pass temporary strings that are gone before the element writes.
    // The const_cast is needed because SetData takes a plain char pointer for all its modes.
    field->SetData(const_cast<char*>(value.data()), static_cast<std::uint32_t>(value.size()), UploadDataMode::kCopy,
                   nullptr, nullptr, encoding);
    // Preparing comes before writing: only here does the element learn the mode, on which the
    // choice for kAutomatic depends.
    EXPECT_EQ(field->PrepareUpload(mode), 0);
    return field;
}

TEST(UploadElementTest, BodiesAreEncodedByteForByte) {
    using Code = TransferEncodingCode;
    struct Case {
        std::string value;
        Code encoding;
        UploadMode mode;
        const char* headers;
        std::string body;
    };
    // A Base64 line holds 48 bytes as 64 characters, so 50 bytes give one full line, then "yz" as
    // "eXo=". The padded last group is followed by a line end; the unpadded "YWJj" and "YQBi" are
    // not. With kHttp and kAutomatic the bytes go out as they are and without headers, while both
    // mail modes add MIME-Version.
    const Case cases[] = {
        // Quoted 2, bare 1: 4 bytes are below 3 times 3, so Base64.
        {"a=b\n", Code::kAutomatic, UploadMode::kSevenBitMail,
         "MIME-Version: 1.0\r\nContent-Transfer-Encoding: Base64\r\n", "YT1iCg==\r\n"},
        {"a=b\n", Code::kAutomatic, UploadMode::kHttp, "", "a=b\n"},
        // One group, no padding, a short line: no line end.
        {"abc", Code::kBase64, UploadMode::kHttp, "Content-Transfer-Encoding: Base64\r\n", "YWJj"},
        {std::string(48, 'x') + "yz", Code::kBase64, UploadMode::kHttp, "Content-Transfer-Encoding: Base64\r\n",
         "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\neXo=\r\n"},
        // A CR at the very end is a line end.
        {"one\rtwo\r", Code::kSevenBit, UploadMode::kHttp, "Content-Transfer-Encoding: 7bit\r\n",
         "one\r\ntwo\r\n"},
        {"one\ntwo\r\nthree\r", Code::kQuotedPrintable, UploadMode::kHttp,
         "Content-Transfer-Encoding: Quoted-Printable\r\n", "one\r\ntwo\r\nthree\r\n"},
        // Blanks before a line end and at the end get a soft line break.
        {"end \nlast\t", Code::kQuotedPrintable, UploadMode::kHttp, "Content-Transfer-Encoding: Quoted-Printable\r\n",
         "end =\r\n\r\nlast\t=\r\n"},
        {"caf\xE9 = \x7F", Code::kQuotedPrintable, UploadMode::kHttp,
         "Content-Transfer-Encoding: Quoted-Printable\r\n", "caf=E9 =3D =7F"},
        // Lines are broken when they reach 72 characters.
        {std::string(80, 'q'), Code::kQuotedPrintable, UploadMode::kHttp,
         "Content-Transfer-Encoding: Quoted-Printable\r\n", std::string(72, 'q') + "=\r\n" + std::string(8, 'q')},
        // Plain text in mail: 7bit, bare line ends made CR LF.
        {"line\nline\n", Code::kAutomatic, UploadMode::kSevenBitMail,
         "MIME-Version: 1.0\r\nContent-Transfer-Encoding: 7bit\r\n", "line\r\nline\r\n"},
        {"caf\xC3\xA9\n", Code::kAutomatic, UploadMode::kEightBitMail,
         "MIME-Version: 1.0\r\nContent-Transfer-Encoding: 8bit\r\n", "caf\xC3\xA9\r\n"},
        // Eight-bit text for a seven-bit transport is escaped.
        {"caf\xC3\xA9 au lait, et encore du caf\xC3\xA9\n", Code::kAutomatic, UploadMode::kSevenBitMail,
         "MIME-Version: 1.0\r\nContent-Transfer-Encoding: Quoted-Printable\r\n",
         "caf=C3=A9 au lait, et encore du caf=C3=A9\r\n"},
        // A zero byte makes it Base64.
        {std::string("a\0b", 3), Code::kAutomatic, UploadMode::kEightBitMail,
         "MIME-Version: 1.0\r\nContent-Transfer-Encoding: Base64\r\n", "YQBi"},
    };
    for (const Case& c : cases) {
        auto field = Field(c.value, c.encoding, c.mode);
        const std::string written = WriteAll(*field);
        // GetLength covers the header block as well as the encoded body and must agree to the byte
        // with what was written.
        EXPECT_EQ(written.size(), field->GetLength()) << c.value;
        const auto [headers, body] = Split(written);
        EXPECT_EQ(headers, c.headers) << c.value;
        EXPECT_EQ(body, c.body) << c.value;
        // Any block size gives the same bytes once the header block fits.
        field->Reset();
        // The longest header block here has 66 bytes and fits the first block of 80. The small
        // blocks after it do not line up with Base64 groups, escapes or lines, so the element has
        // to remember its place from call to call.
        EXPECT_EQ(WriteAll(*field, {80, 7, 8, 9, 13}), written) << c.value;
    }
}

TEST(UploadElementTest, LargeMailBodiesAreBase64AndHttpBodiesAsTheyAre) {
    const std::string big(4194304, 'a');
    auto mail = Field(big, TransferEncodingCode::kAutomatic, UploadMode::kSevenBitMail);
    EXPECT_EQ(mail->Encoding(), TransferEncodingCode::kBase64);
    // 4194304 bytes are 1398101 whole groups and one byte over: 5592404 characters, 2 for each of
    // the 87381 full lines of 16 groups (174762), and 6 for the padded last group with its line
    // end, 5767172 in all.
    EXPECT_EQ(mail->BodyLength(), 4194304u / 3 * 4 + 4194304u / 3 / 16 * 2 + 6);
    auto http = Field(big, TransferEncodingCode::kAutomatic, UploadMode::kHttp);
    EXPECT_EQ(http->Encoding(), TransferEncodingCode::kNone);
    EXPECT_EQ(http->BodyLength(), big.size());
    std::string under;
    while (under.size() < 4194303) under += std::string(63, 'a') + "\n";
    // The loop adds lines of 64 bytes and stops at 4194304. Cutting one byte leaves a text just
    // below the size that went out as Base64 above, and this one stays 7bit.
    under.resize(4194303);
    EXPECT_EQ(Field(under, TransferEncodingCode::kAutomatic, UploadMode::kSevenBitMail)->Encoding(),
              TransferEncodingCode::kSevenBit);
}

TEST(UploadElementTest, StringsAreAdoptedCopiedBorrowedOrSplitFromTheirHeaders) {
    // Adopted bytes are freed with the element (a leak would fail the
    // sanitized run); borrowed ones stay the caller's.
    auto* adopted = static_cast<char*>(AllocateOrThrow(5));
    std::memcpy(adopted, "hello", 5);
    std::string borrowed = "world";
    {
        UploadStringElement owner;
        owner.SetData(adopted, 5, UploadDataMode::kAdopt, "text/plain", "utf-8", TransferEncodingCode::kNone);
        ASSERT_EQ(owner.PrepareUpload(UploadMode::kHttp), 0);
        EXPECT_EQ(WriteAll(owner), "Content-Type: text/plain; charset=utf-8\r\n\r\nhello");
        UploadStringElement user;
        user.SetData(borrowed.data(), 5, UploadDataMode::kBorrow, nullptr, nullptr, TransferEncodingCode::kNone);
        ASSERT_EQ(user.PrepareUpload(UploadMode::kHttp), 0);
        EXPECT_EQ(WriteAll(user), "\r\nworld");
    }
    // Both elements are gone by now, so this would show a borrowed buffer that one of them had
    // changed.
    EXPECT_EQ(borrowed, "world");

    // Of the headers found in the text, X-Note is kept, Content-Length is dropped, and
    // Content-Type gives way to the type passed to SetData, which is written first.
    std::string text = "X-Note: kept\r\nContent-Length: 99\r\nContent-Type: a/b\r\n\r\nbody";
    UploadStringElement split;
    split.SetData(text.data(), static_cast<std::uint32_t>(text.size()), UploadDataMode::kWithHeaders, "text/plain",
                  nullptr, TransferEncodingCode::kNone);
    ASSERT_EQ(split.PrepareUpload(UploadMode::kHttp), 0);
    EXPECT_EQ(WriteAll(split), "Content-Type: text/plain\r\nX-Note: kept\r\n\r\nbody");
    // Without a complete header block the whole text is the body.
    std::string no_block = "just: text";
    split.SetData(no_block.data(), static_cast<std::uint32_t>(no_block.size()), UploadDataMode::kWithHeaders, nullptr,
                  nullptr, TransferEncodingCode::kNone);
    ASSERT_EQ(split.PrepareUpload(UploadMode::kHttp), 0);
    EXPECT_EQ(Split(WriteAll(split)).second, "just: text");
}

TEST(UploadElementTest, HeadersGoOnlyWhenTheyFitWithRoomToSpare) {
    auto field = Field("v", TransferEncodingCode::kNone, UploadMode::kHttp);
    ASSERT_EQ(field->SetContentDisposition("form-data"), 0);
    ASSERT_EQ(field->SetDispositionParameter("name", "f", true), 0);
    const std::uint32_t length = field->GetHeadersLength();
    EXPECT_EQ(length, std::strlen("Content-Disposition: form-data; name=\"f\"\r\n\r\n"));
    std::string block(length, '\0');
    std::uint32_t room = length;
    // done starts as true so that the refusal has to set it to false. Room exactly equal to the
    // header length is not enough: nothing is written, and pointer and room come back unchanged.
    // With one byte more the whole block goes out at once, leaving a room of 1.
    bool done = true;
    EXPECT_EQ(field->WriteHeaders(block.data(), room, done), block.data());
    EXPECT_FALSE(done);
    EXPECT_EQ(room, length);
    room = length + 1;
    block.resize(length + 1);
    EXPECT_EQ(field->WriteHeaders(block.data(), room, done), block.data() + length);
    EXPECT_TRUE(done);
    EXPECT_EQ(room, 1u);
}

// A form of two text fields: the multipart/form-data layout.
std::unique_ptr<UploadMultipart> Form(std::initializer_list<std::pair<const char*, std::string>> fields) {
    auto form = std::make_unique<UploadMultipart>();
    EXPECT_EQ(form->Init("multipart/form-data"), 0);
    for (const auto& [name, value] : fields) {
        // AddPart hands the field over to the form, so it is made with new and not freed here.
        auto* field = new UploadFormFieldElement;
        field->Init(value.c_str(), nullptr, nullptr, TransferEncodingCode::kAutomatic);
        EXPECT_EQ(field->SetContentDisposition("form-data"), 0);
        EXPECT_EQ(field->SetDispositionParameter("name", name, true), 0);
        form->AddPart(field);
    }
    return form;
}

TEST(UploadMultipartTest, BodiesAreDelimitedByTheirBoundary) {
    auto empty = std::make_unique<UploadMultipart>();
    ASSERT_EQ(empty->Init(nullptr), 0);
    ASSERT_EQ(empty->PrepareUpload(UploadMode::kHttp), 0);
    // The boundary is drawn during PrepareUpload, so it is read after that, and the expected text
    // is built from it.
    const std::string b = empty->Boundary().Text().Text();
    EXPECT_EQ(b.size(), 32u);
    EXPECT_EQ(WriteAll(*empty), "Content-Type: multipart/mixed; boundary=" + b + "\r\n\r\n--" + b + "\r\n\r\n--" + b +
                                    "--\r\n");
    // Two boundaries of 32 characters plus 12 for the rest: the dashes before each (4), the
    // closing dashes (2) and three line ends (6) make 76.
    EXPECT_EQ(empty->BodyLength(), 2 * b.size() + 12);

    auto form = Form({{"a", "1"}, {"b", "two"}});
    ASSERT_EQ(form->SetCharset("utf-8"), 0);
    ASSERT_EQ(form->PrepareUpload(UploadMode::kHttp), 0);
    const std::string f = form->Boundary().Text().Text();
    const std::string expected = "Content-Type: multipart/form-data; charset=utf-8; boundary=" + f + "\r\n\r\n--" + f +
                                 "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + f +
                                 "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\ntwo\r\n--" + f + "--\r\n";
    const std::string written = WriteAll(*form);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), form->GetLength());
    // Written again after a reset, and in blocks of every size from one
    // that takes a part but not the delimiter after it.
    for (std::uint32_t size = 100; size < 200; ++size) {
        // The form's own header block is 95 bytes, so even the smallest size of 100 takes it with
        // room to spare. Reset goes back to the start of the whole form, its parts included,
        // without preparing it again, so the boundary stays the same.
        form->Reset();
        EXPECT_EQ(WriteAll(*form, {size}), written) << size;
    }
}

TEST(UploadMultipartTest, EveryBoundaryOfABodySharesItsBaseAndDiffers) {
    auto form = Form({{"text", "plain"}});
    for (int i = 0; i < 3; ++i) {
        // Three levels give seven boundaries: the outer form, three mixed parts, and one inner
        // form in each of them. release passes the inner form's ownership on to the mixed part.
        auto* files = new UploadMultipart;
        ASSERT_EQ(files->Init("multipart/mixed"), 0);
        files->AddPart(Form({{"x", "y"}}).release());
        form->AddPart(files);
    }
    ASSERT_EQ(form->PrepareUpload(UploadMode::kHttp), 0);
    std::vector<std::string> boundaries;
    for (UploadElement* part = form->FirstPart(); part; part = part->NextPart()) {
        // The text field has no boundary, and the cast below is valid only for multiparts.
        if (!part->IsMultipart()) continue;
        auto* nested = static_cast<UploadMultipart*>(part);
        boundaries.push_back(nested->Boundary().Text().Text());
        boundaries.push_back(static_cast<UploadMultipart*>(nested->FirstPart())->Boundary().Text().Text());
    }
    boundaries.push_back(form->Boundary().Text().Text());
    ASSERT_EQ(boundaries.size(), 7u);
    for (const std::string& boundary : boundaries) {
        EXPECT_EQ(boundary.size(), 32u);
        EXPECT_EQ(boundary.substr(0, 10), "----------");
        // The first 24 characters, starting with ten dashes, are the base that all parts share;
        // the last 8 tell the boundaries apart.
        EXPECT_EQ(boundary.substr(0, 24), boundaries[0].substr(0, 24));
    }
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        for (std::size_t j = i + 1; j < boundaries.size(); ++j) EXPECT_NE(boundaries[i], boundaries[j]);
    // The header carries one boundary parameter however often it is
    // prepared, always the current one.
    ASSERT_EQ(form->PrepareUpload(UploadMode::kHttp), 0);
    const std::string written = WriteAll(*form);
    const std::string header = written.substr(0, written.find("\r\n"));
    EXPECT_EQ(header, "Content-Type: multipart/form-data; boundary=" + std::string(form->Boundary().Text().Text()));
}

TEST(UploadMultipartTest, AContentHoldingTheBaseGetsNewBoundaries) {
    // The base the first preparation will draw, learnt from the same seed.
    std::srand(4321);
    UploadBoundary probe;
    probe.Generate(nullptr, 24);
    const std::string base = probe.Text().Text();
    // The base is split over two fields, 20 characters at the end of one and 4 at the start of the
    // next, and stands whole only at the end of the second. That whole one is what forces a new
    // base.
    auto form = Form({{"a", "before " + base.substr(0, 20)}, {"b", base.substr(20) + "tail; and " + base}});
    // The same seed again makes the form draw the probe's base first, which its content already
    // holds.
    std::srand(4321);
    ASSERT_EQ(form->PrepareUpload(UploadMode::kHttp), 0);
    const std::string boundary = form->Boundary().Text().Text();
    EXPECT_NE(boundary.substr(0, 24), base);
    const std::string written = WriteAll(*form);
    // Only the field's own text holds the old base.
    EXPECT_EQ(written.find(base), written.find("tail; and ") + 10);
    // Searching on from one place past the first hit finds no second one, so neither a delimiter
    // nor a header uses the old base.
    EXPECT_EQ(written.find(base, written.find(base) + 1), std::string::npos);
}

class UploadUrlElementTest : public LoadTest {
protected:
    void Put(const std::string& device_path, const std::string& content) const {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a URL reads it.
        std::ofstream(root_ + "/" + device_path, std::ios::binary) << content;
    }
};

TEST_F(UploadUrlElementTest, FilesAreReadFromTheirUrlWithTheirNameAndType) {
    Put("report.txt", "line one\nline two\n");
    auto file = std::make_unique<UploadUrlElement>();
    // With no name given, the file name is taken from the URL's path. The headers come to 95
    // bytes, which the blocks of 100 used below can hold.
    file->InitFromUrl(Get("file://localhost/report.txt"), nullptr, "form-data", "doc", "utf-8");
    EXPECT_EQ(file->CountFileParts(), 1);
    ASSERT_EQ(file->PrepareUpload(UploadMode::kHttp), 0);
    const std::string written = WriteAll(*file, {100});
    EXPECT_EQ(written,
              "Content-Disposition: form-data; name=\"doc\"; filename=\"report.txt\"\r\n"
              "Content-Type: text/plain\r\n\r\nline one\nline two\n");
    EXPECT_EQ(written.size(), file->GetLength());
    EXPECT_EQ(file->CountFilePartsStarted(), 1);

    // For mail the name is an RFC 2231 parameter of both headers and an
    // application type goes in Base64.
    Put("caf\xC3\xA9.bin", std::string("\x01\x02\x03", 3));
    UploadUrlElement mail;
    // The URL spells the accented letter as UTF-8, %C3%A9, but the parameter is written in the
    // charset given, iso-8859-1, where it is the single byte E9. Without a disposition the part
    // becomes an attachment.
    mail.InitFromUrl(Get("file://localhost/caf%C3%A9.bin"), u"caf\u00E9.bin", nullptr, nullptr, "iso-8859-1");
    ASSERT_EQ(mail.PrepareUpload(UploadMode::kSevenBitMail), 0);
    EXPECT_EQ(WriteAll(mail),
              "MIME-Version: 1.0\r\nContent-Disposition: attachment; filename*=iso-8859-1''caf%E9.bin\r\n"
              "Content-Type: application/octet-stream; name*=iso-8859-1''caf%E9.bin\r\n"
              "Content-Transfer-Encoding: Base64\r\n\r\nAQID");

    // The type comes from the content, else from the extension.
    Put("pixel.png", "\x89PNG");
    UploadUrlElement image;
    image.InitFromUrl(Get("file://localhost/pixel.png"), nullptr, "form-data", "p", nullptr);
    EXPECT_STREQ(image.ContentType(), "image/png");

    // A URL without content gives an empty body.
    UploadUrlElement missing;
    missing.InitFromUrl(Get("file://localhost/none.txt"), nullptr, "form-data", "f", nullptr);
    ASSERT_EQ(missing.PrepareUpload(UploadMode::kHttp), 0);
    EXPECT_EQ(Split(WriteAll(missing)).second, "");
}

TEST_F(UploadUrlElementTest, ALargeFileStreamsThroughABoundedBuffer) {
    std::string content(3 * 1024 * 1024 + 7, '\0');
    // The pattern repeats every 23 bytes, which divides no power of two, so a block lost or
    // doubled in a buffer of such a size would show. It uses only the letters a to w, so it cannot
    // contain a line end or a delimiter.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
    Put("big.dat", content);
    UploadMultipart form;
    ASSERT_EQ(form.Init("multipart/form-data"), 0);
    auto* file = new UploadUrlElement;
    file->InitFromUrl(Get("file://localhost/big.dat"), nullptr, "form-data", "big", nullptr);
    form.AddPart(file);
    ASSERT_EQ(form.PrepareUpload(UploadMode::kHttp), 0);
    // Blocks of 6144 bytes need at least 513 calls for the 3145735 bytes of the file, so the
    // element has to go on each time from where it stopped.
    const std::string written = WriteAll(form, {6144});
    EXPECT_EQ(written.size(), form.GetLength());
    EXPECT_NE(written.find("\r\n\r\n" + content + "\r\n--"), std::string::npos);
}

}  // namespace
}  // namespace velka::testing
