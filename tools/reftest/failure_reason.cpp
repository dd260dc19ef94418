#include "failure_reason.h"

#include <array>
#include <cctype>
#include <string_view>

namespace velka::reftest {

namespace {

struct Clue {
    // The test's folder, or empty.
    std::string_view folder;
    // Words of the markup (in lower case, spaces taken out), any of which
    // points at the reason; the empty ones say nothing.
    std::array<std::string_view, 7> words;
    std::string_view reason;
};

// In order: the first clue that fits gives the reason.
constexpr Clue kClues[] = {
    {"tables", {"display:table", "display:inline-table", "<table"}, "tables"},
    {"floats", {"float:left", "float:right"}, "floats"},
    {"floats-clear", {}, "floats"},
    {"abspos", {"position:absolute", "position:fixed", "position:relative"}, "positioning"},
    {"positioning", {}, "positioning"},
    {"zindex", {"z-index"}, "positioning"},
    {"zorder", {}, "positioning"},
    {"pagination", {"page-break", "@page"}, "paged media"},
    {"page-box", {}, "paged media"},
    {"", {"<img", "<object", "background-image", "background:url", ".png", ".gif", ".jpg"}, "images"},
    {"bidi-text", {"direction:rtl", "unicode-bidi"}, "bidi"},
    {"generated-content", {":before", ":after", "content:"}, "generated content"},
    {"lists", {"display:list-item", "list-style"}, "lists"},
};

}  // namespace

std::string GuessFailureReason(const std::string& name, const std::string& markup) {
    const std::size_t slash = name.find('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
    std::string text;
    text.reserve(markup.size());
    for (char c : markup)
        if (!std::isspace(static_cast<unsigned char>(c))) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Clue& clue : kClues) {
        if (!clue.folder.empty() && clue.folder == folder) return std::string(clue.reason);
        for (std::string_view word : clue.words)
            if (!word.empty() && text.find(word) != std::string::npos) return std::string(clue.reason);
    }
    return folder.empty() ? "other" : folder;
}

}  // namespace velka::reftest
