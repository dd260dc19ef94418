/*
 * Turns an error code into readable text and such text into a stored HTML page. ComposeErrorText
 * builds the message from the language table, and MakeErrorPage uses its first line as title and
 * heading and the remaining lines as paragraphs. Message and address are escaped before they enter
 * the markup. Both functions report failure by a status, and the page is handed over only once it
 * is completely written.
 */
#include "documents/window/error_page.h"

#include <string>
#include <string_view>

#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "url/pages/internal_page_head.h"
#include "url/pages/text_to_html.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The paragraphs of a message: its lines, empty ones dropped.
std::u16string MessageParagraphs(std::u16string_view text) {
    std::u16string out;
    while (!text.empty()) {
        std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        // Blank lines only separate: "a\n\nb" gives two paragraphs, not three.
        if (!line.empty()) out += u"<p>" + EscapedForHtml(line) + u"</p>\r\n";
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    }
    return out;
}

}  // namespace

int ComposeErrorText(int error_code, const char16_t* extra_text, UniString& fetched, UniString& message) {
    if (GlobalLanguageTable && GlobalLanguageTable->GetString(error_code, fetched) < 0) return kStatusOutOfMemory;
    int status = 0;
    // A code without a string still gets a text: 20000 becomes "Internal error (20000)". The
    // fetched string stays empty then, which the caller can tell from the message.
    if (fetched.IsEmpty()) {
        std::string digits = std::to_string(error_code);
        std::u16string fallback = u"Internal error (" + std::u16string(digits.begin(), digits.end()) + u")";
        status = message.SetText(fallback.c_str());
    } else {
        status = message.SetText(fetched.Text());
    }
    if (status >= 0 && extra_text) {
        status = message.AppendText(u"\n\n");
        if (status >= 0) status = message.AppendText(extra_text);
    }
    return status < 0 ? kStatusOutOfMemory : kStatusOk;
}

int MakeErrorPage(const char16_t* message, const char16_t* address, UrlHandle& out) {
    // Cleared first, so every failure leaves the caller with an empty handle.
    out = UrlHandle();
    if (!GlobalUrlManager || !message) return kStatusFailed;
    // A record of its own, which no later lookup finds: the page is never
    // confused with another error's.
    UrlHandle page;
    GlobalUrlManager->LocateUrl(nullptr, u"velka:error", nullptr, true, page);
    if (page.IsEmpty()) return kStatusOutOfMemory;
    std::u16string_view text(message);
    std::size_t first_end = text.find(u'\n');
    std::u16string_view heading = text.substr(0, first_end);
    // The rest begins with the line break itself; MessageParagraphs drops the empty line this
    // makes.
    std::u16string_view rest = first_end == std::u16string_view::npos ? std::u16string_view() : text.substr(first_end);
    VELKA_RETURN_IF_FAILED(WriteInternalPage(page, [&] {
        std::u16string title = EscapedForHtml(heading);
        std::u16string head = InternalPageHead(page, u"");
        std::u16string body = head + u"<title>" + title + u"</title>\r\n</head>\r\n<body>\r\n<h1>" +
                              title + u"</h1>\r\n" + MessageParagraphs(rest);
        if (address && *address) body += u"<p><code>" + EscapedForHtml(address) + u"</code></p>\r\n";
        return body + u"</body>\r\n</html>\r\n";
    }));
    out = page;
    return kStatusOk;
}

}  // namespace velka
