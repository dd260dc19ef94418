#include "reference_links.h"

#include <string_view>

#include "core/text/ascii.h"

namespace velka::reftest {

namespace {

// The markup with its comments taken out; an unclosed comment runs to the
// end.
std::string WithoutComments(const std::string& markup) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = markup.find("<!--", at)) != std::string::npos;) {
        out.append(markup, at, open - at);
        std::size_t close = markup.find("-->", open + 4);
        if (close == std::string::npos) return out;
        at = close + 3;
    }
    out.append(markup, at, std::string::npos);
    return out;
}

// Whether the tag name at the position (just after '<') is the name,
// ended by a space, '/' or '>'.
bool TagNameAt(const std::string& text, std::size_t at, std::string_view name) {
    if (text.size() < at + name.size() + 1) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(text[at + i]) != name[i]) return false;
    char after = text[at + name.size()];
    return IsMarkupSpace(after) || after == '/' || after == '>';
}

// Finds the next start tag of the name from the position: where its '<'
// is, or npos.
std::size_t FindTag(const std::string& text, std::string_view name, std::size_t from) {
    for (std::size_t at = text.find('<', from); at != std::string::npos; at = text.find('<', at + 1))
        if (TagNameAt(text, at + 1, name)) return at;
    return std::string::npos;
}

// The attributes of the tag whose name ends at the position, up to its
// '>': each name in lower case with its value (quoted, unquoted or none).
struct Attribute {
    std::string name;
    std::string value;
};

std::vector<Attribute> ReadAttributes(const std::string& text, std::size_t at, std::size_t& end) {
    std::vector<Attribute> attributes;
    const std::size_t size = text.size();
    while (at < size) {
        while (at < size && (IsMarkupSpace(text[at]) || text[at] == '/')) ++at;
        if (at >= size || text[at] == '>') break;
        Attribute attribute;
        while (at < size && !IsMarkupSpace(text[at]) && text[at] != '=' && text[at] != '>' && text[at] != '/')
            attribute.name += LowerAscii(text[at++]);
        while (at < size && IsMarkupSpace(text[at])) ++at;
        if (at < size && text[at] == '=') {
            ++at;
            while (at < size && IsMarkupSpace(text[at])) ++at;
            if (at < size && (text[at] == '"' || text[at] == '\'')) {
                char quote = text[at++];
                std::size_t close = text.find(quote, at);
                if (close == std::string::npos) close = size;
                attribute.value = text.substr(at, close - at);
                at = close + 1;
            } else {
                while (at < size && !IsMarkupSpace(text[at]) && text[at] != '>') attribute.value += text[at++];
            }
        }
        attributes.push_back(std::move(attribute));
    }
    end = at;
    return attributes;
}

// Whether the space-separated list holds the word (letter case aside).
bool HasWord(const std::string& list, std::string_view word) {
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && IsMarkupSpace(list[at])) ++at;
        std::size_t start = at;
        while (at < list.size() && !IsMarkupSpace(list[at])) ++at;
        if (at - start != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) same = LowerAscii(list[start + i]) == word[i];
        if (same) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> FindMatchReferences(const std::string& markup) {
    const std::string text = WithoutComments(markup);
    std::vector<std::string> references;
    for (std::size_t at = FindTag(text, "link", 0); at != std::string::npos; at = FindTag(text, "link", at + 1)) {
        std::size_t end = 0;
        std::string rel;
        std::string href;
        bool has_href = false;
        for (const Attribute& attribute : ReadAttributes(text, at + 5, end)) {
            if (attribute.name == "rel") rel = attribute.value;
            if (attribute.name == "href") {
                href = attribute.value;
                has_href = true;
            }
        }
        if (has_href && !href.empty() && HasWord(rel, "match")) references.push_back(href);
    }
    return references;
}

bool IsMeantToBeBlank(const std::string& markup) {
    const std::string text = WithoutComments(markup);
    std::size_t body = FindTag(text, "body", 0);
    if (body == std::string::npos) return false;
    std::size_t open_end = text.find('>', body);
    if (open_end == std::string::npos) return false;
    // <body/> in XHTML holds nothing.
    if (open_end > 0 && text[open_end - 1] == '/') return true;
    std::size_t close = text.find("</", open_end);
    if (close == std::string::npos) close = text.size();
    for (std::size_t i = open_end + 1; i < close; ++i)
        if (!IsMarkupSpace(text[i])) return false;
    return close < text.size() && TagNameAt(text, close + 2, "body");
}

}  // namespace velka::reftest
