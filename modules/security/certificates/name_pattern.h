#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "security/objects/ssl_error_status.h"

namespace velka {

class NamePattern;

// The pattern error: a syntax error in a name pattern (stored as (511, 80)).
inline constexpr int kSslPatternSyntax = 16639;

enum class PatternElementKind : int {
    kEmpty = 0,
    kStar = 1,
    kQuestion = 2,
    kSet = 3,
    kLiteral = 4,
    kGroup = 5,
    kEnd = 6,
};

// One element of a compiled name pattern.
struct PatternElement {
    PatternElementKind kind = PatternElementKind::kEmpty;
    bool negated = false;
    // The literal, or the characters of a set.
    std::u16string text;
    // The alternatives of a group.
    std::unique_ptr<NamePattern> group;

    // A star, a negated group, or a group with alternatives or an open end:
    // an element that can give another result when the matcher comes back.
    [[nodiscard]] bool IsOpen() const;
};

// A name from a server certificate compiled for matching host names. The
// special characters are those of "*?$[]()~|": * any run, ? any character,
// $ the end, [set] with ranges and ^, ~ inverting the next element, (a|b)
// groups of alternatives; a backslash takes the next character literally.
// Literals compare without regard to ASCII case, sets with it. Elements
// after a star take the first place where they match: a complete match
// that leaves text behind is not retried with longer stars. Compiling and
// matching take bounded time and stack whatever the pattern.
class NamePattern : public SslErrorStatus {
public:
    // Groups nest at most this deep; deeper ones are a syntax error.
    static constexpr int kMaximumDepth = 32;

    NamePattern() = default;
    ~NamePattern() override;

    // Compiles the pattern; whole_text: a match must reach the end of the
    // text. Answers the position where compiling stopped; errors are raised
    // on the pattern.
    std::size_t Compile(const std::u16string& pattern, bool whole_text);
    // Matches the text; answers the position reached.
    std::size_t Match(const std::u16string& text, bool& matched) const;

    [[nodiscard]] bool IsAlternatives() const { return alternatives_; }
    [[nodiscard]] bool HasOpenEnd() const { return !elements_.empty() && elements_.back().IsOpen(); }
    [[nodiscard]] const std::vector<PatternElement>& Elements() const { return elements_; }

private:
    class Compiler;
    class Matcher;

    std::vector<PatternElement> elements_;
    // For a group: each alternative is a sub-pattern of its own.
    std::vector<std::unique_ptr<NamePattern>> alternatives_list_;
    bool alternatives_ = false;
    bool whole_text_ = false;
};

// Compiles the certificate's name as a whole-text pattern and matches the
// host name; a pattern error is copied to the status and counts as no match.
// An empty name or host never matches.
[[nodiscard]] bool HostMatchesName(const std::u16string& name, const std::u16string& host, SslErrorStatus* status);

}  // namespace velka
