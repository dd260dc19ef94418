#pragma once

#include <string>
#include <string_view>

namespace velka {

class UniString;

// Plain text made fit for generated HTML: the double quote, "&", "<" and ">"
// become character references, control characters (with form feed and
// vertical tab) become "%" and two upper-case hexadecimal digits, and, with
// links on, the URLs of the schemes the URL manager knows become anchors:
// the "<URL:...>" form may break over lines, trailing "!", ",", "." and "?"
// stay outside the link, and in mail-quoting mode a URL broken after a space
// at the end of a quoted line goes on on the next line of the same quote
// depth.
struct TextToHtmlOptions {
    // Escaping only.
    bool no_links = true;
    // Anchors as "html:a" elements, for the XML display markup.
    bool namespaced = false;
    // A flowed mail body whose quoted lines begin with ">".
    bool mail_quoting = false;
};

// The 16-bit family. Each answers a new terminated text from the program's
// allocator (freed with Deallocate), null for a null text or when out of
// memory. A length of -1 takes the text up to its terminator.
char16_t* TextToHtmlAlloc(const char16_t* text, int length, const TextToHtmlOptions& options);
// Escaping only.
char16_t* TextToHtml(const char16_t* text);
char16_t* TextToHtmlNamespaced(const char16_t* text);
// URLs made links.
char16_t* TextToHtmlWithLinks(const char16_t* text);
char16_t* TextToHtmlNamespacedEx(const char16_t* text, int length, bool no_links, bool mail_quoting);
char16_t* TextToHtmlEx(const char16_t* text, int length, bool no_links);
// Into a string: 0, or -2 when out of memory (the string emptied); 0 and an
// empty string for a null text.
[[nodiscard]] int TextToHtmlString(UniString& out, const char16_t* text, int length,
                                   const TextToHtmlOptions& options);

// The 8-bit family: the same rules, a non-printable character outside a link
// written as a backslash and two hexadecimal digits. The output is measured
// first and allocated once; null for a null text or when out of memory.
char* TextToHtml8Escape(const char* text);
char* TextToHtml8Ex(const char* text, int length, bool no_links);

// The escaping of TextToHtml for pages assembled as standard strings;
// throws std::bad_alloc when out of memory.
std::u16string EscapedForHtml(std::u16string_view text);

}  // namespace velka
