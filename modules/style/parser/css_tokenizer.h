#pragma once

#include "style/parser/css_source_text.h"
#include "style/parser/css_token.h"

namespace velka {

// Turns CSS source text into tokens. A token carries the offset and length
// of its text and, for numbers, the value; no text is copied.
class CssTokenizer {
public:
    explicit CssTokenizer(CssSourceText* source) : source_(source) {}
    CssTokenizer(const CssTokenizer&) = delete;
    CssTokenizer& operator=(const CssTokenizer&) = delete;
    virtual ~CssTokenizer() = default;

    // Where the next token's value goes; null stores nothing.
    void SetValueRecord(CssTokenValue* value) { value_ = value; }
    // The next token kind; END_OF_INPUT once when the text is used up, then 0.
    int NextToken();

    CssSourceText* Source() const { return source_; }
    // "and", "not" and "only" are words of their own from "@media" to "{".
    void SetMediaWords(bool on) { media_words_ = on; }

private:
    int ReadToken(CssTokenValue& value);
    // The text at the read position starts with the lower-case keyword
    // (only A-Z of the text folded), from i characters ahead.
    bool StartsWith(const char* keyword, int i = 0) const;
    // ... and is not followed by a name character or an escape.
    bool StartsWithWord(const char* keyword, int i = 0) const;
    bool IsEscapeAt(int i) const;
    bool IsNameOrEscapeStartAt(int i) const;
    bool SkipCommentOrTag();
    void ScanEscape();
    void ScanName();
    bool ScanString(CssTokenValue& value);
    bool ScanAddress(CssTokenValue& value);
    void ScanUnicodeRange(CssTokenValue& value);
    int ScanNumber(CssTokenValue& value);
    int ScanNameToken(CssTokenValue& value, int start);
    int ScanAtKeyword(CssTokenValue& value);

    CssSourceText* source_;
    CssTokenValue* value_ = nullptr;
    bool media_words_ = false;
    bool end_delivered_ = false;
};

}  // namespace velka
