/*
 * Turns the terms of one property's value into declarations on a list. ParseCssPropertyValue
 * filters the property, builds a ValueReader and calls Run, whose switch picks the method with the
 * grammar for that property. Such a method tests the number and kinds of the terms, then adds a
 * declaration and returns kDone, or returns kRejected. kDone can also mean that the value was
 * dropped on purpose and nothing was added. A text copy that fails inside the nested helpers
 * throws CopyFailed, which the entry point turns into kOutOfMemory.
 */
#include "style/parser/css_value_parser.h"

#include <algorithm>
#include <initializer_list>

#include "core/allocation.h"
#include "core/status.h"
#include "platform/graphics/color_value.h"
#include "style/declarations/css_declaration_factories.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_hex_color.h"
#include "style/parser/css_markup_names.h"
#include "style/parser/css_parser.h"
#include "style/parser/css_url_address.h"
#include "style/parser/css_value_reader.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace css_values {

// Text longer than the limit is cut, so a caller that compares words has to check the length
// itself. Failure is thrown so that the lookups built on this need no error result of their own.
// Callers here do not free the result, unlike the blocks from CopyTextAlloc.
const char16_t* ValueReader::Text(const CssTerm& term, int limit) const {
    const char16_t* text = parser_->Text()->CopyName(term.start, std::min(term.length, limit));
    if (!text) throw CopyFailed{};
    return text;
}

// Gives -1 for a term that is no identifier or is longer than the longest keyword. Without the
// length test the lookup would get a cut text together with the full length.
int ValueReader::KeywordOf(int i) const {
    if (!IsIdent(i) || Term(i).length > kLongestKeyword) return -1;
    return LookupCssKeyword(Text(Term(i), kLongestKeyword), Term(i).length);
}

// A negative keyword means that the lookup found nothing, so it is refused before the list is
// searched.
bool ValueReader::OneOf(int keyword, std::initializer_list<int> allowed) const {
    return keyword >= 0 && std::find(allowed.begin(), allowed.end(), keyword) != allowed.end();
}

// The answer for no match is -1 and not kRejected, because callers go on to try a length, number
// or colour. Nothing has been added to the list in that case; on kDone the keyword is already
// stored.
int ValueReader::KeywordIfAllowed(std::initializer_list<int> allowed) {
    if (count_ != 1) return -1;
    int keyword = KeywordOf(0);
    if (!OneOf(keyword, allowed)) return -1;
    Keyword(keyword);
    return kDone;
}

// For values that have no other form left to try: no match becomes a rejection.
int ValueReader::OneKeyword(std::initializer_list<int> allowed) {
    return KeywordIfAllowed(allowed) == kDone ? kDone : kRejected;
}

// One length: a number of 0, a percentage or em to pc; in quirks mode a
// plain number is pixels and "10 px" is read as 10px.
int ValueReader::Length(bool allow_negative, std::initializer_list<int> keywords) {
    if (KeywordIfAllowed(keywords) == kDone) return kDone;
    int unit;
    // The kind of a numeric term doubles as its unit, so a single term needs no further lookup.
    if (count_ == 1 && CssTerm::IsNumeric(Term(0).kind)) {
        unit = Term(0).kind;
    } else if (quirks_ && count_ == 2 && Term(0).kind == CssTerm::kNumber && IsIdent(1) && Term(1).length == 2) {
        // The space in "10 px" makes the tokenizer deliver a number and an identifier, so the unit
        // has to be found by its name. The names here are two letters long, which is why the
        // second term must have length 2.
        static constexpr struct {
            const char16_t* name;
            int unit;
        } kUnitWords[] = {{u"em", CssTerm::kEms}, {u"ex", CssTerm::kExs}, {u"px", CssTerm::kPx},
                          {u"pt", CssTerm::kPt},  {u"pc", CssTerm::kPc},  {u"cm", CssTerm::kCm},
                          {u"mm", CssTerm::kMm},  {u"in", CssTerm::kIn}};
        const char16_t* word = Text(Term(1), 2);
        // 0 marks that no name matched, so the unit kinds in the table must not be 0.
        unit = 0;
        // Setting bit 0x20 folds A-Z to lower case: "PX" is 0x50 0x58 and becomes 0x70 0x78, "px".
        for (const auto& candidate : kUnitWords)
            if ((word[0] | 0x20) == candidate.name[0] && (word[1] | 0x20) == candidate.name[1]) unit = candidate.unit;
        if (!unit) return kRejected;
    } else {
        return kRejected;
    }
    float number = Term(0).number;
    if (number < 0 && !allow_negative) return kRejected;
    // A zero skips this test and keeps its kind, so "0" is stored as a plain number in both modes.
    // For other values a percentage or length unit passes; a bare 12 becomes 12px in quirks mode
    // and is rejected otherwise.
    if (number != 0 && unit != CssTerm::kPercentage && !IsLengthUnit(unit)) {
        if (unit != CssTerm::kNumber || !quirks_) return kRejected;
        unit = CssTerm::kPx;
    }
    Number(number, unit);
    return kDone;
}

// A plain number is a value of its own here and keeps its kind in both modes: 1.5 is stored as the
// number 1.5, where Length would make it 1.5px in quirks mode or reject it. Negative numbers are
// refused.
int ValueReader::LineHeight() {
    if (KeywordIfAllowed({kCssKeywordNormal, kCssKeywordInherit}) == kDone) return kDone;
    if (count_ != 1) return kRejected;
    int unit = Term(0).kind;
    if (unit != CssTerm::kNumber && unit != CssTerm::kPercentage && !IsLengthUnit(unit)) return kRejected;
    if (Term(0).number < 0) return kRejected;
    Number(Term(0).number, unit);
    return kDone;
}

// Differs from Length in that negative values pass and a zero without a unit is stored as 0px.
// percent_ignored is set for word and letter spacing.
int ValueReader::Spacing(std::initializer_list<int> keywords, bool percent_ignored) {
    if (count_ != 1) return kRejected;
    if (IsIdent(0)) return OneKeyword(keywords);
    int unit = Term(0).kind;
    float number = Term(0).number;
    if (unit == CssTerm::kNumber) {
        // Outside quirks mode only zero may lack a unit.
        if (number != 0 && !quirks_) return kRejected;
        unit = CssTerm::kPx;
    } else if (unit == CssTerm::kPercentage) {
        // The percentage counts as handled but leaves no declaration, so an earlier value of the
        // property is not replaced by this one.
        if (percent_ignored) return kDone;
    } else if (!IsLengthUnit(unit)) {
        return kRejected;
    }
    Number(number, unit);
    return kDone;
}

int ValueReader::Clip() {
    if (KeywordIfAllowed({kCssKeywordAuto, kCssKeywordInherit}) == kDone) return kDone;
    // The terms of rect() are an opening marker, four sides and a closing marker, hence six, with
    // the sides at indexes 1 to 4.
    if (count_ != 6 || Term(0).kind != CssTerm::kRect || Term(5).kind != CssTerm::kRect) return kRejected;
    std::uint16_t units[4];
    float numbers[4];
    // The sides keep the order in which they were written. For rect(0 10px auto 5px) the units
    // become px, px, auto, px and the numbers 0, 10, 0, 5.
    for (int side = 0; side < 4; ++side) {
        const CssTerm& term = Term(side + 1);
        numbers[side] = term.number;
        if (term.kind == CssTerm::kIdent) {
            if (KeywordOf(side + 1) != kCssKeywordAuto) return kRejected;
            units[side] = kCssKeywordAuto;
            // An auto side is told by its unit; the zero replaces whatever number the identifier
            // term carried.
            numbers[side] = 0;
        } else if (IsLengthUnit(term.kind)) {
            units[side] = static_cast<std::uint16_t>(term.kind);
        } else if (CssTerm::IsNumeric(term.kind) && (term.number == 0 || (quirks_ && term.kind == CssTerm::kNumber))) {
            units[side] = kCssUnitPx;
        } else {
            return kRejected;
        }
    }
    // Added only after the four sides have passed, so a bad side leaves nothing on the list.
    AddNumberQuadDecl(list_, property_, units, numbers, important_);
    return kDone;
}

int ValueReader::Page() {
    if (count_ != 1 || !IsIdent(0)) return kRejected;
    // An identifier other than auto is taken as the name of a page, so no word is rejected here.
    if (KeywordOf(0) == kCssKeywordAuto) {
        Keyword(kCssKeywordAuto);
        return kDone;
    }
    char16_t* name = parser_->Text()->CopyTextAlloc(Term(0).start, Term(0).length);
    // CopyTextAlloc reports failure by null, so this path returns the code directly instead of
    // throwing.
    if (!name) return kOutOfMemory;
    // The block is not freed here; it is handed over with this call.
    AddOwnedText(name, false);
    return kDone;
}

int ValueReader::Size() {
    if (count_ == 1 && IsIdent(0))
        return OneKeyword({kCssKeywordAuto, kCssKeywordPortrait, kCssKeywordLandscape, kCssKeywordInherit});
    if (count_ < 1 || count_ > 2) return kRejected;
    for (int i = 0; i < count_; ++i)
        if (!CssTerm::IsNumeric(Term(i).kind)) return kRejected;
    // With one term this is the first term again, so "10cm" is stored as the pair 10cm 10cm, and
    // "10cm 20cm" as written.
    const CssTerm& second = Term(count_ - 1);
    AddNumberPairDecl(list_, property_, Term(0).number, second.number, Term(0).kind, second.kind, important_);
    return kDone;
}

// The same lookup as KeywordOf for a term given directly rather than by its index, which lets
// ColorValue work on a term without knowing its place in the value.
int ValueReader::KeywordOfTerm(const CssTerm& term) const {
    if (term.kind != CssTerm::kIdent || term.length > kLongestKeyword) return -1;
    return LookupCssKeyword(Text(term, kLongestKeyword), term.length);
}

// reference tells how the colour was written: true for a system colour or a colour name, false for
// a literal value. On false as the result, value is not to be used.
bool ValueReader::ColorValue(const CssTerm& term, std::int32_t& value, bool& reference) const {
    reference = false;
    if (term.kind == CssTerm::kColor) {
        // A colour term carries the finished colour in start, not a position in the text; -1 there
        // marks one that could not be read.
        value = term.start;
        return term.start != -1;
    }
    if (term.kind == CssTerm::kIdent) {
        int keyword = KeywordOfTerm(term);
        // The test needs the system colour keywords to be numbered without a gap. What is stored
        // is the keyword with a marker bit, not a colour.
        if (keyword >= kCssFirstSystemColorKeyword && keyword <= kCssLastSystemColorKeyword) {
            value = kSystemColorBit | keyword;
            reference = true;
            return true;
        }
        // A longer word is not looked up, since its cut text could equal a colour name.
        if (term.length <= kLongestColorName) {
            int named = CssNamedColorValue(Text(term, kLongestColorName), term.length);
            if (named >= 0) {
                value = named;
                reference = true;
                return true;
            }
        }
    } else if (!CssTerm::IsNumeric(term.kind)) {
        return false;
    }
    // Quirks mode: a colour written without "#".
    if (!quirks_ || (term.length != 6 && term.length != 3)) return false;
    // Names and numbers both get here, since ff0000 reads as an identifier and 123456 as a number.
    // The length is that of the source text, and a negative result means that the characters did
    // not form a colour.
    value = ReadHexColor(Text(term, 6), term.length);
    return value >= 0;
}

// Adds the colour under the reader's own property; a term that ColorValue refuses leaves the list
// untouched.
int ValueReader::ColorOf(const CssTerm& term) {
    std::int32_t value = 0;
    bool reference = false;
    if (!ColorValue(term, value, reference)) return kRejected;
    AddColor(property_, value, reference);
    return kDone;
}

int ValueReader::Color(std::initializer_list<int> keywords) {
    if (count_ != 1) return kRejected;
    // Keywords are tried before colours, so that words such as inherit and transparent are stored
    // as keywords and not looked up as names.
    if (KeywordIfAllowed(keywords) == kDone) return kDone;
    return ColorOf(Term(0));
}

int ValueReader::Integer(bool allow_negative_part, bool z_index) {
    // auto is a value for z-index but not for widows and orphans.
    if (KeywordIfAllowed(z_index ? std::initializer_list<int>{kCssKeywordInherit, kCssKeywordAuto}
                                 : std::initializer_list<int>{kCssKeywordInherit}) == kDone)
        return kDone;
    if (count_ != 1 || Term(0).kind != CssTerm::kNumber) return kRejected;
    float number = Term(0).number;
    std::int32_t value;
    // The limits are tested before the cast, because converting a float outside the range of the
    // integer is undefined. As a float the constant rounds to 2147483648, so the largest number
    // that reaches the cast is 2147483520.
    if (number >= 2147483645.0f) {
        value = 2147483645;
    } else if (number <= -2147483648.0f) {
        // Written as a difference because 2147483648 does not fit in a 32-bit int, so its negation
        // would not be an int constant.
        value = -2147483647 - 1;
    } else {
        // The cast drops the fraction: 2.7 is stored as 2.
        value = static_cast<std::int32_t>(number);
    }
    if (!allow_negative_part && value < 0) return kRejected;
    AddLongDecl(list_, property_, value, important_);
    return kDone;
}

int ValueReader::Opacity() {
    if (KeywordIfAllowed({kCssKeywordInherit}) == kDone) return kDone;
    if (count_ != 1 || Term(0).kind != CssTerm::kNumber) return kRejected;
    // Numbers out of range are clamped, not rejected: 1.5 is stored as 1 and -0.2 as 0.
    Number(std::clamp(Term(0).number, 0.0f, 1.0f), kCssUnitNumber);
    return kDone;
}

int ValueReader::Display() {
    if (count_ != 1) return kRejected;
    int keyword = KeywordOf(0);
    // A name with a leading dash is looked up among the aliases, which give the number of the
    // plain keyword. Text and length are cut by the same limit here, so that they agree.
    if (Term(0).kind == CssTerm::kDashIdent)
        keyword = LookupCssKeywordAlias(Text(Term(0), kLongestKeyword), std::min(Term(0).length, kLongestKeyword));
    // This range depends on the order of the keyword enum: the display keywords must stay together
    // between these two, and an unrelated keyword placed among them would be accepted as a display
    // value.
    bool allowed = (keyword >= kCssKeywordWapMarquee && keyword <= kCssKeywordInlineBlock) ||
                   keyword == kCssKeywordNone || keyword == kCssKeywordInherit;
    if (!allowed) return kRejected;
    Keyword(keyword);
    return kDone;
}

int ValueReader::WhiteSpace() {
    if (count_ == 1 && Term(0).kind == CssTerm::kDashIdent) {
        // An alias is accepted only if it stands for pre-wrap, and it is stored as the plain
        // keyword, so both spellings give the same declaration.
        if (LookupCssKeywordAlias(Text(Term(0), kLongestKeyword), std::min(Term(0).length, kLongestKeyword)) !=
            kCssKeywordPreWrap)
            return kRejected;
        Keyword(kCssKeywordPreWrap);
        return kDone;
    }
    return OneKeyword({kCssKeywordInherit, kCssKeywordNormal, kCssKeywordPre, kCssKeywordNowrap,
                       kCssKeywordPreWrap});
}

int ValueReader::FontWeight() {
    if (count_ != 1) return kRejected;
    if (IsIdent(0)) {
        int keyword = KeywordOf(0);
        if (keyword == kCssKeywordNormal || keyword == kCssKeywordBold) {
            // Weights are stored in hundreds, so normal becomes 4 and bold 7, the same
            // declarations as for 400 and 700.
            Number(keyword == kCssKeywordNormal ? 4 : 7, kCssUnitNumber);
            return kDone;
        }
        // These words depend on another weight and have no number of their own, so they stay
        // keywords.
        return OneKeyword({kCssKeywordBolder, kCssKeywordLighter, kCssKeywordInherit});
    }
    // The upper limit is 901 so that 900 and its fractions pass; after the division below the
    // result lies between 1 and 9.
    if (Term(0).kind != CssTerm::kNumber || Term(0).number < 100 || Term(0).number >= 901) return kRejected;
    int weight = static_cast<int>(Term(0).number);
    // Integer division rounds down to the hundred: 650 is stored as 6.
    Number(static_cast<float>(weight / 100), kCssUnitNumber);
    return kDone;
}

int ValueReader::UseLinkSource() {
    // An empty value, or one that starts with something other than an identifier, is dropped
    // without being reported as an error. Terms after the first are not looked at.
    if (count_ < 1 || Term(0).kind != CssTerm::kIdent) return kDone;
    int keyword = KeywordOf(0);
    if (!OneOf(keyword, {kCssKeywordNone, kCssKeywordCurrent, kCssKeywordNext})) return kRejected;
    Keyword(keyword);
    return kDone;
}

int ValueReader::NumberOrKeyword(std::initializer_list<int> keywords, bool plain_only) {
    if (KeywordIfAllowed(keywords) == kDone) return kDone;
    if (count_ != 1 || !CssTerm::IsNumeric(Term(0).kind)) return kRejected;
    // plain_only is set for the marquee loop count, which has no unit. For font-size-adjust other
    // numeric kinds pass and are stored with their unit.
    if (plain_only && Term(0).kind != CssTerm::kNumber) return kRejected;
    Number(Term(0).number, Term(0).kind);
    return kDone;
}

int ValueReader::InputFormat() {
    // The format must be a quoted string, and it may be the only term.
    if (count_ != 1 || Term(0).kind != CssTerm::kString) return kRejected;
    char16_t* text = parser_->Text()->CopyTextAlloc(Term(0).start, Term(0).length);
    if (!text) return kOutOfMemory;
    AddOwnedText(text, false);
    return kDone;
}

// The raw text is needed just for the lookup and is freed at once, since CssUrlAddress returns a
// block of its own. That block belongs to the caller. Null means that there is no address to
// store, which callers treat as a value to leave out; only a failed copy of the raw text throws.
char16_t* ValueReader::Address(const CssTerm& term) const {
    char16_t* text = parser_->Text()->CopyTextAlloc(term.start, term.length);
    if (!text) throw CopyFailed{};
    char16_t* address = CssUrlAddress(base_url_, text);
    Deallocate(text);
    return address;
}

int ValueReader::Image() {
    if (count_ != 1) return kRejected;
    const CssTerm& term = Term(0);
    if (term.kind == CssTerm::kIdent) return OneKeyword({kCssKeywordNone, kCssKeywordInherit});
    char16_t* text;
    if (term.kind == CssTerm::kUri) {
        text = Address(term);
        // A URL without an address is still valid syntax, so the value is accepted but adds
        // nothing.
        if (!text) return kDone;
    } else if (term.kind == CssTerm::kSkin) {
        text = parser_->Text()->CopySkinReference(term.start, term.length);
        // Null from this copy counts as lack of memory, unlike null from Address.
        if (!text) return kOutOfMemory;
    } else {
        return kRejected;
    }
    AddOwnedText(text, true);
    return kDone;
}

int ValueReader::ReplaceOrLinkSource() {
    // An empty value is accepted without a declaration. Otherwise the first term alone decides,
    // and further terms are not looked at.
    if (count_ == 0) return kDone;
    const CssTerm& term = Term(0);
    if (term.kind == CssTerm::kIdent) {
        if (KeywordOf(0) != kCssKeywordNone) return kRejected;
        Keyword(kCssKeywordNone);
        return kDone;
    }
    if (term.kind == CssTerm::kUri) {
        char16_t* address = Address(term);
        if (!address) return kDone;
        AddOwnedText(address, true);
        return kDone;
    }
    if (term.kind != CssTerm::kString && term.kind != CssTerm::kAttr) return kRejected;
    CssGenContentItem item;
    // The kind of the term is used as the type of the item, which tells a string from an attr()
    // name.
    item.type = static_cast<std::uint16_t>(term.kind);
    // The item wants a non-const pointer, but the text is only lent by the source, so it must not
    // be freed here as the addresses in Cursor are. Passing the term's own length as the limit
    // keeps the text whole.
    item.text = const_cast<char16_t*>(Text(term, term.length));
    AddGenContentDecl(list_, property_, &item, 1, important_);
    return kDone;
}

int ValueReader::Cursor() {
    // The value is a list of URLs, possibly empty, that must end in a keyword. The kinds are
    // checked before an address is resolved, so a value of the wrong form costs no lookups.
    if (count_ < 1 || !IsIdent(count_ - 1)) return kRejected;
    for (int i = 0; i + 1 < count_; ++i)
        if (Term(i).kind != CssTerm::kUri) return kRejected;
    int keyword = KeywordOf(count_ - 1);
    // "hand" is taken as another word for pointer. It is compared only when the keyword lookup has
    // failed, with the same folding of case as for the units in Length.
    if (keyword < 0 && Term(count_ - 1).length == 4) {
        const char16_t* name = Text(Term(count_ - 1), 4);
        if ((name[0] | 0x20) == u'h' && (name[1] | 0x20) == u'a' && (name[2] | 0x20) == u'n' &&
            (name[3] | 0x20) == u'd')
            keyword = kCssKeywordPointer;
    }
    // Another range that rests on the enum order: the cursor keywords must lie together from
    // crosshair to progress, pointer among them, while auto stands apart.
    if (keyword != kCssKeywordAuto && (keyword < kCssKeywordCrosshair || keyword > kCssKeywordProgress))
        return kRejected;
    // One place more than the URL limit, for the closing keyword.
    CssGenContentItem items[kMaxCursorUrls + 1];
    int item_count = 0;
    // Frees the addresses on every way out, including a CopyFailed thrown while a later URL is
    // read. The count is held by reference, so it covers exactly the items filled so far.
    struct Texts {
        CssGenContentItem* items;
        int& count;
        ~Texts() {
            for (int i = 0; i < count; ++i) Deallocate(items[i].text);
        }
    } texts{items, item_count};
    // URLs beyond the limit are dropped, but the keyword at the end is still used.
    for (int i = 0; i + 1 < count_ && item_count < kMaxCursorUrls; ++i) {
        char16_t* address = Address(Term(i));
        // A URL without an address takes no place, so the items stay without gaps.
        if (!address) continue;
        items[item_count].type = CssGenContentItem::kUrl;
        items[item_count++].text = address;
    }
    // With no URL left the value is stored as a plain keyword, the same as if none had been
    // written.
    if (item_count == 0) {
        Keyword(keyword);
        return kDone;
    }
    // The keyword goes after the last address and is not added to item_count, so the cleanup does
    // not touch its text. If one of two URLs has no address, item_count is 1 and two items are
    // passed on.
    items[item_count].type = CssGenContentItem::kKeyword;
    items[item_count].number = keyword;
    // The addresses are freed when this method returns, so the declaration must not keep these
    // pointers.
    AddGenContentDecl(list_, property_, items, item_count + 1, important_);
    return kDone;
}

int ValueReader::TextDecoration() {
    // none and inherit are accepted only alone; next to another word they fall into the default
    // case below and the whole value is rejected.
    if (count_ == 1 && OneOf(KeywordOf(0), {kCssKeywordNone, kCssKeywordInherit})) {
        Keyword(KeywordOf(0));
        return kDone;
    }
    if (count_ < 1) return kRejected;
    // Each word sets its own bit, so order and repetition do not matter: "underline blink" gives
    // 0x10 | 0x80 = 0x90.
    int bits = 0;
    for (int i = 0; i < count_; ++i) {
        switch (KeywordOf(i)) {
            case kCssKeywordUnderline: bits |= 0x10; break;
            case kCssKeywordOverline: bits |= 0x20; break;
            case kCssKeywordLineThrough: bits |= 0x40; break;
            case kCssKeywordBlink: bits |= 0x80; break;
            default: return kRejected;
        }
    }
    // The set of bits goes into the place where a keyword number is stored otherwise, so whoever
    // reads this property has to expect both.
    Keyword(bits);
    return kDone;
}

int ValueReader::BorderSpacing() {
    if (KeywordIfAllowed({kCssKeywordInherit}) == kDone) return kDone;
    if (count_ < 1 || count_ > 2) return kRejected;
    // Both terms are checked before one is stored. Percentages and negative numbers are refused,
    // while plain numbers pass in both modes and keep their kind.
    for (int i = 0; i < count_; ++i) {
        const CssTerm& term = Term(i);
        if (!CssTerm::IsNumeric(term.kind) || term.kind == CssTerm::kPercentage || term.number < 0) return kRejected;
    }
    // A single value is stored as one number and not doubled into a pair as Size does, so readers
    // meet two forms of declaration.
    if (count_ == 1) {
        Number(Term(0).number, Term(0).kind);
    } else {
        AddNumberPairDecl(list_, property_, Term(0).number, Term(1).number, Term(0).kind, Term(1).kind, important_);
    }
    return kDone;
}

// Properties whose values are accepted without being read, so they neither add a declaration nor
// count as an error.
bool IsIgnoredProperty(int property) {
    switch (property) {
        case kCssPropertyMarks: case kCssPropertyRowSpan: case kCssPropertyDirection: case kCssPropertyColumnSpan:
        case kCssPropertyTextShadow: case kCssPropertyCellSpacing: case kCssPropertyFontStretch:
        case kCssPropertyUnicodeBidi: case kCssPropertyMarkerOffset:
            return true;
        default:
            // Numbers past the end of the vocabulary are treated the same way.
            return property >= kCssPropertyCount;
    }
}

// Properties with the same grammar share a case. The methods called without arguments have only
// property_ and the terms to go by, so one that serves several properties must tell them apart by
// property_.
int ValueReader::Run() {
    using K = CssKeyword;
    switch (property_) {
        case kCssPropertyTop: case kCssPropertyLeft: case kCssPropertyRight: case kCssPropertyBottom:
        case kCssPropertyMarginTop: case kCssPropertyMarginLeft: case kCssPropertyMarginRight:
        case kCssPropertyMarginBottom:
            return Length(true, {K::kCssKeywordAuto, K::kCssKeywordInherit});
        case kCssPropertyWidth: case kCssPropertyHeight:
            // A name with a leading dash is handled apart from lengths. Only the alias for the
            // skin keyword is stored; another such name is accepted without a declaration.
            if (count_ == 1 && Term(0).kind == CssTerm::kDashIdent) {
                if (LookupCssKeywordAlias(Text(Term(0), kLongestKeyword), std::min(Term(0).length, kLongestKeyword)) ==
                    kCssKeywordVSkin)
                    Keyword(kCssKeywordVSkin);
                return kDone;
            }
            return Length(false, {K::kCssKeywordAuto, K::kCssKeywordInherit});
        case kCssPropertyFontSize:
            return Length(false, {K::kCssKeywordInherit, K::kCssKeywordXxSmall, K::kCssKeywordXSmall,
                                  K::kCssKeywordSmall, K::kCssKeywordMedium, K::kCssKeywordLarge,
                                  K::kCssKeywordXLarge, K::kCssKeywordXxLarge, K::kCssKeywordLarger,
                                  K::kCssKeywordSmaller});
        case kCssPropertyMaxWidth: case kCssPropertyMaxHeight:
            return Length(true, {K::kCssKeywordNone, K::kCssKeywordInherit});
        case kCssPropertyMinWidth: case kCssPropertyMinHeight:
            return Length(true, {K::kCssKeywordInherit});
        case kCssPropertyLineHeight:
            return LineHeight();
        case kCssPropertyPaddingTop: case kCssPropertyPaddingLeft: case kCssPropertyPaddingRight:
        case kCssPropertyPaddingBottom:
            return Length(false, {K::kCssKeywordInherit});
        case kCssPropertyTextIndent:
            // Percentages are kept for the indent and for vertical-align, but dropped for word and
            // letter spacing.
            return Spacing({K::kCssKeywordInherit}, false);
        case kCssPropertyWordSpacing: case kCssPropertyLetterSpacing:
            return Spacing({K::kCssKeywordInherit, K::kCssKeywordNormal}, true);
        case kCssPropertyVerticalAlign:
            return Spacing({K::kCssKeywordInherit, K::kCssKeywordTop, K::kCssKeywordBottom, K::kCssKeywordBaseline,
                            K::kCssKeywordSub, K::kCssKeywordSuper, K::kCssKeywordTextTop, K::kCssKeywordMiddle,
                            K::kCssKeywordTextBottom},
                           false);
        case kCssPropertyClip:
            return Clip();
        case kCssPropertyPage:
            return Page();
        case kCssPropertySize:
            return Size();
        case kCssPropertyClear:
            return OneKeyword({K::kCssKeywordLeft, K::kCssKeywordRight, K::kCssKeywordNone, K::kCssKeywordInherit,
                               K::kCssKeywordBoth});
        case kCssPropertyFloat:
            return OneKeyword({K::kCssKeywordLeft, K::kCssKeywordRight, K::kCssKeywordNone, K::kCssKeywordInherit});
        case kCssPropertyBackgroundColor: case kCssPropertyBorderTopColor: case kCssPropertyBorderLeftColor:
        case kCssPropertyBorderRightColor: case kCssPropertyBorderBottomColor:
            return Color({K::kCssKeywordInherit, K::kCssKeywordTransparent});
        case kCssPropertyOutlineColor:
            return Color({K::kCssKeywordInherit, K::kCssKeywordInvert});
        case kCssPropertyColor: case kCssPropertyScrollbarBaseColor: case kCssPropertyScrollbarFaceColor:
        case kCssPropertyScrollbarArrowColor: case kCssPropertyScrollbarTrackColor:
        case kCssPropertyScrollbarShadowColor: case kCssPropertyScrollbar3dlightColor:
        case kCssPropertyScrollbarHighlightColor: case kCssPropertyScrollbarDarkshadowColor:
            return Color({K::kCssKeywordInherit});
        case kCssPropertyWidows: case kCssPropertyOrphans:
            // Widows and orphans refuse negative numbers; z-index below allows them.
            return Integer(false, false);
        case kCssPropertyZIndex:
            return Integer(true, true);
        case kCssPropertyOpacity:
            return Opacity();
        case kCssPropertyDisplay:
            return Display();
        case kCssPropertyOverflow:
            return OneKeyword({K::kCssKeywordInherit, K::kCssKeywordAuto, K::kCssKeywordHidden,
                               K::kCssKeywordVisible, K::kCssKeywordScroll});
        case kCssPropertyPosition:
            return OneKeyword({K::kCssKeywordInherit, K::kCssKeywordStatic, K::kCssKeywordAbsolute,
                               K::kCssKeywordDeck, K::kCssKeywordRelative, K::kCssKeywordFixed});
        case kCssPropertyTextAlign:
            return OneKeyword({K::kCssKeywordJustify, K::kCssKeywordLeft, K::kCssKeywordRight,
                               K::kCssKeywordCenter, K::kCssKeywordInherit});
        case kCssPropertyFontStyle:
            return OneKeyword({K::kCssKeywordNormal, K::kCssKeywordItalic, K::kCssKeywordOblique,
                               K::kCssKeywordInherit});
        case kCssPropertyVisibility:
            return OneKeyword({K::kCssKeywordVisible, K::kCssKeywordHidden, K::kCssKeywordCollapse,
                               K::kCssKeywordInherit});
        case kCssPropertyBoxSizing:
            return OneKeyword({K::kCssKeywordBorderBox, K::kCssKeywordContentBox});
        case kCssPropertyWhiteSpace:
            return WhiteSpace();
        case kCssPropertyFontWeight:
            return FontWeight();
        case kCssPropertyEmptyCells:
            return OneKeyword({K::kCssKeywordInherit, K::kCssKeywordShow, K::kCssKeywordHide});
        case kCssPropertyTableLayout:
            return OneKeyword({K::kCssKeywordInherit, K::kCssKeywordFixed, K::kCssKeywordAuto});
        case kCssPropertyCaptionSide:
            return OneKeyword({K::kCssKeywordTop, K::kCssKeywordLeft, K::kCssKeywordRight, K::kCssKeywordBottom,
                               K::kCssKeywordInherit});
        case kCssPropertyFontVariant:
            return OneKeyword({K::kCssKeywordNormal, K::kCssKeywordSmallCaps, K::kCssKeywordInherit});
        case kCssPropertyTextTransform:
            return OneKeyword({K::kCssKeywordCapitalize, K::kCssKeywordUppercase, K::kCssKeywordLowercase,
                               K::kCssKeywordInherit, K::kCssKeywordNone});
        case kCssPropertyBorderCollapse:
            return OneKeyword({K::kCssKeywordInherit, K::kCssKeywordCollapse, K::kCssKeywordSeparate});
        case kCssPropertyListStyleType: {
            // The count is tested first because KeywordOf reads the first term, which an empty
            // value does not have.
            int keyword = count_ == 1 ? KeywordOf(0) : -1;
            // The numbering styles form one run in the keyword enum, so a new one must be placed
            // inside it. The remaining styles are listed by name, and OneKeyword also rejects what
            // is left.
            if (!(keyword >= kCssKeywordDecimal && keyword <= kCssKeywordKatakanaIroha))
                return OneKeyword({K::kCssKeywordDisc, K::kCssKeywordCircle, K::kCssKeywordSquare,
                                   K::kCssKeywordBox, K::kCssKeywordNone, K::kCssKeywordInherit});
            Keyword(keyword);
            return kDone;
        }
        case kCssPropertyUseLinkSource:
            return UseLinkSource();
        case kCssPropertyWapMarqueeDir:
            return OneKeyword({K::kCssKeywordRtl, K::kCssKeywordLtr});
        case kCssPropertyFontSizeAdjust:
            return NumberOrKeyword({K::kCssKeywordNone, K::kCssKeywordInherit}, false);
        case kCssPropertyPageBreakAfter: case kCssPropertyPageBreakBefore:
            return OneKeyword({K::kCssKeywordAvoid, K::kCssKeywordAuto, K::kCssKeywordInherit,
                               K::kCssKeywordAlways, K::kCssKeywordLeft, K::kCssKeywordRight});
        case kCssPropertyPageBreakInside:
            return OneKeyword({K::kCssKeywordAvoid, K::kCssKeywordAuto, K::kCssKeywordInherit});
        case kCssPropertyWapInputFormat:
            return InputFormat();
        case kCssPropertyWapMarqueeLoop:
            return NumberOrKeyword({K::kCssKeywordInfinite}, true);
        case kCssPropertyBackgroundRepeat:
            return OneKeyword({K::kCssKeywordRepeat, K::kCssKeywordRepeatX, K::kCssKeywordRepeatY,
                               K::kCssKeywordNoRepeat, K::kCssKeywordInherit});
        case kCssPropertyBackgroundAttachment:
            return OneKeyword({K::kCssKeywordScroll, K::kCssKeywordFixed, K::kCssKeywordInherit});
        case kCssPropertyWapMarqueeSpeed:
            return OneKeyword({K::kCssKeywordSlow, K::kCssKeywordNormal, K::kCssKeywordFast});
        case kCssPropertyWapMarqueeStyle:
            return OneKeyword({K::kCssKeywordScroll, K::kCssKeywordSlide, K::kCssKeywordAlternate});
        case kCssPropertyWapInputRequired:
            return OneKeyword({K::kCssKeywordTrue, K::kCssKeywordFalse});
        case kCssPropertyListStylePosition:
            return OneKeyword({K::kCssKeywordInside, K::kCssKeywordOutside, K::kCssKeywordInherit});
        case kCssPropertyBackgroundImage: case kCssPropertyListStyleImage:
            return Image();
        case kCssPropertyReplace: case kCssPropertySetLinkSource:
            return ReplaceOrLinkSource();
        case kCssPropertyCursor:
            return Cursor();
        case kCssPropertyTextDecoration:
            return TextDecoration();
        case kCssPropertyBorderSpacing:
            return BorderSpacing();
        case kCssPropertyMargin: case kCssPropertyPadding: case kCssPropertyBorderColor:
        case kCssPropertyBorderStyle: case kCssPropertyBorderWidth:
            return BoxShorthand();
        case kCssPropertyBorder: case kCssPropertyBorderTop: case kCssPropertyBorderLeft:
        case kCssPropertyBorderRight: case kCssPropertyBorderBottom: case kCssPropertyOutline:
        case kCssPropertyOutlineStyle: case kCssPropertyOutlineWidth:
        case kCssPropertyBorderTopStyle: case kCssPropertyBorderLeftStyle: case kCssPropertyBorderRightStyle:
        case kCssPropertyBorderBottomStyle: case kCssPropertyBorderTopWidth: case kCssPropertyBorderLeftWidth:
        case kCssPropertyBorderRightWidth: case kCssPropertyBorderBottomWidth:
            // The style and width of a single side are read by the same method as the shorthands,
            // while the colour of a single side goes to Color above.
            return BorderShorthand();
        case kCssPropertyFont:
            return FontShorthand();
        case kCssPropertyFontFamily:
            return FontFamily();
        case kCssPropertyBackground:
            return BackgroundShorthand();
        case kCssPropertyBackgroundPosition:
            return BackgroundPosition();
        case kCssPropertyListStyle:
            return ListStyleShorthand();
        case kCssPropertyContent: case kCssPropertyQuotes: case kCssPropertyCounterReset:
        case kCssPropertyCounterIncrement:
            return GeneratedContent();
        case kCssPropertyWapAccesskey:
            return AccessKeys();
        default:
            // A known property without a case is rejected. Those that are to be dropped quietly
            // must be listed in IsIgnoredProperty, which is asked before Run is called.
            return kRejected;
    }
}

}  // namespace css_values

using css_values::ValueReader;
using css_values::kDone;
using css_values::kRejected;
using css_values::kOutOfMemory;
using css_values::CopyFailed;
using css_values::IsIgnoredProperty;

// True for the properties that restricted mode still lets through: the text colour, float and the
// background group. A new background property has to be added here to work in that mode.
bool IsRestrictedStyleProperty(int property) {
    switch (property) {
        case kCssPropertyColor: case kCssPropertyFloat: case kCssPropertyBackground:
        case kCssPropertyBackgroundColor: case kCssPropertyBackgroundImage: case kCssPropertyBackgroundRepeat:
        case kCssPropertyBackgroundPosition: case kCssPropertyBackgroundAttachment:
            return true;
        default:
            return false;
    }
}

int ParseCssPropertyValue(CssParser* parser, CssDeclarationList* list, const UrlHandle* base_url, int property,
                          bool important) {
    // Tested before the restricted mode, which would otherwise report a negative property as done.
    if (property < 0) return kRejected;
    // In restricted mode other properties are skipped with kDone, so the caller does not see them
    // as errors.
    if (parser->GetMode().restricted && !IsRestrictedStyleProperty(property)) return kDone;
    if (IsIgnoredProperty(property)) return kDone;
    // The reader lives for this one value. CopyFailed is caught here, so a failed text copy
    // reaches the caller as the same code that the methods return for a failed allocation.
    try {
        return ValueReader(parser, list, base_url, property, important).Run();
    } catch (CopyFailed&) {
        return kOutOfMemory;
    }
}

}  // namespace velka
