/*
 * Turns stored declarations back into CSS text by appending to one UTF-16 string.
 * WriteCssDeclarationList walks a list, writes a declaration's name and hands its value to
 * WriteCssValue, which first picks out properties whose stored form needs its own spelling and
 * then goes by the kind of the value. The parts end up in WriteCssToken or WriteCssNumber. A flag
 * passed down the calls says whether a blank goes before the first part, so writers of several
 * parts can separate them. Lack of memory travels up as std::bad_alloc and becomes a status in the
 * list writer.
 */
#include "style/declarations/css_value_writer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/status.h"
#include "platform/graphics/color_value.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/declarations/css_owning_declarations.h"
#include "style/fonts/style_table.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// How a token's value is written.
enum TokenKind : int {
    kTokenInteger = 0,
    kTokenColor = 1,
    kTokenQuoted = 3,
    kTokenKeyword = 4,
    kTokenUrl = 5,
    kTokenAttr = 6,
    kTokenCounter = 7,
    kTokenCounters = 8,
    kTokenPlain = 9,
};

// Generic families in a font list carry this bit beside their keyword.
constexpr std::uint16_t kGenericFamilyBit = 0x8000;
// A colour value of kind 9 that refers to a colour rather than a keyword.

void Append(std::u16string& out, const char* text) {
    // The cast to unsigned char keeps a byte above 0x7F from being sign-extended into a wrong
    // 16-bit unit.
    for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
}

void AppendSpace(std::u16string& out, bool space) {
    if (space) out.push_back(u' ');
}

// Texts of attr(), counter() and the like are quoted only when they hold a
// blank or a quote.
bool NeedsQuotes(const char16_t* text) {
    for (; *text; ++text)
        if (*text == u' ' || *text == u'\t' || *text == u'\n' || *text == u'\r' || *text == u'\f' ||
            *text == u'"' || *text == u'\'')
            return true;
    return false;
}

// Empty text writes nothing, not even a pair of quotes, so an attr token without a name comes out
// as attr().
void AppendMaybeQuoted(std::u16string& out, const char16_t* text) {
    if (!*text) return;
    if (NeedsQuotes(text))
        WriteCssQuotedString(out, text);
    else
        out.append(text);
}

// The kind decides which argument counts: integers, colours and keywords use the value, the other
// kinds the text.
void WriteCssToken(std::u16string& out, std::int32_t value, const char16_t* text, int kind, bool space) {
    // This return must stay ahead of the blank: a quoted or plain token without text then leaves
    // no trace. The function-like kinds go on and are written with an empty argument.
    if ((kind == kTokenQuoted || kind == kTokenPlain) && !text) return;
    AppendSpace(out, space);
    char digits[24];
    const char16_t* safe = text ? text : u"";
    switch (kind) {
    case kTokenInteger:
        std::snprintf(digits, sizeof digits, "%d", value);
        Append(out, digits);
        break;
    case kTokenColor: {
        char16_t color[20];
        FormatColor(value, color, true);
        out.append(color);
        break;
    }
    case kTokenQuoted: WriteCssQuotedString(out, text); break;
    case kTokenKeyword:
        // A number without a keyword name adds no text, though a requested blank has already been
        // written.
        if (const char16_t* name = CssKeywordName(value)) out.append(name);
        break;
    case kTokenUrl:
        Append(out, "url(");
        WriteCssQuotedString(out, safe);
        out.push_back(u')');
        break;
    case kTokenAttr:
    case kTokenCounter:
    case kTokenCounters:
        Append(out, kind == kTokenAttr ? "attr(" : kind == kTokenCounter ? "counter(" : "counters(");
        AppendMaybeQuoted(out, safe);
        out.push_back(u')');
        break;
    case kTokenPlain: AppendMaybeQuoted(out, text); break;
    default: break;
    }
}

// One, two or four numbers, each with its unit.
void WriteNumbers(std::u16string& out, const CssDeclaration& declaration, int count, bool space) {
    // Two equal numbers with equal units shrink to one, so 5px 5px becomes 5px.
    // Background-position keeps both, because in CSS a single value there leaves the other axis
    // centred instead of repeating the first.
    if (count == 2 && declaration.Property() != kCssPropertyBackgroundPosition &&
        declaration.GetValues(0) == declaration.GetValues(1) &&
        declaration.GetValueUnit(0) == declaration.GetValueUnit(1))
        count = 1;
    // The caller's flag governs the blank before the first number; later numbers get one
    // regardless.
    for (int i = 0; i < count; ++i)
        WriteCssNumber(out, declaration.GetValues(i), declaration.GetValueUnit(i), space || i > 0);
}

// Writes the faces and generic families separated by a comma and a blank. The flag first is
// cleared only once an entry has been written, so a face whose name can't be found leaves neither
// a comma nor a blank behind, even at the head of the list.
void WriteFontList(std::u16string& out, const CssDeclaration& declaration, bool space) {
    const std::uint16_t* entries = declaration.GetFontList();
    bool first = true;
    for (int i = 0; entries && i < declaration.GetCount(); ++i) {
        const bool entry_space = first ? space : true;
        // With the top bit set, the lower 15 bits are a keyword number: 0x8005 stands for keyword
        // 5. Without it the entry is a font number of the global style table.
        if (entries[i] & kGenericFamilyBit) {
            if (!first) out.push_back(u',');
            WriteCssToken(out, entries[i] & ~kGenericFamilyBit, nullptr, kTokenKeyword, entry_space);
        } else {
            const char16_t* name = GlobalStyleTable ? GlobalStyleTable->GetFontName(entries[i]) : nullptr;
            if (!name) continue;
            if (!first) out.push_back(u',');
            WriteCssToken(out, 0, name, kTokenPlain, entry_space);
        }
        first = false;
    }
}

// Items are written in their stored order, strings and identifiers both in double quotes. An item
// of a type not listed here is passed over.
void WriteGenContent(std::u16string& out, const CssDeclaration& declaration, bool space) {
    const CssGenContentItem* items = declaration.GetGenContent();
    for (int i = 0; items && i < declaration.GetCount(); ++i) {
        const CssGenContentItem& item = items[i];
        const bool item_space = space || i > 0;
        switch (item.type) {
        case CssGenContentItem::kInteger: WriteCssToken(out, item.number, nullptr, kTokenInteger, item_space); break;
        case CssGenContentItem::kKeyword: WriteCssToken(out, item.number, nullptr, kTokenKeyword, item_space); break;
        case CssGenContentItem::kString:
        case CssGenContentItem::kIdentifier: WriteCssToken(out, 0, item.text, kTokenQuoted, item_space); break;
        case CssGenContentItem::kUrl: WriteCssToken(out, 0, item.text, kTokenUrl, item_space); break;
        case CssGenContentItem::kAttr: WriteCssToken(out, 0, item.text, kTokenAttr, item_space); break;
        case CssGenContentItem::kCounter: WriteCssToken(out, 0, item.text, kTokenCounter, item_space); break;
        case CssGenContentItem::kCounters: WriteCssToken(out, 0, item.text, kTokenCounters, item_space); break;
        default: break;
        }
    }
}

// A side set to auto is marked by the keyword in its unit, so the unit is tested before the number
// is used. Without a leading blank, sides of 1px, auto, 3px and 4px give rect(1px, auto, 3px,
// 4px).
void WriteClip(std::u16string& out, const CssDeclaration& declaration, bool space) {
    Append(out, "rect(");
    for (int i = 0; i < 4; ++i) {
        if (i) out.push_back(u',');
        if (declaration.GetValueUnit(i) == kCssKeywordAuto) {
            AppendSpace(out, space || i > 0);
            Append(out, "auto");
        } else {
            WriteCssNumber(out, declaration.GetValues(i), declaration.GetValueUnit(i), space || i > 0);
        }
    }
    out.push_back(u')');
}

// The bits are tested in table order, which fixes the order of the words: 0x50 gives "underline
// line-through". Bits outside the table write nothing.
void WriteDecorations(std::u16string& out, int bits, bool space) {
    static constexpr struct {
        int bit;
        const char* name;
    } kDecorations[] = {{0x10, "underline"}, {0x20, "overline"}, {0x40, "line-through"}, {0x80, "blink"}};
    bool first = true;
    for (const auto& decoration : kDecorations) {
        if (!(bits & decoration.bit)) continue;
        AppendSpace(out, first ? space : true);
        Append(out, decoration.name);
        first = false;
    }
}

}  // namespace

// WriteCssValue asks this for values of kind kLong, to tell a colour from a plain integer.
bool IsColorProperty(int property) {
    switch (property) {
    case kCssPropertyColor:
    case kCssPropertyOutlineColor:
    case kCssPropertyBackgroundColor:
    case kCssPropertyBorderTopColor:
    case kCssPropertyBorderLeftColor:
    case kCssPropertyBorderRightColor:
    case kCssPropertyBorderBottomColor: return true;
    default: return false;
    }
}

// Null text is written like empty text, as a bare pair of quotes.
void WriteCssQuotedString(std::u16string& out, const char16_t* text) {
    out.push_back(u'"');
    for (; text && *text; ++text) {
        if (*text == u'"') out.push_back(u'\\');
        out.push_back(*text);
    }
    out.push_back(u'"');
}

void WriteCssNumber(std::u16string& out, float number, int unit, bool space_before) {
    AppendSpace(out, space_before);
    // Only 1, 3 and 6 have a word, thin, medium and thick; another number adds nothing after the
    // optional blank. No unit suffix follows in this case.
    if (unit == kCssUnitBorderWidthKeyword) {
        const int whole = static_cast<int>(number);
        Append(out, whole == 1 ? "thin" : whole == 3 ? "medium" : whole == 6 ? "thick" : "");
        return;
    }
    // Room for the longest case: the largest float has 39 digits before the point, and whole
    // numbers are printed without decimals.
    char digits[48];
    const double value = number;
    // Floor and ceiling agree only for whole numbers, so 12 is written as 12 and 1.5 as 1.50.
    std::snprintf(digits, sizeof digits, std::floor(value) == std::ceil(value) ? "%0.0f" : "%0.2f", value);
    Append(out, digits);
    Append(out, CssUnitSuffix(unit));
}

void WriteCssPropertyName(std::u16string& out, int property) {
    const char* name = CssPropertyName(property);
    // At most 63 characters of the name are written. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values other than EOF.
    for (int i = 0; name[i] && i < 63; ++i)
        out.push_back(static_cast<char16_t>(std::tolower(static_cast<unsigned char>(name[i]))));
    Append(out, ": ");
}

// The property tests come before the switch on the kind because these properties store values that
// the general spelling would get wrong. A kind that no branch knows leaves the text untouched,
// without even the blank.
void WriteCssValue(std::u16string& out, const CssDeclaration& declaration, bool space_before) {
    const int property = declaration.Property();
    const int kind = declaration.GetKind();
    if (property == kCssPropertyPage && kind == CssDeclaration::kString) {
        // A page name is an identifier, so it goes out as plain text, where the general string
        // case would quote it.
        WriteCssToken(out, 0, declaration.GetString(), kTokenPlain, space_before);
    } else if (property == kCssPropertyClip && kind != CssDeclaration::kKeyword) {
        WriteClip(out, declaration, space_before);
    } else if (property == kCssPropertyFontWeight && kind == CssDeclaration::kNumber) {
        // Weights are stored in hundreds: a stored 7 is written as 700.
        WriteCssNumber(out, declaration.GetValues(0) * 100, declaration.GetValueUnit(0), space_before);
    } else if (property == kCssPropertyTextDecoration && declaration.GetKeyword() != kCssKeywordNone &&
               declaration.GetKeyword() != kCssKeywordInherit) {
        // For this property the keyword field holds a set of decoration bits. None and inherit are
        // real keywords and were excluded by the condition, so they reach the general keyword case
        // below.
        WriteDecorations(out, declaration.GetKeyword(), space_before);
    } else {
        switch (kind) {
        case CssDeclaration::kKeyword:
            WriteCssToken(out, declaration.GetKeyword(), nullptr, kTokenKeyword, space_before);
            break;
        case CssDeclaration::kFontList: WriteFontList(out, declaration, space_before); break;
        case CssDeclaration::kLong:
            WriteCssToken(out, declaration.GetLong(), nullptr, IsColorProperty(property) ? kTokenColor : kTokenInteger,
                          space_before);
            break;
        case CssDeclaration::kString:
            // The cast relies on declarations of kind kString being CssStringDecl objects; a new
            // class reporting that kind would break it.
            WriteCssToken(out, 0, declaration.GetString(),
                          static_cast<const CssStringDecl&>(declaration).IsUrl() ? kTokenUrl : kTokenQuoted,
                          space_before);
            break;
        case CssDeclaration::kNumber: WriteNumbers(out, declaration, 1, space_before); break;
        case CssDeclaration::kNumberPair: WriteNumbers(out, declaration, 2, space_before); break;
        case CssDeclaration::kNumberQuad: WriteNumbers(out, declaration, 4, space_before); break;
        case CssDeclaration::kGenContent: WriteGenContent(out, declaration, space_before); break;
        case CssDeclaration::kColor: {
            // The flag bit selects a value to be resolved to a colour first. Without it the low 24
            // bits are a keyword number, and the mask drops the bits above them.
            const std::int32_t value = declaration.GetLong();
            if (value & kNamedColorBit)
                WriteCssToken(out, ResolveColor(value), nullptr, kTokenColor, space_before);
            else
                WriteCssToken(out, value & 0xFFFFFF, nullptr, kTokenKeyword, space_before);
            break;
        }
        default: break;
        }
    }
}

// A null or empty list writes nothing and succeeds.
int WriteCssDeclarationList(const CssDeclarationList* list, std::u16string& out) {
    try {
        for (const CssDeclaration* declaration = list ? list->First() : nullptr; declaration;
             declaration = CssDeclarationList::Next(declaration)) {
            // The separator goes before each declaration but the first, so the text has none at
            // its end, as in "color: red; font-weight: 700".
            if (declaration != list->First()) out.append(u"; ");
            WriteCssPropertyName(out, declaration->Property());
            // No blank is asked for, since the name already ends in one.
            WriteCssValue(out, *declaration, false);
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

}  // namespace velka
