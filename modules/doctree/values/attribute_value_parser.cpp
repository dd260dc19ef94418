/*
 * Turns attributes from the tokenizer into typed values for elements of the document tree:
 * numbers, booleans, texts, URLs, coordinate lists and style declarations. ParseAttributeValue
 * resets the result, then picks a parser by the attribute's namespace; for HTML, RowOfKey sorts
 * the key into a row whose rule, often together with the element type, decides the conversion. The
 * result is a ParsedAttribute whose owned flag marks a value that is a pointer handed over to the
 * receiver. kStatusOk alone does not mean that a value was stored, since many rules leave the
 * result without one. MakeParameterList works apart from this and keeps names and values as pairs
 * of text.
 */
#include "doctree/values/attribute_value_parser.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/document_memory.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/names/xml_attr_keys.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/services/style_services.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/text/url_text.h"
#include "doctree/tokenizer/token_attribute.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/url_value.h"
#include "doctree/values/value_parsers.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// Counts characters without the closing NUL, which DecodedScratch may write at index 1024, so the
// scratch buffer needs room for 1025.
constexpr int kScratchLimit = 1024;
constexpr int kMaxCoordinates = 512;
// Serves both as the stored form of ROWSPAN=0 in standards mode and as the upper bound for written
// row spans.
constexpr int kRowspanToEnd = 32767;
// Must stay different from the event numbers that EventTypeOfKey returns, because RowOfKey tells
// handlers from other keys by comparing with it.
constexpr int kNoEvent = 32;

// Each row stands for one conversion rule shared by a group of keys. ParseHtmlAttribute switches
// on it twice, once for attributes without a value and once for those with one, so a new row needs
// a decision in both places.
enum class Row {
    kNothing, kText, kUrl, kAlt, kType, kSize, kOptionalColor, kColor, kLoop, kLength, kStyle, kKeyword,
    kTitle, kMedia, kStart, kFrameKeyword, kPlainCopy, kNowrap, kBoolean, kBooleanUnlessFalse, kActionText,
    kCoords, kEventHandler, kTabIndex, kFrameBorder, kBgProperties, kNumberText, kUnknownName,
};

Row RowOfKey(int key) {
    switch (key) {
    case kAttrId: case kAttrRel: case kAttrRev: case kAttrFor: case kAttrName: case kAttrRows: case kAttrCols:
    case kAttrFace: case kAttrCode: case kAttrAbbr: case kAttrAxis: case kAttrChar: case kAttrLang: case kAttrClass:
    case kAttrValue: case kAttrXmlns: case kAttrLabel: case kAttrScope: case kAttrTarget: case kAttrPrompt:
    case kAttrAccept: case kAttrObject: case kAttrScheme: case kAttrEnctype: case kAttrContent: case kAttrArchive:
    case kAttrCharset: case kAttrClassid: case kAttrHeaders: case kAttrProfile: case kAttrStandby:
    case kAttrSummary: case kAttrVersion: case kAttrLanguage: case kAttrCodetype: case kAttrDatetime:
    case kAttrHreflang: case kAttrChallenge: case kAttrAccesskey: case kAttrValuetype: case kAttrHttpEquiv:
    case kAttrPluginspace: case kAttrAcceptCharset:
        return Row::kText;
    case kAttrSrc: case kAttrHref: case kAttrCite: case kAttrData: case kAttrDynsrc: case kAttrUsemap:
    case kAttrCodebase: case kAttrLongdesc:
        return Row::kUrl;
    case kAttrAlt: return Row::kAlt;
    case kAttrType: return Row::kType;
    case kAttrSize: return Row::kSize;
    case kAttrText: case kAttrLink: case kAttrVlink: case kAttrAlink: case kAttrBgcolor: return Row::kOptionalColor;
    case kAttrColor: return Row::kColor;
    case kAttrLoop: return Row::kLoop;
    case kAttrSpan: case kAttrWidth: case kAttrHeight: case kAttrBorder: case kAttrVspace: case kAttrHspace:
    case kAttrColspan: case kAttrRowspan: case kAttrCharoff: case kAttrMaxlength: case kAttrTopmargin:
    case kAttrLeftmargin: case kAttrCellspacing: case kAttrCellpadding: case kAttrMarginwidth:
    case kAttrScrolldelay: case kAttrMarginheight: case kAttrFramespacing: case kAttrScrollamount:
        return Row::kLength;
    case kAttrStyle: return Row::kStyle;
    case kAttrAlign: case kAttrClear: case kAttrShape: case kAttrMethod: case kAttrValign: case kAttrBehavior:
    case kAttrDirection: case kAttrScrolling:
        return Row::kKeyword;
    case kAttrTitle: return Row::kTitle;
    case kAttrMedia: return Row::kMedia;
    case kAttrStart: return Row::kStart;
    case kAttrFrame: case kAttrRules: return Row::kFrameKeyword;
    // ONABORT has no number in EventTypeOfKey, so its text is stored but no handler is registered
    // for it.
    case kAttrEvent: case kAttrOnabort: case kAttrTagName: return Row::kPlainCopy;
    case kAttrNowrap: return Row::kNowrap;
    case kAttrIsmap: case kAttrDefer: case kAttrNohref: case kAttrCompact: case kAttrChecked: case kAttrNoshade:
    case kAttrDeclare: case kAttrSelected: case kAttrDisabled: case kAttrNoresize: case kAttrReadonly:
    case kAttrParserFlag:
        return Row::kBoolean;
    case kAttrHidden: case kAttrMultiple: return Row::kBooleanUnlessFalse;
    case kAttrAction: case kAttrBackground: return Row::kActionText;
    case kAttrCoords: return Row::kCoords;
    case kAttrTabindex: return Row::kTabIndex;
    case kAttrFrameborder: return Row::kFrameBorder;
    case kAttrBgproperties: return Row::kBgProperties;
    case kAttrNumberText: return Row::kNumberText;
    case kAttrUnknownName: return Row::kUnknownName;
    // Event keys are recognised here through EventTypeOfKey instead of being listed again. A key
    // added there becomes a handler row unless a case above claims it first. Keys known to neither
    // switch get kNothing and end without a value.
    default: return EventTypeOfKey(key) != kNoEvent ? Row::kEventHandler : Row::kNothing;
    }
}

// The whole text has to match, so surrounding spaces make it fail. Null text or a negative length
// compares as unequal, which also keeps the cast to size_t from wrapping.
bool EqualsKeyword(const char16_t* text, int length, const char* keyword) {
    return text && length >= 0 &&
           EqualIgnoringAsciiCase(std::u16string_view(text, static_cast<std::size_t>(length)), keyword);
}

// Copies with reference decoding switched off. The result may be null, which SetText turns into an
// out-of-memory status.
char16_t* PlainCopy(const char16_t* text, int length) {
    return MakeAttributeText(text, length, false, ReferenceMode::kLenient, false);
}

void SetNumber(ParsedAttribute& out, int value) {
    out.value_type = kValueNumber;
    out.value = value;
    out.owned = false;
}

void SetBoolean(ParsedAttribute& out, bool value) {
    out.value_type = kValueBoolean;
    out.value = value ? 1 : 0;
    out.owned = false;
}

// Takes over the text. Null is read as a failed allocation and leaves the result untouched, so
// callers can pass the outcome of a copy straight in without testing it.
int SetText(ParsedAttribute& out, char16_t* text) {
    if (!text) return kStatusOutOfMemory;
    out.value_type = kValueText;
    out.value = reinterpret_cast<std::intptr_t>(text);
    out.owned = true;
    return kStatusOk;
}

// A copy of at most 1024 characters in the attribute scratch buffer, with
// references decoded; answers its length.
int DecodedScratch(const char16_t* text, int length, char16_t*& scratch) {
    // The caller gets a pointer into the scratch buffer, not a copy of its own, so it must finish
    // with the text before the buffer is filled again.
    scratch = AttributeScratch();
    // The cut is made before decoding, so the limit counts characters as written, and a reference
    // that straddles the limit is decoded from its first part only.
    if (length > kScratchLimit) length = kScratchLimit;
    if (length) std::memcpy(scratch, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    scratch[length] = 0;
    return DecodeCharacterReferences(scratch, length, ReferenceMode::kLenient, false, false);
}

// The block of an attribute stored by name: name, NUL, value, NUL.
int SetUnknownNameBlock(ParsedAttribute& out, const TokenAttribute& token, bool decode_value) {
    // A token without a name still gets a block, which then starts with the NUL of an empty name.
    const int name_length = token.name ? token.name_length : 0;
    const int value_length = token.value_length;
    // The two extra characters are the NULs. For name "foo" and value "ab" this is 3 + 2 + 2 = 7
    // characters, with the value starting at index 4.
    auto* block = static_cast<char16_t*>(
        AllocateOrNull((static_cast<std::size_t>(name_length) + value_length + 2) * sizeof(char16_t)));
    if (!block) return kStatusOutOfMemory;
    if (name_length) std::memcpy(block, token.name, static_cast<std::size_t>(name_length) * sizeof(char16_t));
    block[name_length] = 0;
    char16_t* value = block + name_length + 1;
    if (value_length) std::memcpy(value, token.value, static_cast<std::size_t>(value_length) * sizeof(char16_t));
    value[value_length] = 0;
    // Only the value part is decoded, in place. The name stays as written, so the value keeps its
    // position right after the name's NUL.
    if (decode_value) DecodeCharacterReferences(value, value_length, ReferenceMode::kStrict, false, false);
    return SetText(out, block);
}

int ParseLength(ParsedAttribute& out, int key, int element_type, const TokenAttribute& token, bool standards) {
    // BORDER on TABLE is the one length that means something without a number: a bare BORDER, or
    // one with text such as "yes", gives a width of 1.
    const bool table_border = key == kAttrBorder && element_type == kTagTable;
    if (!token.value) {
        if (table_border) SetNumber(out, 1);
        return kStatusOk;
    }
    char16_t* scratch;
    const int length = DecodedScratch(token.value, token.value_length, scratch);
    int i = 0;
    while (i < length && IsMarkupSpace(scratch[i])) ++i;
    // Text that does not start with a number is an error for other keys, but for BORDER it becomes
    // 1 on a table and 0 elsewhere. An empty value comes here too, since i then equals length.
    if (i == length || !(IsAsciiDigit(scratch[i]) || scratch[i] == '-' || scratch[i] == '+')) {
        if (key != kAttrBorder) return kStatusFailed;
        SetNumber(out, table_border ? 1 : 0);
        return kStatusOk;
    }
    int value = ParseDecimal(scratch + i, length - i);
    // Zero and negative numbers are replaced by the smallest value the key allows. Spans fall back
    // to 1, except that ROWSPAN=0 in standards mode becomes 32767; other lengths become 0. This
    // must come before the percent step, which uses the minus sign for its own purpose.
    if (value < 1) {
        if (key == kAttrColspan || key == kAttrSpan) {
            value = 1;
        } else if (key == kAttrRowspan) {
            value = value == 0 && standards ? kRowspanToEnd : 1;
        } else {
            value = 0;
        }
    }
    switch (key) {
    case kAttrSpan: case kAttrColspan:
        // An excessive column span is dropped to 1, not cut to the limit: 1000 stays 1000, but
        // 1001 gives 1. Row spans and spacing below are clamped instead.
        if (value > 1000) value = 1;
        break;
    case kAttrRowspan:
        if (value > kRowspanToEnd) value = kRowspanToEnd;
        break;
    case kAttrVspace: case kAttrHspace:
        if (value > 253) value = 253;
        break;
    case kAttrWidth: case kAttrHeight: case kAttrCharoff:
        // A percentage is stored as a negative number: "50%" becomes -50 and "50" stays 50.
        // Written negatives were already raised to 0, so a negative result can only mean percent.
        // The sign is looked for anywhere after the number starts, so "50 %" counts too, while
        // "0%" cannot be told from "0".
        for (int c = i; c < length; ++c)
            if (scratch[c] == '%') {
                value = -value;
                break;
            }
        break;
    default: break;
    }
    SetNumber(out, value);
    return kStatusOk;
}

// TYPE has three forms. On WML elements and the element types listed first it is free text; on
// INPUT and BUTTON it is a keyword number; elsewhere a single character is taken as a list marker
// and longer text as a keyword.
int ParseTypeAttribute(ParsedAttribute& out, const MarkupElement& element, const TokenAttribute& token, bool decode) {
    const int type = element.Type();
    const bool as_text = element.GetNamespaceType() == kNamespaceWml || type == kTagStyle || type == kTagLink ||
                         type == kTagKeygen || type == kTagEmbed || type == kTagApplet || type == kTagParam ||
                         type == kTagA || type == kTagScript || type == kTagObject || type == kElementUnknown;
    if (as_text) {
        if (!token.value) return kStatusOk;
        return SetText(out, MakeAttributeText(token.value, token.value_length, false, ReferenceMode::kLenient, decode));
    }
    if (!token.value || token.value_length == 0) return kStatusOk;
    if (type == kTagInput || type == kTagButton || token.value_length > 1) {
        SetNumber(out, AttrKeywordToValue(type, kAttrType, LookupAttrKeyword(token.value, token.value_length)));
        return kStatusOk;
    }
    // Case matters here, since "a" and "A" choose different list styles. This is why single
    // characters do not go through the keyword lookup.
    switch (token.value[0]) {
    case 'a': SetNumber(out, kListLowerAlpha); break;
    case 'A': SetNumber(out, kListUpperAlpha); break;
    case 'i': SetNumber(out, kListLowerRoman); break;
    case 'I': SetNumber(out, kListUpperRoman); break;
    case '1': SetNumber(out, kListDecimal); break;
    default: SetNumber(out, 1); break;
    }
    return kStatusOk;
}

// The meaning of SIZE depends on the element: text on TEXTAREA, a size from 1 to 7 on FONT, and a
// plain number elsewhere. An empty value stores nothing.
int ParseSizeAttribute(ParsedAttribute& out, int element_type, const TokenAttribute& token, DocumentTree* tree) {
    if (!token.value || token.value_length == 0) return kStatusOk;
    // A TEXTAREA may give its rows and columns as "rows,columns".
    if (element_type == kTagTextarea) return SetText(out, PlainCopy(token.value, token.value_length));
    if (element_type != kTagFont) {
        SetNumber(out, ParseDecimal(token.value, token.value_length));
        return kStatusOk;
    }
    int i = 0;
    while (i < token.value_length && IsMarkupSpace(token.value[i])) ++i;
    const char16_t sign = i < token.value_length ? token.value[i] : 0;
    const bool relative = sign == '+' || sign == '-';
    // A sign must be followed directly by a digit. "+" or "+ 2" gives 0, which lies outside the 1
    // to 7 range and so stays distinct from a real size.
    if (relative && (i + 1 >= token.value_length || !IsAsciiDigit(token.value[i + 1]))) {
        SetNumber(out, 0);
        return kStatusOk;
    }
    int size = ParseDecimal(token.value, token.value_length);
    // A signed size is an offset from the document's base font size, or from 3 without a tree.
    // With base 3, "+2" gives 5, and "-4" gives -1, which the next step raises to 1.
    if (relative) size += tree ? tree->BaseFontSize() : 3;
    SetNumber(out, size < 1 ? 1 : size > 7 ? 7 : size);
    return kStatusOk;
}

// Collects the numbers in the text and treats whatever lies between them as separators, so "10,
// 20;30" and "10 20 30" give the same list. Because a point separates too, "1.5" yields 1 and 5.
int ParseCoordinates(ParsedAttribute& out, const TokenAttribute& token) {
    if (!token.value || token.value_length == 0) return kStatusOk;
    std::int32_t numbers[kMaxCoordinates];
    int count = 0;
    const char16_t* text = token.value;
    const int length = token.value_length;
    // Numbers after the 512th are ignored without an error, which keeps the writes inside the
    // array on the stack.
    for (int i = 0; i < length && count < kMaxCoordinates;) {
        while (i < length && !(IsAsciiDigit(text[i]) || text[i] == '-' || text[i] == '+')) ++i;
        if (i == length) break;
        const int value = ParseDecimal(text + i, length - i);
        // Negative coordinates are raised to 0. The loop after this skips the whole run of digits
        // and signs, so "10-5" yields the single number 10.
        numbers[count++] = value < 0 ? 0 : value;
        while (i < length && (IsAsciiDigit(text[i]) || text[i] == '-' || text[i] == '+')) ++i;
    }
    // Text without a number still yields one coordinate of 0, so a stored list has at least one
    // entry and the allocation below is not of size zero.
    if (count == 0) numbers[count++] = 0;
    auto* list = new (std::nothrow) CoordinateList;
    if (!list) return kStatusOutOfMemory;
    list->values = static_cast<std::int32_t*>(AllocateOrNull(static_cast<std::size_t>(count) * sizeof(std::int32_t)));
    if (!list->values) {
        delete list;
        return kStatusOutOfMemory;
    }
    std::memcpy(list->values, numbers, static_cast<std::size_t>(count) * sizeof(std::int32_t));
    list->count = count;
    AddDocumentMemory(sizeof(CoordinateList));
    out.value_type = kValueCoordinates;
    out.value = reinterpret_cast<std::intptr_t>(list);
    out.owned = true;
    return kStatusOk;
}

// Without style services the attribute is passed over and reported as kStatusOk. The text goes
// through the scratch buffer, so only its first 1024 characters take part, and references are
// decoded whatever the caller's decode flag says.
int ParseStyleAttribute(ParsedAttribute& out, DocumentTree* tree, const TokenAttribute& token) {
    if (!token.value || token.value_length == 0 || !GlobalStyleServices) return kStatusOk;
    char16_t* scratch;
    const int length = DecodedScratch(token.value, token.value_length, scratch);
    int status = kStatusOk;
    CssDeclarationList* list =
        GlobalStyleServices->ParseDeclarationText(scratch, length, tree ? tree->BaseUrl() : nullptr, tree, status);
    // A list is stored even when the status reports a problem, so the result can own a value
    // although the call failed. A null list with kStatusOk leaves the attribute without a value.
    if (list) {
        out.value_type = kValueDeclarations;
        out.value = reinterpret_cast<std::intptr_t>(list);
        out.owned = true;
    }
    return status;
}

// On OL, START is the first number. On IMG it is a list of words parted by commas or spaces. Other
// elements store nothing.
int ParseStartAttribute(ParsedAttribute& out, int element_type, const TokenAttribute& token) {
    if (!token.value) return kStatusOk;
    if (element_type == kTagOl) {
        SetNumber(out, ParseDecimal(token.value, token.value_length));
    } else if (element_type == kTagImg) {
        bool mouseover = false, fileopen = false;
        // Each round moves i forward, over separators, over a word or over both, so the loop ends
        // even for text made only of commas.
        for (int i = 0; i < token.value_length;) {
            while (i < token.value_length && (IsMarkupSpace(token.value[i]) || token.value[i] == ',')) ++i;
            const int start = i;
            while (i < token.value_length && token.value[i] != ',' && !IsMarkupSpace(token.value[i])) ++i;
            const int keyword = LookupAttrKeyword(token.value + start, i - start);
            mouseover |= keyword == kKeywordMouseover;
            fileopen |= keyword == kKeywordFileopen;
        }
        // Both words give 2 in either order and mouseover alone gives 1. Fileopen alone gives 0,
        // the same as unknown words.
        SetNumber(out, mouseover && fileopen ? 2 : mouseover ? 1 : 0);
    }
    return kStatusOk;
}

int SetUrl(ParsedAttribute& out, UrlHandle* handle) {
    if (!handle) return kStatusOutOfMemory;
    out.value_type = kValueUrl;
    out.value = reinterpret_cast<std::intptr_t>(handle);
    out.owned = true;
    return kStatusOk;
}

// The base of DATA on OBJECT: its CODEBASE, from the token list or, for an
// attribute set later, from the element.
UrlHandle* ObjectCodebase(const MarkupElement& element, DocumentTree* tree, const TokenAttribute* token_list,
                          bool& owned) {
    // Tells the caller whether to delete the returned handle. One read from the element is only
    // borrowed, while one resolved from the token list is new.
    owned = false;
    if (!token_list)
        return reinterpret_cast<UrlHandle*>(element.GetAttr(kAttrCodebase, kValueUrl, 0, kNsHtml));
    // The list ends at a token with key 0. Searching it lets CODEBASE take effect whether it is
    // written before or after DATA; the first one with a name and a value wins.
    for (const TokenAttribute* token = token_list; token->key; ++token) {
        if (token->key != kAttrCodebase || !token->name_length || !token->value) continue;
        owned = true;
        return ResolveUrlAttribute(token->value, token->value_length, tree ? tree->BaseUrl() : nullptr, tree, false,
                                   false);
    }
    return nullptr;
}

int ParseUrlAttribute(ParsedAttribute& out, int key, const MarkupElement& element, DocumentTree* tree,
                      const TokenAttribute& token, const TokenAttribute* token_list) {
    const UrlHandle* base = tree ? tree->BaseUrl() : nullptr;
    // USEMAP is resolved against the document's own URL, so a different base URL does not redirect
    // a reference such as "#map" to another document.
    if (key == kAttrUsemap) base = tree ? tree->DocumentUrl() : nullptr;
    UrlHandle* codebase = nullptr;
    bool codebase_owned = false;
    if (key == kAttrData && element.Type() == kTagObject) {
        codebase = ObjectCodebase(element, tree, token_list, codebase_owned);
        if (codebase) base = codebase;
    }
    UrlHandle* handle = ResolveUrlAttribute(token.value, token.value_length, base, tree,
                                            key == kAttrSrc && element.Type() == kTagImg, key == kAttrHref);
    // This has to wait until the resolve call is done, because base may point to this very handle.
    // It comes before the null test so that the failure path releases it as well.
    if (codebase_owned) delete codebase;
    if (!handle) return kStatusOutOfMemory;
    // A LINK to the document itself keeps its HREF without a URL.
    const UrlHandle* own = tree ? tree->DocumentUrl() : nullptr;
    // Applies only when both URLs share the same record and neither has a fragment. The result
    // then has the URL type with value 0 and owns nothing, so readers of URL values must be ready
    // for 0.
    if (key == kAttrHref && element.Type() == kTagLink && own && !own->IsEmpty() &&
        handle->Record() == own->Record() && !handle->GetFragmentName() && !own->GetFragmentName()) {
        delete handle;
        out.value_type = kValueUrl;
        out.value = 0;
        out.owned = false;
        return kStatusOk;
    }
    return SetUrl(out, handle);
}

// ACTION and BACKGROUND: the absolute URL text when the document has a base.
int SetActionText(ParsedAttribute& out, DocumentTree* tree, const TokenAttribute& token) {
    const UrlHandle* base = tree ? tree->BaseUrl() : nullptr;
    // Without a base, or with an empty value, there is nothing to resolve and the text is kept as
    // written.
    if (!base || token.value_length == 0) return SetText(out, PlainCopy(token.value, token.value_length));
    UrlHandle* handle = ResolveUrlAttribute(token.value, token.value_length, base, tree, false, false);
    if (!handle) return kStatusOutOfMemory;
    // The text is obtained from the handle, so it is copied before the handle is deleted below. If
    // there is no text for the handle, the written value is stored instead.
    const char16_t* text = UrlValueText(reinterpret_cast<std::intptr_t>(handle));
    const int status = text ? SetText(out, PlainCopy(text, TerminatedLength(text)))
                            : SetText(out, PlainCopy(token.value, token.value_length));
    delete handle;
    return status;
}

int ParseTextRow(ParsedAttribute& out, int key, const MarkupElement& element, DocumentTree* tree,
                 const TokenAttribute& token, bool decode) {
    const int type = element.Type();
    const bool wml = element.GetNamespaceType() == kNamespaceWml;
    // VALUE is a number except on WML elements, the types listed here and unknown elements, where
    // it is kept as text.
    const bool value_as_number = key == kAttrValue && !wml && type != kTagParam && type != kTagInput &&
                                 type != kTagSelect && type != kTagOption && type != kTagButton &&
                                 type != kTagTextarea && type != kElementUnknown;
    // On FRAMESET, ROWS and COLS fail this test and stay text, as a frame layout such as "50%,*"
    // is not a single number.
    const bool rows_as_number = (key == kAttrRows || key == kAttrCols) && (type == kTagInput || type == kTagTextarea);
    if (value_as_number || rows_as_number) {
        SetNumber(out, ParseDecimal(token.value, token.value_length));
        return kStatusOk;
    }
    if ((key == kAttrName && type == kTagA) || key == kAttrId || key == kAttrFor) {
        // Only ID sets the flag. NAME on A and FOR share the same normalisation but do not mark
        // the result as an element's id.
        out.id = key == kAttrId;
        return SetText(out, NormalizeNameText(token.value, token.value_length, tree ? tree->Charset() : nullptr, decode));
    }
    if ((key == kAttrRows || key == kAttrCols) && type == kTagFrameset && token.value_length == 0) return kStatusOk;
    if (key == kAttrPluginspace && type == kTagEmbed) {
        auto* text = static_cast<char16_t*>(
            AllocateOrNull((static_cast<std::size_t>(token.value_length) + 1) * sizeof(char16_t)));
        if (!text) return kStatusOutOfMemory;
        const int length = CopyText(token.value, token.value_length, text, true, false);
        if (decode) DecodeCharacterReferences(text, length, ReferenceMode::kLenient, false, false);
        return SetText(out, text);
    }
    const bool param = type == kTagParam;
    // The value of a PARAM is decoded in strict mode, as MakeParameterList does for the values of
    // EMBED. CONTENT is left undecoded here even when decode is set.
    const ReferenceMode mode = param && key == kAttrValue ? ReferenceMode::kStrict : ReferenceMode::kLenient;
    char16_t* text = MakeAttributeText(token.value, token.value_length, false, mode, decode && key != kAttrContent);
    // The length is counted again up to the NUL because decoding can make the text shorter than
    // the token. The null test comes first, as a failed copy must reach SetText unread.
    if (text && param && (key == kAttrValue || key == kAttrName)) {
        int length = 0;
        while (text[length]) ++length;
        TrimAttributeText(text, length);
    }
    return SetText(out, text);
}

// Attributes of elements in the HTML namespace type (and unknown ones).
int ParseHtmlAttribute(MarkupElement& element, DocumentTree* tree, const TokenAttribute& token, ParsedAttribute& out,
                       bool decode, const TokenAttribute* token_list) {
    int key = out.key;
    const int type = element.Type();
    // On an unknown element, keys below 200 lose their special meaning and are stored by name,
    // except ID, CLASS and STYLE. The key in the result changes too, so it matches the name and
    // value block being stored.
    if (type == kElementUnknown && key < 200 && key != kAttrId && key != kAttrClass && key != kAttrStyle) {
        key = kAttrUnknownName;
        out.key = key;
    }
    const Row row = RowOfKey(key);
    const bool has_value = token.value != nullptr;
    // The attribute was written without a value. Switches turn on, some rows get a fixed default
    // such as -1 for COLOR or 255 for LOOP, and rows not listed here stay without a value.
    if (!has_value) {
        switch (row) {
        case Row::kBoolean: case Row::kBooleanUnlessFalse: SetBoolean(out, true); break;
        case Row::kNowrap:
            if (type != kTagTable) SetBoolean(out, true);
            break;
        case Row::kFrameBorder: SetBoolean(out, false); break;
        case Row::kColor: SetNumber(out, -1); break;
        case Row::kLoop: SetNumber(out, 255); break;
        case Row::kMedia: SetNumber(out, 0); break;
        case Row::kKeyword: SetNumber(out, 0); break;
        case Row::kLength: return ParseLength(out, key, type, token, tree && tree->IsStandardsMode());
        default: break;
        }
        return kStatusOk;
    }
    const char16_t* value = token.value;
    const int length = token.value_length;
    switch (row) {
    case Row::kNothing: return kStatusOk;
    case Row::kText: return ParseTextRow(out, key, element, tree, token, decode);
    case Row::kUrl: return ParseUrlAttribute(out, key, element, tree, token, token_list);
    // ALT is decoded whatever the decode flag says.
    case Row::kAlt: return SetText(out, MakeAttributeText(value, length, true, ReferenceMode::kLenient, true));
    case Row::kType: return ParseTypeAttribute(out, element, token, decode);
    case Row::kSize: return ParseSizeAttribute(out, type, token, tree);
    // An empty value leaves these colors unset, whereas COLOR below is handed to the color parser
    // even when empty.
    case Row::kOptionalColor:
        if (length > 0) SetNumber(out, ParseColor(value, length, false, true));
        return kStatusOk;
    case Row::kColor: SetNumber(out, ParseColor(value, length, false, true)); return kStatusOk;
    case Row::kLoop: SetNumber(out, ParseLoopCount(value, length)); return kStatusOk;
    case Row::kLength: return ParseLength(out, key, type, token, tree && tree->IsStandardsMode());
    case Row::kStyle: return ParseStyleAttribute(out, tree, token);
    case Row::kKeyword:
        // A WML table's ALIGN names its columns' alignments ("LCR"): it
        // stays the text it was written as.
        if (type == kTagTable && tree && tree->IsWml()) return SetText(out, PlainCopy(value, length));
        SetNumber(out, length == 0 ? 0 : AttrKeywordToValue(type, key, LookupAttrKeyword(value, length)));
        return kStatusOk;
    case Row::kTitle: {
        char16_t* text = MakeAttributeText(value, length, false, ReferenceMode::kLenient, decode);
        if (!text) return kStatusOutOfMemory;
        int text_length = 0;
        while (text[text_length]) ++text_length;
        TrimAttributeText(text, text_length);
        return SetText(out, text);
    }
    case Row::kMedia: SetNumber(out, ParseMediaList(value, length)); return kStatusOk;
    case Row::kStart: return ParseStartAttribute(out, type, token);
    case Row::kFrameKeyword: {
        const int keyword = LookupAttrKeyword(value, length);
        // An unknown word stores nothing, unlike the keyword row above, which stores a number in
        // every case.
        if (keyword) SetNumber(out, keyword);
        return kStatusOk;
    }
    case Row::kPlainCopy: return SetText(out, PlainCopy(value, length));
    case Row::kActionText: return SetActionText(out, tree, token);
    // NOWRAP is ignored on TABLE, with or without a value; on other elements its presence alone
    // turns it on.
    case Row::kNowrap:
        if (type != kTagTable) SetBoolean(out, true);
        return kStatusOk;
    // Presence is what counts, so even "false" turns these on. Only the next row, for HIDDEN and
    // MULTIPLE, looks for that word.
    case Row::kBoolean: SetBoolean(out, true); return kStatusOk;
    case Row::kBooleanUnlessFalse: SetBoolean(out, LookupAttrKeyword(value, length) != kKeywordFalse); return kStatusOk;
    case Row::kCoords: return ParseCoordinates(out, token);
    case Row::kEventHandler: {
        if (tree && tree->ScriptingForHandlers()) {
            // Only running out of memory stops the conversion. After another failure the source
            // text is still stored, just as it is when scripting is off for handlers.
            const int status = tree->Scripting()->RegisterEventHandler(&element, EventTypeOfKey(key), value, length);
            if (status == kStatusOutOfMemory) return status;
        }
        return SetText(out, PlainCopy(value, length));
    }
    case Row::kTabIndex: {
        const int index = ParseDecimal(value, length);
        SetNumber(out, index < 0 ? 0 : index > 32767 ? 32767 : index);
        return kStatusOk;
    }
    // Exactly "1" turns the border on. Other values, among them "yes" and "01", turn it off.
    case Row::kFrameBorder: SetBoolean(out, length == 1 && value[0] == '1'); return kStatusOk;
    case Row::kBgProperties:
        if (EqualsKeyword(value, length, "FIXED")) SetBoolean(out, true);
        return kStatusOk;
    case Row::kNumberText: SetNumber(out, ParseDecimal(value, length)); return kStatusOk;
    // References in the value are decoded unless the document is XML, regardless of the decode
    // flag; without a tree they are decoded.
    case Row::kUnknownName: return SetUnknownNameBlock(out, token, !(tree && tree->IsXml()));
    }
    return kStatusOk;
}

// Depends only on the attribute and not on its element. An attribute without a value stores
// nothing, so the switches here do not turn on by presence alone as the HTML ones do.
int ParseWmlAttribute(ParsedAttribute& out, const TokenAttribute& token, bool decode) {
    if (!token.value) return kStatusOk;
    const char16_t* value = token.value;
    const int length = token.value_length;
    switch (out.key) {
    case kWmlAttrMode: SetNumber(out, EqualsKeyword(value, length, "NOWRAP") ? 0 : 1); return kStatusOk;
    case kWmlAttrEmptyok: case kWmlAttrOrdered: case kWmlAttrOptional: case kWmlAttrNewcontext:
    case kWmlAttrSendreferer:
        // Everything but "false" and "0" counts as true, including an empty value.
        SetBoolean(out, !(EqualsKeyword(value, length, "FALSE") || EqualsKeyword(value, length, "0")));
        return kStatusOk;
    case kWmlAttrCacheControl: SetNumber(out, EqualsKeyword(value, length, "NO-CACHE") ? 0 : 1); return kStatusOk;
    case kWmlAttrUnknown:
        // A name the WML table does not know keeps its name.
        out.key = kAttrUnknownName;
        return SetUnknownNameBlock(out, token, decode);
    default:
        return SetText(out, MakeAttributeText(value, length, false, ReferenceMode::kLenient, decode));
    }
}

int ParseXmlNamespaceAttribute(ParsedAttribute& out, DocumentTree* tree, const TokenAttribute& token, bool decode) {
    if (!token.value) return kStatusOk;
    switch (out.key) {
    case kXmlAttrId: case kXmlAttrLang: case kXmlAttrBase:
        out.id = out.key == kXmlAttrId;
        return SetText(out, NormalizeNameText(token.value, token.value_length, tree ? tree->Charset() : nullptr, decode));
    case kXmlAttrSpace: SetBoolean(out, EqualsKeyword(token.value, token.value_length, "PRESERVE")); return kStatusOk;
    // Other names are stored by name with the value undecoded, but the key is left as it was,
    // unlike the WML case.
    default: return SetUnknownNameBlock(out, token, false);
    }
}

}  // namespace

// Gives the event number that is passed on when a handler is registered. The numbers have gaps (2
// to 6 and 18 are not used here), so they cannot be derived from the order of the keys.
int EventTypeOfKey(int key) {
    switch (key) {
    case kAttrOnresize: return 0;
    case kAttrOnscroll: return 1;
    case kAttrOnclick: return 7;
    case kAttrOnmousedown: return 8;
    case kAttrOnmouseup: return 9;
    case kAttrOnmouseover: return 10;
    case kAttrOnmousemove: return 11;
    case kAttrOnmouseout: return 12;
    case kAttrOnkeypress: return 13;
    case kAttrOnkeydown: return 14;
    case kAttrOnkeyup: return 15;
    case kAttrOnload: return 16;
    case kAttrOnunload: return 17;
    case kAttrOnerror: return 19;
    case kAttrOnselect: return 20;
    case kAttrOnchange: return 21;
    case kAttrOnsubmit: return 22;
    case kAttrOnreset: return 23;
    case kAttrOnfocus: return 24;
    case kAttrOnblur: return 25;
    case kAttrOndblclick: return 26;
    default: return kNoEvent;
    }
}

// The namespace of the attribute, not of the element, selects the parser. The element is
// dereferenced only for the HTML type, so it must not be null there. The token list matters only
// for DATA on OBJECT and may be null.
int ParseAttributeValue(MarkupElement* element, DocumentTree* tree, const TokenAttribute& token,
                        ParsedAttribute& out, bool decode, const TokenAttribute* token_list) {
    out = ParsedAttribute{};
    out.key = token.key;
    out.namespace_index = token.namespace_index;
    switch (EffectiveNamespaceType(token.namespace_index)) {
    case kNamespaceHtml: return ParseHtmlAttribute(*element, tree, token, out, decode, token_list);
    case kNamespaceWml: return ParseWmlAttribute(out, token, decode);
    case kNamespaceXml: return ParseXmlNamespaceAttribute(out, tree, token, decode);
    default:
        if (!token.value) return kStatusOk;
        return SetUnknownNameBlock(out, token, false);
    }
}

// For an attribute converted on its own. Passing no token list makes DATA on OBJECT take its
// CODEBASE from the element.
int ConvertTokenAttribute(MarkupElement* element, DocumentTree* tree, const TokenAttribute& token,
                          ParsedAttribute& out, bool decode) {
    return ParseAttributeValue(element, tree, token, out, decode, nullptr);
}

// Copies named tokens as text pairs, up to capacity. A null token list gives an empty list. Null
// is returned only after a failure, which has then been reported to the tree.
ParameterList* MakeParameterList(DocumentTree* tree, int element_type, int capacity, const TokenAttribute* tokens) {
    ParameterList* list = ParameterList::Create(capacity);
    if (!list) {
        ReportBuildFailure(tree);
        return nullptr;
    }
    int count = 0;
    for (const TokenAttribute* token = tokens; token && token->key && count < capacity; ++token) {
        // Skipped tokens do not use up a slot, so the entries stay contiguous from index 0.
        if (!token->name || token->name_length == 0) continue;
        char16_t* name = PlainCopy(token->name, token->name_length);
        char16_t* value = nullptr;
        bool failed = !name;
        if (token->value && !failed) {
            const char16_t* text = token->value;
            const int length = token->value_length;
            if (token->key == kAttrCode && element_type == kTagApplet) {
                // CODE on APPLET is brought to a class file name: "Foo.java" keeps 3 characters
                // and becomes "Foo.class", "Foo" also becomes "Foo.class", and "Foo.class" stays
                // as it is.
                const bool java = length > 4 && EqualsKeyword(text + length - 5, 5, ".JAVA");
                const bool has_class = length >= 6 && EqualsKeyword(text + length - 6, 6, ".CLASS");
                const int kept = java ? length - 5 : length;
                // The 7 extra characters hold ".class" and the NUL.
                value = static_cast<char16_t*>(AllocateOrNull((static_cast<std::size_t>(kept) + 7) * sizeof(char16_t)));
                if (value) {
                    std::memcpy(value, text, static_cast<std::size_t>(kept) * sizeof(char16_t));
                    int end = kept;
                    if (java || !has_class)
                        for (const char* suffix = ".class"; *suffix; ++suffix) value[end++] = *suffix;
                    value[end] = 0;
                }
            } else if (token->key == kAttrWidth || token->key == kAttrHeight) {
                value = static_cast<char16_t*>(AllocateOrNull(20 * sizeof(char16_t)));
                if (value) {
                    // WIDTH and HEIGHT are cut to 19 characters, leaving the last of the 20 for
                    // the NUL.
                    const int kept = length < 19 ? length : 19;
                    std::memcpy(value, text, static_cast<std::size_t>(kept) * sizeof(char16_t));
                    value[kept] = 0;
                }
            } else if (element_type == kTagEmbed) {
                value = MakeAttributeText(text, length, false, ReferenceMode::kStrict, !(tree && tree->IsXml()));
            } else {
                value = PlainCopy(text, length);
            }
            failed = !value;
        }
        // Both pointers are entered before the failure test, so the list already holds the name
        // when a failed value copy leads to its deletion. A token without a value is kept with a
        // null value, which is not a failure.
        list->names[count] = name;
        list->values[count] = value;
        ++count;
        if (failed) {
            delete list;
            ReportBuildFailure(tree);
            return nullptr;
        }
    }
    list->count = count;
    AddDocumentMemory(sizeof(ParameterList));
    return list;
}

}  // namespace velka
