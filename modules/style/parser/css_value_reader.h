#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/allocation.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/parser/css_parser.h"

// The reader of one declaration's value, shared by the files that read the
// longhand, shorthand and list-valued properties. Internal to the parser.

namespace velka {

class UrlHandle;

namespace css_values {

enum Result : int { kDone = 0, kRejected = 1, kOutOfMemory = 2 };

constexpr int kLongestKeyword = 52;
constexpr int kLongestColorName = 20;
constexpr int kMaxCursorUrls = 29;

inline bool IsLengthUnit(int kind) { return kind >= CssTerm::kEms && kind <= CssTerm::kPc; }

// A copy of a term's text failed: out of memory.
struct CopyFailed {};

// The rules of one declaration's value, over the terms the parser collected.
class ValueReader {
public:
    ValueReader(CssParser* parser, CssDeclarationList* list, const UrlHandle* base_url, int property,
                bool important)
        : parser_(parser),
          list_(list),
          base_url_(base_url),
          property_(property),
          important_(important),
          terms_(parser->Terms()),
          count_(parser->TermCount()),
          quirks_(parser->GetMode().quirks) {}

    [[nodiscard]] int Run();

private:
    const CssTerm& Term(int i) const { return terms_[i]; }
    bool IsIdent(int i) const { return i < count_ && terms_[i].kind == CssTerm::kIdent; }
    const char16_t* Text(const CssTerm& term, int limit) const;
    int KeywordOf(int i) const;
    bool OneOf(int keyword, std::initializer_list<int> allowed) const;
    // Exactly one identifier term whose keyword is allowed: its keyword
    // declaration.
    [[nodiscard]] int OneKeyword(std::initializer_list<int> allowed);
    // The single keyword term, when allowed, as a declaration; -1 when the
    // value is no such keyword.
    [[nodiscard]] int KeywordIfAllowed(std::initializer_list<int> allowed);

    [[nodiscard]] int Length(bool allow_negative, std::initializer_list<int> keywords);
    [[nodiscard]] int LineHeight();
    [[nodiscard]] int Spacing(std::initializer_list<int> keywords, bool percent_ignored);
    [[nodiscard]] int Clip();
    [[nodiscard]] int Page();
    [[nodiscard]] int Size();
    [[nodiscard]] int Color(std::initializer_list<int> keywords);
    int ColorOf(const CssTerm& term);
    [[nodiscard]] int Integer(bool allow_negative_part, bool z_index);
    [[nodiscard]] int Opacity();
    [[nodiscard]] int Display();
    [[nodiscard]] int WhiteSpace();
    [[nodiscard]] int FontWeight();
    [[nodiscard]] int UseLinkSource();
    [[nodiscard]] int NumberOrKeyword(std::initializer_list<int> keywords, bool plain_only);
    [[nodiscard]] int InputFormat();
    [[nodiscard]] int Image();
    [[nodiscard]] int ReplaceOrLinkSource();
    [[nodiscard]] int Cursor();
    [[nodiscard]] int TextDecoration();
    [[nodiscard]] int BorderSpacing();
    char16_t* Address(const CssTerm& term) const;
    int KeywordOfTerm(const CssTerm& term) const;
    // The colour of a term (a colour term, a system or named colour, in
    // quirks mode hex digits): false when it is none; reference is set for
    // the named and system colours, which are kept as references.
    bool ColorValue(const CssTerm& term, std::int32_t& value, bool& reference) const;

    // Shorthands and list-valued properties (css_shorthand_values.cpp).
    [[nodiscard]] int BoxShorthand();
    [[nodiscard]] int BorderShorthand();
    [[nodiscard]] int FontShorthand();
    [[nodiscard]] int BackgroundShorthand();
    [[nodiscard]] int ListStyleShorthand();
    [[nodiscard]] int GeneratedContent();
    [[nodiscard]] int AccessKeys();
    [[nodiscard]] int FontFamily();
    [[nodiscard]] int BackgroundPosition();
    // A position from the term at index on: 0 with the index past the one
    // or two terms used, 1 when there is none.
    [[nodiscard]] int ReadBackgroundPosition(int& index, float values[2], int units[2]) const;
    // The family list from the term at start to the end, appended as a
    // FONT-FAMILY declaration: 0, or 1 when there is no valid list.
    [[nodiscard]] int ReadFontFamilyList(int start);
    void AddColor(int property, std::int32_t value, bool reference) {
        if (reference) {
            AddColorDecl(list_, property, value, important_);
        } else {
            AddLongDecl(list_, property, value, important_);
        }
    }

    void Keyword(int code) { AddKeywordDecl(list_, property_, code, important_); }
    // A text declaration that takes over the text, which is freed when the
    // declaration cannot be made.
    void AddOwnedText(char16_t* text, bool is_url) {
        try {
            AddOwnedStringDecl(list_, property_, text, important_, is_url);
        } catch (int) {
            Deallocate(text);
            throw;
        }
    }
    void Number(float number, int unit) { AddNumberDecl(list_, property_, number, unit, important_); }

    CssParser* parser_;
    CssDeclarationList* list_;
    const UrlHandle* base_url_;
    int property_;
    bool important_;
    const CssTerm* terms_;
    int count_;
    bool quirks_;
};

}  // namespace css_values
}  // namespace velka
