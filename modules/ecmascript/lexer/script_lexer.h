#pragma once

#include <cstddef>

#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/lexer/token_value.h"

namespace velka {

class DefinedNameList;
class ParseContext;

// Turns script source (UTF-16, in one or more segments) into the tokens of
// script_token.h. Counts lines, skips comments (including "<!--" line
// comments), runs the #define / #ifdef / #else / #endif directives and
// notices the no-debug directive comment. Whether a "/" starts a regular
// expression is decided by the parser through slash_mode before each token.
class ScriptLexer {
public:
    ScriptLexer() = default;
    ~ScriptLexer();
    ScriptLexer(const ScriptLexer&) = delete;
    ScriptLexer& operator=(const ScriptLexer&) = delete;

    // Positions the lexer on the source and skips a leading U+FEFF. The
    // context (may be null) receives the no-debug flag; the names (may be
    // null: then #define has nowhere to go and #ifdef finds nothing) are the
    // directives' defined names. Out of memory throws -2.
    void Start(const SourceSegment* segments, int count, ParseContext* context, DefinedNameList* names);

    // The next token; identifiers, strings, numbers and regular-expression
    // literals leave their value in `value`. Out of memory throws -2.
    int NextToken();

    // Copies up to capacity - 1 code units from the cursor on, adds a NUL and
    // answers how many were copied; the cursor stays.
    int CopyAhead(char16_t* buffer, int capacity) const;

    // Moves the cursor forward by count code units.
    void Skip(int count);

    // The cursor stands at the end of the source.
    bool AtEnd() const { return cursor_ >= length_; }

    // A heap copy (terminated, freed with Deallocate) of the text the cursor
    // is in, and the cursor's offset in it; for syntax-error excerpts.
    char16_t* CopyCurrentSegment(int* offset) const;

    int slash_mode = 0;  // 0: "/" starts a regular expression; 1: division
    int line = 1;
    bool active = true;  // false inside a switched-off #ifdef region
    TokenValue value{};

private:
    static constexpr int kDirectiveDepth = 10;
    static constexpr int kDirectiveNameLength = 99;

    char16_t Peek(std::size_t ahead = 0) const {
        std::size_t index = cursor_ + ahead;
        return index < length_ ? text_[index] : char16_t{0};
    }

    int ScanPunctuator(char16_t c);
    int ScanNumber();
    int ScanDecimal();
    int ScanString();
    int ScanEscape();
    int ScanRegExp();
    int ScanIdentifier();
    int ScanIdentifierSlowly(bool* restart);
    int ReadJoinedIdentifier();
    int ScanBlockComment();
    void SkipLineComment();
    bool ScanDirective(int* token);
    int ReadDirectiveName(const char16_t** name);
    void CountLineTerminator();

    void ClearBuffer() { used_ = 0; }
    void Append(char16_t c);

    const char16_t* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t cursor_ = 0;
    char16_t* joined_ = nullptr;  // owned copy when the source has several segments

    ParseContext* context_ = nullptr;
    DefinedNameList* names_ = nullptr;
    bool directive_stack_[kDirectiveDepth] = {};
    int directive_top_ = -1;

    // Assembly buffer of string literals and escaped identifiers.
    char16_t* buffer_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace velka
