/*
 * Compiles a wildcard name into a tree of elements and runs a backtracking match of a host name
 * over it. Compile lets Compiler read the text from left to right: Sequence collects elements,
 * Group calls Sequence again for each alternative, and one shared position tells each level where
 * the other stopped. Match hands the finished tree to Matcher, whose Step lets Candidates offer
 * the places where an element can end and goes on to the next element from there. Syntax errors
 * are raised on the top pattern, and Match refuses a pattern that holds an error.
 */
#include "security/certificates/name_pattern.h"

#include <new>

#include "core/text/ascii.h"

namespace velka {

namespace {

// The scan stops at the string's closing zero, so a zero character is an ordinary literal. The
// backslash is not in the list because Literal tests for it first.
bool IsSpecial(char16_t c) {
    for (const char16_t* special = u"*?$[]()~|"; *special; ++special) {
        if (c == *special) return true;
    }
    return false;
}

// A match runs at most this many element steps; beyond it the text does
// not match (nested groups could otherwise take time exponential in their
// depth). A step inside a negated group copies its part of the text and
// makes a table of the part's failed positions, so steps are not cheap:
// a certificate's name pattern of 21 characters with two nested negated
// groups took a million steps against a host name of 72 characters, a
// third of a second under the sanitizers. A real name needs a few dozen.
constexpr std::uint32_t kStepBudget = 1u << 16;

}  // namespace

bool PatternElement::IsOpen() const {
    if (kind == PatternElementKind::kStar) return true;
    if (kind != PatternElementKind::kGroup || !group) return false;
    // The last test recurses: ((a|b)) is open because its only element is a group with
    // alternatives.
    return negated || group->IsAlternatives() || group->HasOpenEnd();
}

NamePattern::~NamePattern() = default;

// Recursive descent over the pattern text; the depth of groups is bounded.
class NamePattern::Compiler {
public:
    Compiler(NamePattern& top, const std::u16string& pattern) : top_(top), pattern_(pattern) {}

    // Fills the sequence up to a bar, a closing parenthesis or the end.
    // False after raising an error.
    bool Sequence(NamePattern& target, int depth) {
        bool negate = false;
        while (position_ < pattern_.size()) {
            const char16_t c = pattern_[position_];
            // At depth 0 a bar ends the compile with success, so a|b is read as a and Position
            // answers 1. Inside a group both characters stay unread for Group to consume.
            if (c == u'|' || c == u')') {
                if (depth > 0) return true;
                if (c == u')') return Fail(kSslPatternSyntax);
                // The top level keeps its first alternative only.
                return true;
            }
            if (c == u'~') {
                ++position_;
                if (position_ < pattern_.size()) {
                    const char16_t next = pattern_[position_];
                    if (next == u'|') return Fail(kSslPatternSyntax);
                    if (next == u'*' || next == u'?') {
                        ++position_;
                        continue;
                    }
                }
                // Toggling lets ~~ cancel itself; an inversion with no element after it has no
                // effect.
                negate = !negate;
                continue;
            }
            PatternElement element;
            element.negated = negate;
            negate = false;
            if (!Element(element, depth)) return false;
            target.elements_.push_back(std::move(element));
        }
        return true;
    }

    std::size_t Position() const { return position_; }

private:
    bool Fail(int code) {
        top_.Raise(kSslClassInternal, code);
        return false;
    }

    // Expects an unread character. Sequence has already dealt with the closing parenthesis, the
    // bar and the tilde, so the default case sees only an ordinary character or a backslash, and
    // Literal advances at each call.
    bool Element(PatternElement& element, int depth) {
        const char16_t c = pattern_[position_];
        switch (c) {
        case u'*': element.kind = PatternElementKind::kStar; ++position_; return true;
        case u'?': element.kind = PatternElementKind::kQuestion; ++position_; return true;
        case u'$': element.kind = PatternElementKind::kEnd; ++position_; return true;
        case u']': return Fail(kSslPatternSyntax);
        case u'[': return Set(element);
        case u'(': return Group(element, depth);
        default: return Literal(element);
        }
    }

    // The run up to the next special character becomes one element, so ~abc inverts the three
    // letters together. A backslash that ends the pattern is dropped.
    bool Literal(PatternElement& element) {
        element.kind = PatternElementKind::kLiteral;
        while (position_ < pattern_.size()) {
            char16_t c = pattern_[position_];
            if (c == u'\\') {
                if (++position_ >= pattern_.size()) break;
                c = pattern_[position_];
            } else if (IsSpecial(c)) {
                break;
            }
            element.text.push_back(c);
            ++position_;
        }
        return true;
    }

    bool Set(PatternElement& element) {
        element.kind = PatternElementKind::kSet;
        ++position_;
        if (position_ < pattern_.size() && pattern_[position_] == u'^') {
            // Flipped, not set, so that ~[^a] cancels out to the plain set [a].
            element.negated = !element.negated;
            ++position_;
        }
        bool closed = false;
        bool any = false;
        while (position_ < pattern_.size()) {
            char16_t first = 0;
            if (!SetCharacter(first, closed)) return false;
            if (closed) break;
            any = true;
            // A dash just before the closing bracket is an ordinary member: [a-] holds a and the
            // dash.
            if (position_ + 1 < pattern_.size() && pattern_[position_] == u'-' && pattern_[position_ + 1] != u']') {
                ++position_;
                char16_t last = 0;
                bool range_closed = false;
                if (!SetCharacter(last, range_closed) || range_closed) return Fail(kSslPatternSyntax);
                // Ranges are spelled out: [a-c] stores abc. The counter is wider than the
                // characters so that a range ending at 0xFFFF can stop; a backward range such as
                // [c-a] adds nothing.
                for (char32_t x = first; x <= last; ++x) element.text.push_back(static_cast<char16_t>(x));
            } else {
                element.text.push_back(first);
            }
        }
        if (!closed || !any) return Fail(kSslPatternSyntax);
        return true;
    }

    // One character of a set, or its closing bracket.
    bool SetCharacter(char16_t& out, bool& closed) {
        // Reads without a bounds check, so both calls in Set first make sure that a character is
        // left.
        char16_t c = pattern_[position_++];
        if (c == u']') {
            closed = true;
            return true;
        }
        if (c == u'\\') {
            if (position_ >= pattern_.size()) return Fail(kSslPatternSyntax);
            c = pattern_[position_++];
            if (c != u'-' && c != u'\\' && c != u']') return Fail(kSslPatternSyntax);
        }
        out = c;
        return true;
    }

    bool Group(PatternElement& element, int depth) {
        element.kind = PatternElementKind::kGroup;
        // Checked before the recursion, which bounds the stack: 32 nested groups pass, the 33rd
        // fails.
        if (depth + 1 > kMaximumDepth) return Fail(kSslPatternSyntax);
        ++position_;
        std::vector<std::unique_ptr<NamePattern>> alternatives;
        for (;;) {
            auto alternative = std::make_unique<NamePattern>();
            if (!Sequence(*alternative, depth + 1)) return false;
            alternatives.push_back(std::move(alternative));
            if (position_ >= pattern_.size()) {
                // Only a group of the top level may end with the pattern.
                if (depth > 0) return Fail(kSslOutOfMemory);
                break;
            }
            // Consumes the bar or parenthesis at which Sequence stopped. A bar leads to another
            // alternative, possibly an empty one: (a|) has the alternatives a and nothing.
            if (pattern_[position_++] == u')') break;
        }
        // A lone alternative becomes the group itself; only two or more get the wrapper that
        // IsOpen and GroupCandidates recognise by its alternatives flag.
        if (alternatives.size() == 1) {
            element.group = std::move(alternatives.front());
        } else {
            element.group = std::make_unique<NamePattern>();
            element.group->alternatives_ = true;
            element.group->alternatives_list_ = std::move(alternatives);
        }
        return true;
    }

    NamePattern& top_;
    const std::u16string& pattern_;
    std::size_t position_ = 0;
};

// Backtracking over the open elements, with failed (element, position)
// pairs remembered so that no pair is tried twice.
class NamePattern::Matcher {
public:
    // kFailed lets an earlier element try its next end, while kAbort stops the search through the
    // current sequence.
    enum class Result { kMatched, kFailed, kAbort };

    explicit Matcher(const std::u16string& text) : text_(text) {}

    // The first match of the pattern from start: its end position.
    Result Run(const NamePattern& pattern, std::size_t start, bool whole, std::size_t& end) {
        if (pattern.alternatives_) {
            for (const auto& alternative : pattern.alternatives_list_) {
                const Result result = Run(*alternative, start, whole, end);
                if (result == Result::kMatched) return result;
                if (OverBudget()) return Result::kAbort;
            }
            return Result::kFailed;
        }
        // One bit for each element at each position, the end of the text included: 3 elements and
        // 10 characters make 33 slots, and element 2 at position 4 uses slot 26.
        Sequence sequence{pattern, whole, std::vector<bool>(pattern.elements_.size() * (text_.size() + 1))};
        return Step(sequence, 0, start, end);
    }

    // Matches the pattern against the whole of text[start, stop).
    bool MatchesWhole(const NamePattern& pattern, std::size_t start, std::size_t stop) {
        // The part gets its own matcher so that $ and the whole-text test see the end of the part,
        // not of the full text.
        const std::u16string part = text_.substr(start, stop - start);
        Matcher inner(part);
        inner.steps_ = steps_;
        std::size_t end = 0;
        const bool matched = inner.Run(pattern, 0, true, end) == Result::kMatched;
        // Nested parts draw on one budget. An inner run that exhausts it answers false, which a
        // negated group takes as a candidate; the count copied back makes the next Step abort
        // instead of matching.
        steps_ = inner.steps_;
        return matched;
    }

    bool OverBudget() const { return steps_ > kStepBudget; }

private:
    struct Sequence {
        const NamePattern& pattern;
        bool whole;
        std::vector<bool> failed;
    };

    Result Step(Sequence& sequence, std::size_t index, std::size_t position, std::size_t& end) {
        if (++steps_ > kStepBudget) return Result::kAbort;
        const std::vector<PatternElement>& elements = sequence.pattern.elements_;
        // Tested before the table is used, since this index lies past its last row.
        if (index == elements.size()) {
            if (!sequence.whole || position == text_.size()) {
                end = position;
                return Result::kMatched;
            }
            // A closing star need not try longer ends: for a* and abc its first end leaves bc
            // over, and the match is stretched to 3.
            if (!elements.empty() && elements.back().kind == PatternElementKind::kStar) {
                end = text_.size();
                return Result::kMatched;
            }
            // A complete match that leaves text behind is not retried.
            return Result::kAbort;
        }
        const std::size_t slot = index * (text_.size() + 1) + position;
        if (sequence.failed[slot]) return Result::kFailed;
        const PatternElement& element = elements[index];
        Result result = Result::kFailed;
        auto next = [&](std::size_t after) {
            result = Step(sequence, index + 1, after, end);
            // An abort answers true like a match, so that Candidates stops offering ends in both
            // cases.
            return result != Result::kFailed;
        };
        Candidates(element, position, next);
        if (result != Result::kFailed) return result;
        // With no text left, longer stars before this element could not help it, so the run ends
        // here.
        if (position == text_.size()) return Result::kAbort;
        sequence.failed[slot] = true;
        return Result::kFailed;
    }

    // Hands each position the element can end at to next, in order, until
    // next answers true.
    template <typename Next>
    void Candidates(const PatternElement& element, std::size_t position, Next& next) {
        const std::size_t length = text_.size();
        const bool at_end = position == length;
        switch (element.kind) {
        case PatternElementKind::kEmpty: (void)next(position); return;
        case PatternElementKind::kStar:
            // Shortest end first. With *a against aba the star ends at 0, a matches, and the text
            // left over then aborts a whole-text match.
            for (std::size_t after = position; after <= length; ++after) {
                if (next(after) || OverBudget()) return;
            }
            return;
        case PatternElementKind::kQuestion:
            if (!at_end) (void)next(position + 1);
            return;
        case PatternElementKind::kEnd:
            // Consumes nothing; ~$ matches where text remains.
            if (at_end != element.negated) (void)next(position);
            return;
        case PatternElementKind::kSet:
            if (!at_end && (element.text.find(text_[position]) != std::u16string::npos) != element.negated)
                (void)next(position + 1);
            return;
        case PatternElementKind::kLiteral: {
            const std::size_t size = element.text.size();
            // An inverted literal needs its full length too: ~abc takes three characters other
            // than abc and fails where two are left.
            if (length - position < size) return;
            bool equal = true;
            for (std::size_t i = 0; i < size && equal; ++i)
                equal = LowerAscii(text_[position + i]) == LowerAscii(element.text[i]);
            if (equal != element.negated) (void)next(position + size);
            return;
        }
        case PatternElementKind::kGroup:
            GroupCandidates(element, position, next);
            return;
        }
    }

    template <typename Next>
    void GroupCandidates(const PatternElement& element, std::size_t position, Next& next) {
        const NamePattern& group = *element.group;
        if (element.negated) {
            // Offers each stretch that the group does not match as a whole, the empty one first:
            // ~(ab) at abc offers the lengths 0, 1 and 3.
            for (std::size_t after = position; after <= text_.size(); ++after) {
                if (!MatchesWhole(group, position, after) && next(after)) return;
                if (OverBudget()) return;
            }
            return;
        }
        // A plain group offers one end, that of its first match; alternatives offer one each, in
        // the order written.
        if (!group.alternatives_) {
            std::size_t after = 0;
            if (Run(group, position, false, after) == Result::kMatched) (void)next(after);
            return;
        }
        for (const auto& alternative : group.alternatives_list_) {
            std::size_t after = 0;
            if (Run(*alternative, position, false, after) == Result::kMatched && next(after)) return;
            if (OverBudget()) return;
        }
    }

    const std::u16string& text_;
    std::uint32_t steps_ = 0;
};

std::size_t NamePattern::Compile(const std::u16string& pattern, bool whole_text) {
    // Drops the elements of an earlier compile but not its error, so a pattern that failed needs
    // ClearError before it can match again.
    elements_.clear();
    alternatives_list_.clear();
    alternatives_ = false;
    whole_text_ = whole_text;
    Compiler compiler(*this, pattern);
    try {
        (void)compiler.Sequence(*this, 0);
    } catch (const std::bad_alloc&) {
        Raise(kSslClassInternal, kSslOutOfMemory);
    }
    return compiler.Position();
}

std::size_t NamePattern::Match(const std::u16string& text, bool& matched) const {
    matched = false;
    if (IsRaised()) return 0;
    Matcher matcher(text);
    std::size_t end = 0;
    try {
        matched = matcher.Run(*this, 0, whole_text_, end) == Matcher::Result::kMatched;
    } catch (const std::bad_alloc&) {
        matched = false;
    }
    // 0 can also be the end of an empty match, so callers go by matched.
    return matched ? end : 0;
}

bool HostMatchesName(const std::u16string& name, const std::u16string& host, SslErrorStatus* status) {
    if (name.empty() || host.empty()) return false;
    NamePattern pattern;
    (void)pattern.Compile(name, true);
    if (pattern.IsRaised()) {
        if (status) status->RaiseFrom(pattern);
        return false;
    }
    bool matched = false;
    (void)pattern.Match(host, matched);
    return matched;
}

}  // namespace velka
