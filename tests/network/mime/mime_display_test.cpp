// The display markup written for decoded messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "network/mime/mime_decoder.h"
#include "tests/network/http_servers.h"
#include "tests/url/content_test_support.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Turns messages into display documents and compares the markup with expected text. Display
// carries the whole path: it gives each message a fresh URL, feeds it in small blocks, asks for
// markup after each block and once more after the end, then reads the stored UTF-16 back as UTF-8
// with changing numbers masked. The registry passed along collects the part URLs announced by the
// decoder and ignores both flags. The table compares whole documents, while the email package test
// looks for single pieces of markup.
class Registry : public MimePartRegistry {
public:
    void AddPartUrl(const UrlHandle& url, bool shown, bool hidden) override {
        (void)shown;
        (void)hidden;
        urls.push_back(url);
    }
    std::vector<UrlHandle> urls;
};

class MimeDisplayTest : public testing::ContentTest {
protected:
    // The display document of the message, as UTF-8, with the numbers of
    // generated URLs and the time ids written as N.
    std::string Display(const std::string& message, int prefer_plain = 0) {
        // One fixture object serves all cases of the table, so the counter gives each call a URL
        // that holds no markup from the call before.
        UrlHandle document = Get("http://mail.test/message" + std::to_string(++count_));
        // The load state is where the markup is stored and from which the reader below is made, so
        // it must exist before the first write.
        EXPECT_EQ(document.Record()->EnsureLoadState(), 1);
        MimeDecoder decoder(MimeDecoder::kAttachments);
        // The preference is set before any data arrives. With the default 0 the alternative
        // message in the table shows its HTML part.
        decoder.SetPreferPlainText(prefer_plain);
        decoder.SetDefaultBaseUrl(document);
        Registry registry;
        // Blocks of 16 bytes end in the middle of headers, boundaries and lines, so the document
        // is written while the message is still incomplete. The repeated calls must together give
        // one document with nothing doubled or left out, which the exact comparison in the table
        // proves.
        for (std::size_t at = 0; at < message.size(); at += 16) {
            decoder.AppendData(message.data() + at, static_cast<unsigned>(std::min<std::size_t>(16, message.size() - at)));
            decoder.WriteDisplayDocument(document, &registry);
        }
        decoder.FinishDecoding();
        // One more call after the end of input lets the decoder write what had to wait for it,
        // such as the closing tags; only then is IsDone expected.
        decoder.WriteDisplayDocument(document, &registry);
        EXPECT_TRUE(decoder.IsDone());
        EXPECT_EQ(document.Record()->GetContentType(), kContentXml);
        std::unique_ptr<ContentReader> reader(
            document.Record()->LoadState()->CreateContentReader(nullptr, true, false, nullptr));
        std::string bytes;
        char piece[4096];
        while (std::uint32_t got = reader->Read(piece, sizeof piece)) bytes.append(piece, got);
        EXPECT_GE(bytes.size(), 2u);
        // FF FE is the byte order mark of little-endian UTF-16.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        // Skips the two bytes of the mark and halves the rest: 10 bytes hold 4 code units. Reading
        // them in place relies on a little-endian machine.
        const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        std::string utf8 = testing::Utf8(text.c_str());
        // These numbers can differ between runs, so "attachment:/12/attachment7.htm" becomes
        // "attachment:/N/attachmentN.htm". The first pattern needs the colon and the last one the
        // dot, so neither takes the other's digits.
        utf8 = std::regex_replace(utf8, std::regex("attachment:/[0-9]+/"), "attachment:/N/");
        utf8 = std::regex_replace(utf8, std::regex("rfc822 id='[0-9]+'"), "rfc822 id='N'");
        utf8 = std::regex_replace(utf8, std::regex("/attachment[0-9]+\\."), "/attachmentN.");
        return utf8;
    }
    int count_ = 0;
};

TEST_F(MimeDisplayTest, Table) {
    struct Case {
        const char* name;
        std::string message;
        // The whole document, with indentation and CRLF line ends, so a change of spacing in the
        // writer shows up here too.
        std::string expected;
    };
    // The opening that all four documents share; the byte order mark is already gone when they are
    // compared.
    const std::string head =
        "<vmf:mime xmlns:vmf=\"http://velka.invalid/2006/mail-display\" "
        "xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
        "<html:link rel=\"stylesheet\" href=\"file://localhost/\" type=\"text/css\"/>\r\n\r\n";
    // With an empty header block neither the header link nor the header rows are written. In the
    // second message ">>" opens two levels at once, L1 and L2, though no line has a single ">",
    // and the next unquoted line closes both. That line is empty and becomes a no-break space of
    // class "lf". The line "-- " opens the signature, which runs to the end of the text. The
    // sender's domain is shown decoded from its xn-- form.
    const Case cases[] = {
        {"no headers", "\r\nJust text.\r\n", head +
             "  <vmf:body id='vmf_body_start'>\r\n"
             "  <vmf:div id='wrapped' class='plaintext'>\r\n"
             "  <vmf:ql class='L0'>\r\n"
             "  <vmf:p><vmf:l>Just text.</vmf:l></vmf:p>\r\n"
             "  </vmf:ql>\r\n"
             "  </vmf:div>\r\n"
             "  </vmf:body>\r\n"
             "</vmf:mime>\r\n"},
        {"quotes and signature",
         "Subject: =?utf-8?q?caf=C3=A9?=\r\nFrom: A <a@xn--bcher-kva.example>\r\n\r\nHello\r\n>> quoted\r\n\r\n-- \r\nsig\r\n",
         head +
             "  <vmf:showheaders href=\"attachment:/N/headers.html\"></vmf:showheaders>\r\n"
             "  <vmf:headers><vmf:hgrp>\r\n"
             "    <vmf:hdr name=\"subject\"><vmf:n>Subject</vmf:n><vmf:v>café</vmf:v></vmf:hdr>\r\n"
             "    <vmf:hdr name=\"from\"><vmf:n>From</vmf:n><vmf:v>A &lt;a@bücher.example&gt;</vmf:v></vmf:hdr>\r\n"
             "  </vmf:hgrp></vmf:headers>\r\n"
             "  <vmf:body id='vmf_body_start'>\r\n"
             "  <vmf:div id='wrapped' class='plaintext'>\r\n"
             "  <vmf:ql class='L0'>\r\n"
             "  <vmf:p><vmf:l>Hello</vmf:l></vmf:p>\r\n"
             "  <vmf:ql class='L1'>\r\n"
             "  <vmf:ql class='L2'>\r\n"
             "  <vmf:p><vmf:l>quoted</vmf:l></vmf:p>\r\n"
             "  </vmf:ql>\r\n"
             "  </vmf:ql>\r\n"
             "  <vmf:p><vmf:l class='lf'>&#160;</vmf:l></vmf:p>\r\n"
             "  <vmf:sig><vmf:p><vmf:l>-- </vmf:l></vmf:p>\r\n"
             "  <vmf:p><vmf:l>sig</vmf:l></vmf:p>\r\n"
             "  </vmf:sig>\r\n"
             "  </vmf:ql>\r\n"
             "  </vmf:div>\r\n"
             "  </vmf:body>\r\n"
             "</vmf:mime>\r\n"},
        {"attachment and warning",
         "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nsee =ZZ\r\n"
         "--b\r\nContent-Type: application/x-thing; name=a.bin\r\nContent-Disposition: inline\r\n\r\ndata\r\n--b--\r\n",
         head +
             "  <vmf:showheaders href=\"attachment:/N/headers.html\"></vmf:showheaders>\r\n"
             "  <vmf:headers><vmf:hgrp>\r\n"
             "    <vmf:hdr name=\"content-type\"><vmf:n>Content-Type</vmf:n><vmf:v>multipart/mixed; boundary=b</vmf:v></vmf:hdr>\r\n"
             "  </vmf:hgrp></vmf:headers>\r\n"
             "  <vmf:body id='vmf_body_start'>\r\n"
             "  <vmf:div id='wrapped' class='plaintext'>\r\n"
             "  <vmf:ql class='L0'>\r\n"
             "  <vmf:p><vmf:l>see =ZZ</vmf:l></vmf:p>\r\n"
             "  </vmf:ql>\r\n"
             "  </vmf:div>\r\n"
             "    <vmf:div id='qp_error'>\r\n"
             "       Warning: While decoding this file Velka encountered errors.\r\n"
             "    </vmf:div>\r\n"
             "  </vmf:body>\r\n"
             "  <vmf:attach>\r\n"
             "  <vmf:caption>Decoded attachment(s):</vmf:caption>\r\n"
             "    <vmf:group>\r\n"
             "      <vmf:item href=\"attachment:/N/a.bin\" type=\"application/x-thing\">\r\n"
             "        <html:img src=\"internal-unknown\" alt=\"attachment\"/>\r\n"
             "        <vmf:filename>a.bin</vmf:filename>\r\n"
             "      </vmf:item>\r\n"
             "    </vmf:group>\r\n"
             "  </vmf:attach>\r\n"
             "</vmf:mime>\r\n"},
        {"alternative shows html",
         "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nplain\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>rich</p>\r\n--b--\r\n",
         head +
             "  <vmf:showheaders href=\"attachment:/N/headers.html\"></vmf:showheaders>\r\n"
             "  <vmf:headers><vmf:hgrp>\r\n"
             "    <vmf:hdr name=\"content-type\"><vmf:n>Content-Type</vmf:n><vmf:v>multipart/alternative; boundary=b</vmf:v></vmf:hdr>\r\n"
             "  </vmf:hgrp></vmf:headers>\r\n"
             "  <vmf:body id='vmf_body_start'>\r\n"
             "    <vmf:div class='document'>\r\n"
             "      <vmf:rfc822 id='N'>\r\n"
             "      <html:iframe class='part' frameborder=\"0\" src=\"attachment:/N/attachmentN.htm\"></html:iframe>\r\n"
             "      </vmf:rfc822>\r\n"
             "    </vmf:div>\r\n"
             "  </vmf:body>\r\n"
             "</vmf:mime>\r\n"},
    };
    // In the attachment case the bad "=ZZ" stays in the text and adds the warning inside the body,
    // while the second part is listed as an attachment although its disposition is inline. In the
    // alternative case only the HTML part appears, as a frame. A mismatch does not stop the loop,
    // so the other cases are still compared.
    for (const Case& c : cases) EXPECT_EQ(Display(c.message), c.expected) << c.name;
}

// Encoded words of several charsets in a message of the email package: the
// header rows show the decoded texts, the attachment its RFC 2231 name.
TEST_F(MimeDisplayTest, EmailPackageMessageHeaders) {
    TemporaryFolder folder;
    // Stops here when the script fails, since there would be no message to display.
    ASSERT_EQ(std::system(("python3 " VELKA_SOURCE_DIR "/tests/network/mime/make_messages.py " + folder.Path()).c_str()),
              0);
    // Binary mode hands the decoder the line ends exactly as they are in the file.
    std::ifstream in(folder.Path() + "/mixed.eml", std::ios::binary);
    const std::string message((std::istreambuf_iterator<char>(in)), {});
    const std::string markup = Display(message);
    // The result of Display is UTF-8, so these escapes match when the compiler encodes narrow
    // strings as UTF-8 too.
    EXPECT_NE(markup.find("<vmf:v>Pozdrowienia \u0105\u0107 and \u041f\u0440\u0438\u0432\u0435\u0442</vmf:v>"),
              std::string::npos)
        << markup;
    EXPECT_NE(markup.find("<vmf:filename>na\u00efve data.bin</vmf:filename>"), std::string::npos) << markup;
    // The searched text has no closing tag, so only the start of the line is checked.
    EXPECT_NE(markup.find("<vmf:l>the caf\u00e9 r\u00e9sum\u00e9 = 3 \u20ac;"), std::string::npos) << markup;
}

}  // namespace
}  // namespace velka
