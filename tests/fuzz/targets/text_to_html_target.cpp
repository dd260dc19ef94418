// Text turned into HTML for generated pages, in either width, with links on
// or off, mail quoting and namespaced anchors as the last byte chooses. The
// output must hold no markup but its anchors: outside them no raw "<", ">"
// or double quote, and every anchor that opens closes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/allocation.h"
#include "fuzz_input.h"
#include "url/pages/text_to_html.h"

using namespace velka;

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "text to html: %s\n", what);
    std::abort();
}

template <typename Char>
std::size_t Count(std::basic_string_view<Char> text, std::basic_string_view<Char> piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != text.npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

template <typename Char>
std::basic_string<Char> Ascii(const char* text) {
    return std::basic_string<Char>(text, text + std::char_traits<char>::length(text));
}

// Removes the anchors' tags, checking that they pair up, and answers what
// remains: the text the reader sees.
template <typename Char>
void Check(const Char* html, const TextToHtmlOptions& options) {
    if (!html) Broken("no output");
    std::basic_string<Char> text(html);
    const std::basic_string<Char> open = Ascii<Char>(options.namespaced ? "<html:a href=\"" : "<a href=\"");
    const std::basic_string<Char> close = Ascii<Char>(options.namespaced ? "</html:a>" : "</a>");
    const std::basic_string<Char> end_of_start = Ascii<Char>("\">");
    std::basic_string_view<Char> view(text);
    if (Count(view, std::basic_string_view<Char>(open)) != Count(view, std::basic_string_view<Char>(close)))
        Broken("anchors do not pair up");
    if (options.no_links && Count(view, std::basic_string_view<Char>(open)) != 0) Broken("a link without links");
    std::basic_string<Char> rest;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, open.size(), open) == 0) {
            std::size_t start_end = text.find(end_of_start, at + open.size());
            if (start_end == text.npos) Broken("an anchor's start tag does not end");
            at = start_end + end_of_start.size();
        } else if (text.compare(at, close.size(), close) == 0) {
            at += close.size();
        } else {
            rest.push_back(text[at++]);
        }
    }
    for (Char c : rest)
        if (c == '<' || c == '>' || c == '"') Broken("markup outside the anchors");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const unsigned choice = input.TakeChoice(15);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    TextToHtmlOptions options{.no_links = (choice & 2) == 0, .namespaced = (choice & 8) != 0,
                              .mail_quoting = (choice & 4) != 0};
    if (choice & 1) {
        // The 8-bit member has no mail quoting and no namespaced links.
        options.mail_quoting = false;
        options.namespaced = options.namespaced && options.no_links;
        std::string text(bytes.begin(), bytes.end());
        char* html = TextToHtml8Ex(text.data(), static_cast<int>(text.size()), options.no_links);
        Check(html, options);
        Deallocate(html);
        return 0;
    }
    std::u16string text = fuzz::WidenUtf8(bytes);
    char16_t* html = TextToHtmlAlloc(text.data(), static_cast<int>(text.size()), options);
    Check(html, options);
    Deallocate(html);
    return 0;
}
