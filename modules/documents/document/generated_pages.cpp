/*
 * Builds small HTML documents in memory: markup strings that wrap one media URL, and a complete
 * page standing in for a frame. The frame page gets its own internal URL record, whose type is
 * set, whose text is written piece by piece and whose data is then closed. The caller's handle is
 * replaced only after all of that has succeeded.
 */
#include "documents/document/generated_pages.h"

#include <new>

#include "core/allocation.h"
#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/pages/generated_page.h"
#include "url/pages/text_to_html.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr int kFrameLinkTitle = 25411;
constexpr int kFrameLinkText = 25412;

// The URL for a quoted attribute value: besides what TextToHtml escapes,
// the apostrophe, so that a URL cannot end a single-quoted value early.
std::u16string AttributeText(const char16_t* url_text) {
    std::u16string escaped = EscapedForHtml(url_text ? url_text : u"");
    // The apostrophe is replaced after the general escaping, so the ampersand of the reference
    // added here does not pass through it again. Each apostrophe becomes five characters: a'b
    // grows from three to seven.
    std::u16string out;
    out.reserve(escaped.size());
    for (char16_t c : escaped) {
        if (c == u'\'')
            out += u"&#39;";
        else
            out.push_back(c);
    }
    return out;
}

// A missing table, a failed lookup and a null text all give an empty string, so the page is still
// written, only without that wording.
std::u16string LanguageText(int id) {
    UniString text;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(id, text) < 0 || !text.Text()) return {};
    return text.Text();
}

}  // namespace

std::u16string MediaPageMarkup(MediaPage page, const char16_t* url_text) {
    const std::u16string url = AttributeText(url_text);
    switch (page) {
        case MediaPage::kPlugin:
            return u"<body style=\"padding: 0;\"><embed src=\"" + url + u"\" width=100% height=100%></body>";
        case MediaPage::kPlainImage:
            return u"<body style=\"padding: 0;\"><img src=\"" + url + u"\"></body>";
        case MediaPage::kCentredImage:
            break;
    }
    return u"<style>\n*{padding: 0}\nbody{background-color: Window; height: 100%; width: 100%}\n"
           u"#cap{height: 1em}@media projection{ body {background-color: #000;}\n#cap{display: none}}</style>"
           u"<body><table style='height: 100%; width: 100%;border-spacing:0'><tbody style='color: WindowText; "
           u"text-align: center; max-height: 100%; max-width: 100%'><tr><td><img src='" +
           url + u"'></table></body>";
}

int MakeFrameLinkPage(UrlHandle& url) {
    if (!GlobalUrlManager || url.IsEmpty()) return kStatusFailed;
    // A record of its own, which no later lookup finds.
    UrlHandle page;
    GlobalUrlManager->LocateUrl(nullptr, u"velka:frame", nullptr, true, page);
    // The load state must exist before the MIME type can be set on it below.
    if (page.IsEmpty() || !page.Record()->EnsureLoadState()) return kStatusOutOfMemory;
    if (page.Record()->LoadState()->SetMimeType("text/html") < 0) return kStatusOutOfMemory;
    // A password stays off the screen.
    char16_t* link = TextToHtmlWithLinks(url.Record()->Name().GetUniName(kUrlNameWithoutPassword));
    if (!link) return kStatusOutOfMemory;
    try {
        const std::u16string pieces[] = {
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n<title>",
            EscapedForHtml(LanguageText(kFrameLinkTitle)),
            u"</title>\r\n</head>\r\n",
            EscapedForHtml(LanguageText(kFrameLinkText)),
            u"<br/>\r\n",
            link,
            u" (click to view)",
        };
        Deallocate(link);
        // Cleared so that a bad_alloc while the pieces are written does not make the handler free
        // the buffer a second time; the pieces already hold their own copy.
        link = nullptr;
        for (const std::u16string& piece : pieces) WriteToGeneratedPage(page, piece.c_str());
    } catch (const std::bad_alloc&) {
        Deallocate(link);
        return kStatusOutOfMemory;
    }
    page.Record()->LoadState()->FinishDocumentData();
    // The old URL was needed for the link text, and each earlier return leaves the caller's handle
    // as it was.
    url = page;
    return kStatusOk;
}

}  // namespace velka
