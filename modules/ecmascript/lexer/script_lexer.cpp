/*
 * Turns script source into tokens, one per NextToken call, after Start has set the text and reset
 * the state. NextToken looks at the character under the cursor and hands over to a scanner for
 * numbers, strings, regular expressions, punctuators, directives or words, which moves the cursor
 * and leaves any payload in value. Strings and identifiers try a quick scan straight over the
 * source first, then a slower one that gathers characters in a shared buffer. Directives switch
 * the active flag, but scanning goes on in inactive regions too, so that the closing directive is
 * found.
 */
#include "ecmascript/lexer/script_lexer.h"

#include <cstring>
#include <string>

#include "core/allocation.h"
#include "core/text/ascii.h"
#include "ecmascript/lexer/character_classes.h"
#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/lexer/regexp_literal_end.h"
#include "ecmascript/lexer/script_token.h"
#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

struct Keyword {
    const char* text;
    int token;
};

// The reserved words; no other word is reserved.
constexpr Keyword kKeywords[] = {
    {"break", kTokenBreak},       {"case", kTokenCase},         {"catch", kTokenCatch},
    {"continue", kTokenContinue}, {"default", kTokenDefault},   {"delete", kTokenDelete},
    {"do", kTokenDo},             {"else", kTokenElse},         {"false", kTokenFalse},
    {"finally", kTokenFinally},   {"for", kTokenFor},           {"function", kTokenFunction},
    {"goto", kTokenGoto},         {"if", kTokenIf},             {"in", kTokenIn},
    {"instanceof", kTokenInstanceof}, {"new", kTokenNew},       {"null", kTokenNull},
    {"return", kTokenReturn},     {"switch", kTokenSwitch},     {"this", kTokenThis},
    {"throw", kTokenThrow},       {"true", kTokenTrue},         {"try", kTokenTry},
    {"typeof", kTokenTypeof},     {"var", kTokenVar},           {"void", kTokenVoid},
    {"while", kTokenWhile},       {"with", kTokenWith},
};

// The length of "instanceof"; a longer keyword in the table would never match unless this grows
// with it.
constexpr std::size_t kLongestKeyword = 10;

// The keyword token of an ASCII word, or 0.
int KeywordToken(const char16_t* word, std::size_t length) {
    // Cheap rejection before the table walk: the keywords start with letters from "b" (break) to
    // "w" (while, with) and have at least two characters. A new keyword outside these bounds needs
    // them widened.
    if (length < 2 || length > kLongestKeyword || word[0] < u'b' || word[0] > u'w') return 0;
    for (const Keyword& keyword : kKeywords) {
        if (static_cast<unsigned char>(keyword.text[0]) != word[0]) continue;
        std::size_t i = 0;
        while (i < length && keyword.text[i] && static_cast<unsigned char>(keyword.text[i]) == word[i]) ++i;
        if (i == length && keyword.text[i] == 0) return keyword.token;
    }
    return 0;
}

// White space skipped between tokens (line terminators are tokens).
bool IsTokenSpace(char16_t c) {
    // Line feed, carriage return, U+2028 and U+2029 are left out here, because NextToken has to
    // return them as tokens and count the line.
    return c == u'\t' || c == 0x0B || c == 0x0C || c == u' ' ||
           (c >= 0x80 && !IsLineTerminator(c) && IsListedWhiteSpace(c));
}

bool IsOctalDigit(char16_t c) {
    return c >= u'0' && c <= u'7';
}

constexpr char16_t kNoDebugDirective[] = u"NO-DEBUGINFO-OR-DECOMPILER";
// The terminating zero is not counted, so the comparison in NextToken covers just the text and
// ignores whatever follows it on the line.
constexpr std::size_t kNoDebugLength = sizeof(kNoDebugDirective) / sizeof(char16_t) - 1;

// An 8-bit text that lives on the stack while it is short and moves to the
// heap when it grows; numeric literals are gathered in one.
class NarrowText {
public:
    NarrowText() = default;
    ~NarrowText() {
        if (text_ != inline_) Deallocate(text_);
    }
    // A member-wise copy would leave text_ pointing into the other object's inline array or at a
    // heap block that both would free.
    NarrowText(const NarrowText&) = delete;
    NarrowText& operator=(const NarrowText&) = delete;

    void Append(char c) {
        // One place stays reserved for the terminating zero, so 59 characters fit inline and the
        // 60th moves the text to a 120-byte heap block.
        if (length_ + 1 >= capacity_) {
            auto* larger = static_cast<char*>(AllocateOrThrow(capacity_ * 2));
            std::memcpy(larger, text_, length_);
            if (text_ != inline_) Deallocate(text_);
            text_ = larger;
            capacity_ *= 2;
        }
        text_[length_++] = c;
        text_[length_] = 0;
    }

    const char* Text() const { return text_; }

private:
    char inline_[60] = {};
    char* text_ = inline_;
    std::size_t length_ = 0;
    std::size_t capacity_ = sizeof(inline_);
};

}  // namespace

// Frees what the lexer allocated for itself; the text of a single segment is borrowed and stays
// with the caller.
ScriptLexer::~ScriptLexer() {
    Deallocate(joined_);
    Deallocate(buffer_);
}

// Resets the lexer for a new source, so one object can be started repeatedly. A single segment is
// read in place without a copy, which means its text must outlive the scanning. Both context and
// names may be null, as ReadJoinedIdentifier passes them.
void ScriptLexer::Start(const SourceSegment* segments, int count, ParseContext* context, DefinedNameList* names) {
    context_ = context;
    names_ = names;
    line = 1;
    active = true;
    directive_top_ = -1;
    slash_mode = 0;
    cursor_ = 0;
    ClearBuffer();
    Deallocate(joined_);
    joined_ = nullptr;
    if (count == 1) {
        text_ = segments[0].text;
        length_ = segments[0].length;
    } else {
        // Tokens may span segment boundaries: read a joined copy so that the
        // result cannot depend on where the text was split.
        std::size_t total = 0;
        for (int i = 0; i < count; ++i) total += segments[i].length;
        joined_ = static_cast<char16_t*>(AllocateOrThrow((total + 1) * sizeof(char16_t)));
        std::size_t at = 0;
        for (int i = 0; i < count; ++i) {
            if (segments[i].length <= 0) continue;
            std::memcpy(joined_ + at, segments[i].text, segments[i].length * sizeof(char16_t));
            at += segments[i].length;
        }
        text_ = joined_;
        length_ = total;
    }
    // A byte order mark at the very start is skipped and produces no token.
    if (Peek() == 0xFEFF) ++cursor_;
}

// Copies the text from the cursor on without moving it and always ends it with a zero, so at most
// capacity - 1 characters fit. A smaller answer than that tells ScanRegExp that the source is used
// up.
int ScriptLexer::CopyAhead(char16_t* buffer, int capacity) const {
    std::size_t available = length_ - cursor_;
    std::size_t count = static_cast<std::size_t>(capacity - 1) < available ? capacity - 1 : available;
    if (count) std::memcpy(buffer, text_ + cursor_, count * sizeof(char16_t));
    buffer[count] = 0;
    return static_cast<int>(count);
}

void ScriptLexer::Skip(int count) {
    cursor_ += count;
    if (cursor_ > length_) cursor_ = length_;
}

// Copies the whole text rather than the part from the cursor on, and reports the cursor as an
// offset into it. The copy is a separate heap block that the lexer keeps no pointer to, so
// releasing it falls to the caller.
char16_t* ScriptLexer::CopyCurrentSegment(int* offset) const {
    auto* copy = static_cast<char16_t*>(AllocateOrThrow((length_ + 1) * sizeof(char16_t)));
    if (length_) std::memcpy(copy, text_, length_ * sizeof(char16_t));
    copy[length_] = 0;
    *offset = static_cast<int>(cursor_);
    return copy;
}

void ScriptLexer::Append(char16_t c) {
    if (used_ == capacity_) {
        // The added 2 lets an empty buffer grow: capacities go 0, 4, 12, 28. The buffer carries no
        // terminating zero, so used_ must travel with it.
        std::size_t larger = (used_ + 2) * 2;
        auto* grown = static_cast<char16_t*>(AllocateOrThrow(larger * sizeof(char16_t)));
        if (used_) std::memcpy(grown, buffer_, used_ * sizeof(char16_t));
        Deallocate(buffer_);
        buffer_ = grown;
        capacity_ = larger;
    }
    buffer_[used_++] = c;
}

// Expects the cursor on a line terminator. A carriage return followed by a line feed is taken as
// one, so the line number rises once for the pair.
void ScriptLexer::CountLineTerminator() {
    char16_t c = Peek();
    ++cursor_;
    if (c == u'\r' && Peek() == u'\n') ++cursor_;
    ++line;
}

// Loops until something yields a token; white space, comments, directives and line continuations
// just move the cursor and go round again.
int ScriptLexer::NextToken() {
    for (;;) {
        char16_t c = Peek();
        // A zero character inside the source is a bad token, and only one at the end of the text
        // means that the source is finished.
        if (c == 0) {
            if (!AtEnd()) {
                ++cursor_;
                return kTokenBad;
            }
            if (directive_top_ >= 0) {
                // An #ifdef is still open: report it once, where its region
                // ends, so that the parser's reader does not drop the error.
                directive_top_ = -1;
                active = true;
                return kTokenBad;
            }
            return kTokenEnd;
        }
        if (IsTokenSpace(c)) {
            ++cursor_;
            continue;
        }
        if (IsLineTerminator(c)) {
            CountLineTerminator();
            return kTokenLineTerminator;
        }
        switch (c) {
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            return ScanNumber();
        case u'.':
            // A dot directly before a digit starts a number, as in ".5"; otherwise it is a token
            // of its own.
            if (IsAsciiDigit(Peek(1))) return ScanNumber();
            ++cursor_;
            return '.';
        case u'"':
        case u'\'':
            return ScanString();
        case u'/':
            if (Peek(1) == u'*') {
                int comment = ScanBlockComment();
                if (comment < 0) return kTokenBad;
                // A comment that spans lines separates statements like a line break.
                if (comment > 0) return kTokenLineTerminator;
                continue;
            }
            if (Peek(1) == u'/') {
                if (Peek(2) == u'$' && context_) {
                    std::size_t i = 0;
                    while (i < kNoDebugLength && Peek(3 + i) == kNoDebugDirective[i]) ++i;
                    if (i == kNoDebugLength) context_->no_debug = true;
                }
                SkipLineComment();
                continue;
            }
            // After the comment forms are ruled out, a slash is ambiguous: slash_mode 0 reads a
            // regular expression, other values a division. The mode has to be right before this
            // call, since the characters alone can't decide it.
            if (slash_mode == 0) return ScanRegExp();
            if (Peek(1) == u'=') {
                cursor_ += 2;
                return kTokenDivideAssign;
            }
            ++cursor_;
            return '/';
        case u'<':
            if (Peek(1) == u'!' && Peek(2) == u'-' && Peek(3) == u'-') {
                SkipLineComment();
                continue;
            }
            return ScanPunctuator(c);
        case u'#': {
            int token;
            if (ScanDirective(&token)) {
                if (token) return token;
                continue;
            }
            ++cursor_;
            return kTokenBad;
        }
        case u'\\':
            // A backslash before a line break joins the lines: the line is counted, but no
            // terminator token comes out. Before U+2028 or U+2029 the backslash goes on to
            // ScanIdentifierSlowly, which asks for a restart.
            if (Peek(1) == u'\n' || Peek(1) == u'\r') {
                ++cursor_;
                CountLineTerminator();
                continue;
            }
            break;
        default:
            // A character that is no punctuator either, such as "@", gets 0 here and falls through
            // to the identifier scanners, where the slow one steps over it and answers the bad
            // token.
            if (c < 128 && !HasClass(c, kClassIdentifierPart) && c != u'$' && c != u'_') {
                int token = ScanPunctuator(c);
                if (token) return token;
            }
            break;
        }
        bool restart = false;
        int token = ScanIdentifier();
        if (token >= 0) return token;
        token = ScanIdentifierSlowly(&restart);
        if (!restart) return token;
    }
}

// Takes the longest operator that fits, looking up to three characters ahead: ">>>=" is one token
// of length 4, not ">>" and ">=". A single-character token is its own character code. For a
// character it doesn't know it answers 0 and leaves the cursor alone, so the caller can try
// something else.
int ScriptLexer::ScanPunctuator(char16_t c) {
    char16_t second = Peek(1);
    char16_t third = Peek(2);
    int length = 1;
    int token = c;
    switch (c) {
    case u'(':
    case u')':
    case u',':
    case u':':
    case u';':
    case u'?':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u'~':
        break;
    case u'!':
    case u'=':
        if (second == u'=') {
            bool strict = third == u'=';
            if (c == u'!')
                token = strict ? kTokenStrictNotEqual : kTokenNotEqual;
            else
                token = strict ? kTokenStrictEqual : kTokenEqual;
            length = strict ? 3 : 2;
        }
        break;
    case u'%':
    case u'*':
    case u'^':
        if (second == u'=') {
            token = c == u'%' ? kTokenModuloAssign : c == u'*' ? kTokenTimesAssign : kTokenXorAssign;
            length = 2;
        }
        break;
    case u'&':
    case u'|':
    case u'+':
    case u'-':
        if (second == c) {
            token = c == u'&' ? kTokenLogicalAnd : c == u'|' ? kTokenLogicalOr : c == u'+' ? kTokenIncrement
                                                                                          : kTokenDecrement;
            length = 2;
        } else if (second == u'=') {
            token = c == u'&' ? kTokenAndAssign : c == u'|' ? kTokenOrAssign : c == u'+' ? kTokenPlusAssign
                                                                                         : kTokenMinusAssign;
            length = 2;
        }
        break;
    case u'<':
        if (second == u'<') {
            token = third == u'=' ? kTokenShiftLeftAssign : kTokenShiftLeft;
            length = third == u'=' ? 3 : 2;
        } else if (second == u'=') {
            token = kTokenLessEqual;
            length = 2;
        }
        break;
    case u'>':
        if (second == u'>') {
            if (third == u'>') {
                bool assign = Peek(3) == u'=';
                token = assign ? kTokenUnsignedShiftAssign : kTokenUnsignedShift;
                length = assign ? 4 : 3;
            } else {
                token = third == u'=' ? kTokenShiftRightAssign : kTokenShiftRight;
                length = third == u'=' ? 3 : 2;
            }
        } else if (second == u'=') {
            token = kTokenGreaterEqual;
            length = 2;
        }
        break;
    default:
        return 0;
    }
    cursor_ += length;
    return token;
}

int ScriptLexer::ScanNumber() {
    if (Peek() == u'0' && (Peek(1) == u'x' || Peek(1) == u'X')) {
        cursor_ += 2;
        // Summing in a double can't overflow an integer: 0x1F gives 1 * 16 + 15 = 31, and very
        // long literals lose precision instead of wrapping.
        double number = 0;
        while (HasClass(Peek(), kClassHexDigit)) {
            number = number * 16 + AsciiHexValue(Peek());
            ++cursor_;
        }
        value.number = number;
        return kTokenNumber;
    }
    if (Peek() == u'0') {
        // Reads a leading zero as octal without moving the cursor yet: "017" gives 1 * 8 + 7 = 15,
        // and a plain "0" ends here as 0. When the next character shows a decimal number,
        // ScanDecimal starts again from the zero.
        std::size_t i = 1;
        double number = 0;
        while (IsOctalDigit(Peek(i))) {
            number = number * 8 + (Peek(i) - u'0');
            ++i;
        }
        char16_t after = Peek(i);
        // "019" and "0.5" are decimal after all.
        if (after != u'.' && after != u'8' && after != u'9' && after != u'e' && after != u'E') {
            cursor_ += i;
            value.number = number;
            return kTokenNumber;
        }
    }
    return ScanDecimal();
}

int ScriptLexer::ScanDecimal() {
    // Short integers need no decimal conversion.
    std::size_t i = 0;
    int integer = 0;
    // Nine digits at most, since 999999999 still fits an int. A tenth digit, a dot or an exponent
    // leaves the loop with the cursor unmoved, and the state machine below rereads the number from
    // its first digit.
    while (i < 9 && IsAsciiDigit(Peek(i))) {
        integer = integer * 10 + (Peek(i) - u'0');
        ++i;
    }
    char16_t after = Peek(i);
    if (!IsAsciiDigit(after) && after != u'.' && after != u'e' && after != u'E') {
        cursor_ += i;
        value.number = integer;
        return kTokenNumber;
    }
    enum State { kStart, kInteger, kFraction, kExponentMark, kExponent };
    State state = kStart;
    int mantissa_digits = 0;
    int exponent_digits = 0;
    NarrowText text;
    // For "1.5e3" the states run integer, fraction, exponent mark, exponent. A character that has
    // no place in the current state ends the number, so "1.2.3" gives 1.2 and leaves ".3" for the
    // next token.
    for (;; ++cursor_) {
        char16_t c = Peek();
        if (IsAsciiDigit(c)) {
            if (state == kStart) state = kInteger;
            if (state == kInteger || state == kFraction) {
                ++mantissa_digits;
            } else {
                state = kExponent;
                ++exponent_digits;
            }
        } else if (c == u'.' && (state == kStart || state == kInteger)) {
            state = kFraction;
        } else if ((c == u'e' || c == u'E') && (state == kInteger || state == kFraction)) {
            state = kExponentMark;
        } else if ((c == u'+' || c == u'-') && state == kExponentMark) {
            state = kExponent;
        } else {
            break;
        }
        text.Append(static_cast<char>(c));
    }
    // Rejects "1e", which stops in the exponent mark, and "1e+", which reaches the exponent
    // without a digit. "5." passes, as its mantissa has one.
    bool valid = (state == kInteger || state == kFraction || state == kExponent) && mantissa_digits > 0 &&
                 (state != kExponent || exponent_digits > 0);
    if (!valid) return kTokenBad;
    value.number = DigitsToDouble(text.Text());
    return kTokenNumber;
}

int ScriptLexer::ScanString() {
    char16_t quote = Peek();
    ++cursor_;
    // The quick path copies the string straight from the source when it holds just plain
    // characters. An escape, either kind of quote inside, or a character from 128 up stops it, and
    // as the cursor hasn't moved, the loop below starts over behind the opening quote.
    std::size_t end = cursor_;
    while (end < length_ && text_[end] != quote && HasClass(text_[end], kClassPlainString)) ++end;
    if (end < length_ && text_[end] == quote) {
        value.string = NewString(text_ + cursor_, static_cast<int>(end - cursor_));
        cursor_ = end + 1;
        return kTokenString;
    }
    ClearBuffer();
    for (;;) {
        if (AtEnd()) return kTokenBad;
        char16_t c = text_[cursor_];
        if (c == u'\\' && cursor_ + 1 >= length_) {
            cursor_ = length_;
            return kTokenBad;
        }
        if (c == quote) {
            ++cursor_;
            break;
        }
        // The cursor stays on the line terminator, so after the bad token the next call still
        // returns the line break and counts it.
        if (IsLineTerminator(c)) return kTokenBad;
        if (c == u'\\') {
            if (ScanEscape() < 0) return kTokenBad;
            continue;
        }
        Append(c);
        ++cursor_;
    }
    // The buffer can still be null here, for instance when the string holds nothing but a line
    // continuation and no character was ever appended.
    value.string = NewString(buffer_ ? buffer_ : u"", static_cast<int>(used_));
    return kTokenString;
}

// One escape of a string literal, the cursor on its backslash; -1 for a
// backslash at the end of the source.
int ScriptLexer::ScanEscape() {
    char16_t c = Peek(1);
    if (c == 0 && cursor_ + 1 >= length_) return -1;
    switch (c) {
    case u'b':
        Append(8);
        break;
    case u'f':
        Append(12);
        break;
    case u'n':
        Append(10);
        break;
    case u'r':
        Append(13);
        break;
    case u't':
        Append(9);
        break;
    case u'v':
        Append(11);
        break;
    case u'x':
    case u'X':
    case u'u':
    case u'U': {
        std::size_t digits = (c == u'x' || c == u'X') ? 2 : 4;
        std::size_t i = 0;
        int code = 0;
        while (i < digits && HasClass(Peek(2 + i), kClassHexDigit))
            code = code * 16 + AsciiHexValue(Peek(2 + i++));
        if (i < digits) {
            Append(c);  // not an escape after all: the letter stands for itself
            break;
        }
        Append(static_cast<char16_t>(code));
        cursor_ += 2 + digits;
        return 0;
    }
    case u'\n':
    case 0x2028:
    case 0x2029:
    case u'\r':
        // An escaped line break adds nothing to the string. Stepping over the backslash first puts
        // the cursor where CountLineTerminator needs it.
        ++cursor_;
        CountLineTerminator();
        return 0;
    default:
        if (IsOctalDigit(c)) {
            int code = c - u'0';
            // Counts the characters used, backslash included, so at most three octal digits are
            // read: "\101" gives (1 * 8 + 0) * 8 + 1 = 65 and moves the cursor by 4.
            std::size_t i = 2;
            while (i < 4 && IsOctalDigit(Peek(i))) code = code * 8 + (Peek(i++) - u'0');
            Append(static_cast<char16_t>(code));
            cursor_ += i;
            return 0;
        }
        Append(c);
        break;
    }
    cursor_ += 2;
    return 0;
}

int ScriptLexer::ScanRegExp() {
    // The pattern compiler finds where the literal ends; it sees a copy of the
    // source that grows until the pattern is complete or the source is used up.
    int capacity = 100;
    for (;;) {
        auto* copy = static_cast<char16_t*>(AllocateOrThrow(capacity * sizeof(char16_t)));
        int copied = CopyAhead(copy, capacity);
        const char16_t* end = nullptr;
        int status;
        try {
            // The compiler gets the text after the opening slash, so the end it reports is
            // relative to copy + 1.
            status = FindRegExpLiteralEnd(copy + 1, &end);
        } catch (...) {
            Deallocate(copy);
            throw;
        }
        // Worked out before the copy is released, because end points into it.
        std::size_t pattern_length = end ? static_cast<std::size_t>(end - (copy + 1)) : 0;
        Deallocate(copy);
        if (status < 0) {
            // A failure counts as final only if the copy reached the end of the source; a full
            // copy may have cut the pattern short, so it is doubled and tried again. The bad token
            // steps over the slash alone.
            if (copied < capacity - 1) {
                ++cursor_;
                return kTokenBad;
            }
            capacity *= 2;
            continue;
        }
        std::size_t flags = 0;
        while (IsAsciiLetter(Peek(2 + pattern_length + flags))) ++flags;
        // Both slashes count: "/ab/gi" is 2 + 2 + 2 = 6 characters. Any letters after the closing
        // slash are taken as flags without a check, and they are read from the source because they
        // may lie beyond the copy.
        std::size_t length = 2 + pattern_length + flags;
        // The token text keeps the slashes and flags and lives in the syntax arena, so the lexer
        // doesn't free it.
        auto* text = static_cast<char16_t*>(SyntaxArena::Allocate((length + 1) * sizeof(char16_t)));
        std::memcpy(text, text_ + cursor_, length * sizeof(char16_t));
        text[length] = 0;
        cursor_ += length;
        value.regexp = text;
        return kTokenRegExp;
    }
}

// Reads a word of plain ASCII characters, setting value.name only if it is no keyword. It answers
// -1 before moving the cursor when the word needs the slow scan, which can then start at the same
// place.
int ScriptLexer::ScanIdentifier() {
    std::size_t end = cursor_;
    while (end < length_ && text_[end] < 128 && HasClass(text_[end], kClassIdentifierPart)) ++end;
    if (end == cursor_) return -1;
    char16_t after = end < length_ ? text_[end] : 0;
    // Characters from 128 up continue the word, except white space and line
    // terminators, which end it (a keyword followed by one stays a keyword).
    if ((after >= 128 && !IsListedWhiteSpace(after)) || after == u'\\') return -1;
    std::size_t length = end - cursor_;
    int keyword = KeywordToken(text_ + cursor_, length);
    if (!keyword) value.name = InternName(text_ + cursor_, length);
    cursor_ = end;
    return keyword ? keyword : kTokenIdentifier;
}

// Identifiers with characters from 128 up, "\u" escapes or line
// continuations. Sets *restart when only line continuations were read.
int ScriptLexer::ScanIdentifierSlowly(bool* restart) {
    ClearBuffer();
    bool plain = true;
    bool continued = false;
    for (;;) {
        char16_t c = Peek();
        if (c < 128 && HasClass(c, kClassIdentifierPart)) {
            Append(c);
            ++cursor_;
        } else if (c >= 128) {
            if (IsListedWhiteSpace(c)) break;
            Append(c);
            plain = false;
            ++cursor_;
        } else if (c == u'\\') {
            char16_t next = Peek(1);
            if (next == u'u' || next == u'U') {
                int code = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    if (!HasClass(Peek(2 + i), kClassHexDigit)) {
                        ++cursor_;  // every bad token moves on, so that skipped regions end
                        return kTokenBad;
                    }
                    code = code * 16 + AsciiHexValue(Peek(2 + i));
                }
                Append(static_cast<char16_t>(code));
                plain = false;
                // Backslash, letter and four hex digits.
                cursor_ += 6;
            } else if (next == u'\n' || next == 0x2028 || next == 0x2029) {
                cursor_ += 2;
                ++line;
                continued = true;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    if (used_ == 0) {
        if (continued) {
            *restart = true;
            return 0;
        }
        ++cursor_;
        return kTokenBad;
    }
    if (continued && plain) return ReadJoinedIdentifier();
    value.name = InternName(buffer_, used_);
    return kTokenIdentifier;
}

// A word split by line continuations is read again as a source of its own,
// so that a keyword split that way is still a keyword.
int ScriptLexer::ReadJoinedIdentifier() {
    std::size_t length = used_ + 1;
    auto* copy = static_cast<char16_t*>(AllocateOrThrow(length * sizeof(char16_t)));
    std::memcpy(copy, buffer_, used_ * sizeof(char16_t));
    copy[used_] = u' ';
    int token;
    try {
        // The inner lexer borrows the copy, so the copy is freed only after the inner lexer is
        // gone. Its own line count is dropped; the outer one already counted the continuations.
        ScriptLexer fresh;
        SourceSegment segment{copy, static_cast<int>(length)};
        fresh.Start(&segment, 1, nullptr, nullptr);
        token = fresh.NextToken();
        value = fresh.value;
    } catch (...) {
        Deallocate(copy);
        throw;
    }
    Deallocate(copy);
    return token;
}

// Skips a block comment; -1 when it has no end, 1 when it held a line
// terminator, else 0.
int ScriptLexer::ScanBlockComment() {
    cursor_ += 2;
    int lines = 0;
    for (;;) {
        if (AtEnd()) return -1;
        char16_t c = text_[cursor_];
        if (c == u'*' && Peek(1) == u'/') {
            cursor_ += 2;
            return lines ? 1 : 0;
        }
        if (IsLineTerminator(c)) {
            CountLineTerminator();
            lines = 1;
        } else {
            ++cursor_;
        }
    }
}

// Stops in front of the line terminator, so the line break still comes out as a token and ends the
// statement.
void ScriptLexer::SkipLineComment() {
    while (!AtEnd() && !IsLineTerminator(text_[cursor_])) ++cursor_;
}

// The directives. Answers false when the "#" starts none; otherwise *token is
// the bad token for a directive error and 0 when scanning goes on.
bool ScriptLexer::ScanDirective(int* token) {
    // The order matters: the index found here selects the case in the switch below, and index 2 is
    // the one word that may stand at the very end of the source.
    static constexpr const char16_t* kWords[] = {u"define", u"else", u"endif", u"ifdef"};
    int word = -1;
    std::size_t word_length = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t length = std::char_traits<char16_t>::length(kWords[i]);
        std::size_t j = 0;
        while (j < length && Peek(1 + j) == kWords[i][j]) ++j;
        if (j < length) continue;
        char16_t after = Peek(1 + length);
        if (HasClass(after, kClassDirectiveBlank) || IsListedWhiteSpace(after) || (i == 2 && after == 0)) {
            word = i;
            word_length = length;
        }
    }
    if (word < 0) return false;
    cursor_ += 1 + word_length;
    *token = 0;
    const char16_t* name = nullptr;
    switch (word) {
    case 0: {  // #define
        int length = ReadDirectiveName(&name);
        if (active && length > 0 && names_) names_->Add(name, length);
        break;
    }
    case 1:  // #else
        // An inactive region turns active only if the code around its #ifdef was active. In a
        // skipped outer region the stack holds false, so both branches of an inner #ifdef stay
        // skipped.
        if (active)
            active = false;
        else if (directive_top_ >= 0 && directive_stack_[directive_top_])
            active = true;
        break;
    case 2:  // #endif
        if (directive_top_ < 0) {
            *token = kTokenBad;
            return true;
        }
        // Goes back to the state saved by the matching #ifdef, whichever branch was in force.
        active = directive_stack_[directive_top_--];
        break;
    case 3: {  // #ifdef
        int length = ReadDirectiveName(&name);
        // A full stack is reported as an error and left unchanged, which keeps the push below
        // inside the array.
        if (directive_top_ + 1 >= kDirectiveDepth) {
            *token = kTokenBad;
            return true;
        }
        // The surrounding state is saved before the test changes it. For an undefined name in
        // active code, true is pushed and active becomes false; #else then makes it true, and
        // #endif restores the saved true.
        directive_stack_[++directive_top_] = active;
        if (active) active = length > 0 && names_ && names_->Contains(name, length);
        break;
    }
    }
    // Whatever else stands on the directive's line is ignored, including the part of a name beyond
    // the length limit, so two names that agree up to the limit count as the same.
    SkipLineComment();
    return true;
}

// Skips white space (line terminators included) and answers the length of
// the identifier characters that follow, at most 99; *name points at them.
int ScriptLexer::ReadDirectiveName(const char16_t** name) {
    while (IsListedWhiteSpace(Peek()) || HasClass(Peek(), kClassDirectiveBlank)) {
        if (IsLineTerminator(Peek()))
            CountLineTerminator();
        else
            ++cursor_;
    }
    *name = text_ + cursor_;
    int length = 0;
    while (length < kDirectiveNameLength && HasClass(Peek(), kClassIdentifierPart)) {
        ++cursor_;
        ++length;
    }
    return length;
}

}  // namespace velka
