/*
 * Routes script reads and writes of an element's style to its STYLE declaration list or, for
 * read-only objects, to freshly computed declarations. Reads go through GetDeclaration and are
 * paired with ReleaseDeclaration, since only the computed ones belong to the caller; shorthands
 * are assembled from their longhands. The setters end in SetPropertyText, which parses, merges
 * into the list and then calls NotifyStyleChange; empty text turns into a removal in SetProperty.
 * LiveTree is the gate before the element or its list is touched, and once the document has gone
 * reads give nothing and changes do nothing.
 */
#include "style/script/style_declaration.h"

#include <cctype>
#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/style_object_environment.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_value_writer.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/script/computed_style_export.h"
#include "style/script/style_shorthands.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The most longhands a shorthand has (BORDER's twelve).
constexpr int kMaxLonghands = 12;
// Property numbers with this bit name no CSS property.
constexpr int kNoCssPropertyBit = 0x8000;

// Counts code units without the terminator; null counts as 0, so callers may pass a missing text.
int TextLength(const char16_t* text) {
    int length = 0;
    while (text && text[length]) ++length;
    return length;
}

// The pseudo-element bit of a name such as "::before" or ":after"; 0 for
// none, and for a name that names no pseudo-element.
int PseudoElementOfName(const char16_t* name) {
    if (!name) return 0;
    while (*name == u':') ++name;
    // The colons are already skipped, so "::before", ":before" and "before" look up the same word.
    const int bits = LookupCssPseudo(name, TextLength(name));
    // The lookup may answer with a bit for something other than these four; it becomes 0, so the
    // style object then speaks for the element itself.
    switch (bits) {
    case kCssPseudoFirstLine:
    case kCssPseudoFirstLetter:
    case kCssPseudoAfter:
    case kCssPseudoBefore: return bits;
    default: return 0;
    }
}

// Properties whose setting restyles even when the STYLE declarations came
// out the same: their effect depends on more than the declaration (loaded
// images, generated content, counters).
bool AlwaysRestyles(int property) {
    // SetPropertyText asks this only when the merge changed nothing, to decide whether it may skip
    // the restyle.
    switch (property) {
    case kCssPropertyClip:
    case kCssPropertyPage:
    case kCssPropertyCursor:
    case kCssPropertyQuotes:
    case kCssPropertyContent:
    case kCssPropertyReplace:
    case kCssPropertyBackground:
    case kCssPropertyListStyle:
    case kCssPropertyCounterReset:
    case kCssPropertyBackgroundImage:
    case kCssPropertyListStyleImage:
    case kCssPropertyCounterIncrement: return true;
    default: return false;
    }
}

// The properties of BODY and HTML that the page's own colours, background
// and font follow.
bool IsPageBackgroundProperty(int property) {
    // RefreshPageStyle relies on this list: apart from colour and font size, each property here
    // makes it rebuild the element's box. A property added here gets that rebuild too.
    switch (property) {
    case kCssPropertyColor:
    case kCssPropertyFontSize:
    case kCssPropertyBackground:
    case kCssPropertyBackgroundColor:
    case kCssPropertyBackgroundImage:
    case kCssPropertyBackgroundRepeat:
    case kCssPropertyBackgroundPosition:
    case kCssPropertyBackgroundAttachment: return true;
    default: return false;
    }
}

// The suffix a number set in the unit of the present value takes.
const char16_t* LengthSuffix(int unit) {
    // Pixels, plain numbers and units that are no length share the default, so a suffix is always
    // appended.
    switch (unit) {
    case kCssUnitPercent: return u"%";
    case kCssUnitEm: return u"em";
    case kCssUnitEx: return u"ex";
    case kCssUnitCm: return u"cm";
    case kCssUnitMm: return u"mm";
    case kCssUnitIn: return u"in";
    case kCssUnitPt: return u"pt";
    case kCssUnitPc: return u"pc";
    default: return u"px";
    }
}

// Chooses the basis of a percentage: 50% of WIDTH is measured against the container's width, 50%
// of TOP against its height.
bool IsHorizontalProperty(int property) {
    return property == kCssPropertyLeft || property == kCssPropertyWidth || property == kCssPropertyRight;
}

}  // namespace

// The -1 passes safely through the methods taking a number: reads give no value, setters and
// removal answer kStatusFailed.
int StylePropertyOfName(const char16_t* name) {
    return name ? LookupCssProperty(name, TextLength(name)) : -1;
}

// The environment and element are kept as plain pointers and are not freed by this class. The
// pseudo-element name is resolved once, so its text need not outlive the call.
StyleDeclaration::StyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element, bool read_only,
                                   const char16_t* pseudo)
    : environment_(environment), element_(element), read_only_(read_only), pseudo_(PseudoElementOfName(pseudo)) {}

// The environment is asked whether the document lives before it is asked for the tree. The answer
// is not cached, because the document can go between two script calls.
DocumentTree* StyleDeclaration::LiveTree() const {
    if (!environment_ || !element_ || !environment_->IsDocumentAlive()) return nullptr;
    return environment_->GetDocumentTree();
}

// The attribute holds the list as an integer-sized pointer, and 0 reads as no list. It
// dereferences the element, so callers check LiveTree first.
CssDeclarationList* StyleDeclaration::StyleList() const {
    return reinterpret_cast<CssDeclarationList*>(
        element_->GetAttr(kAttrStyle, kValueDeclarations, 0, element_->NamespaceIndex()));
}

CssDeclarationList* StyleDeclaration::EnsureStyleList() {
    if (CssDeclarationList* list = StyleList()) return list;
    CssDeclarationList* list = nullptr;
    try {
        // A failure here arrives as a thrown int and is turned into null, the one failure answer
        // callers test for.
        list = CssDeclarationList::CreateOrThrow();
    } catch (int) {
        return nullptr;
    }
    // Once stored, the list stays with the attribute and the caller must not release it; if
    // storing fails, the reference made here is dropped.
    if (element_->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list), true,
                          element_->NamespaceIndex(), false) < 0) {
        list->Release();
        return nullptr;
    }
    return list;
}

CssDeclaration* StyleDeclaration::GetDeclaration(int property) {
    // Rejects -1, numbers carrying the no-property bit and numbers past the vocabulary before any
    // lookup uses them.
    if (property < 0 || (property & kNoCssPropertyBit) || property >= kCssPropertyCount) return nullptr;
    DocumentTree* tree = LiveTree();
    if (!tree) return nullptr;
    if (read_only_) return ExportComputedStyle(element_, property, pseudo_, tree);
    CssDeclarationList* list = StyleList();
    return list ? list->Find(property) : nullptr;
}

void StyleDeclaration::ReleaseDeclaration(CssDeclaration* declaration) {
    // Computed declarations are made for the caller; the STYLE list keeps
    // its own.
    if (read_only_) delete declaration;
}

int StyleDeclaration::GetPropertyValueByName(std::u16string& out, const char16_t* name) {
    return GetPropertyValue(out, StylePropertyOfName(name));
}

int StyleDeclaration::GetPropertyValue(std::u16string& out, int property) {
    if (property < 0 || !LiveTree()) return kStatusOk;
    // Shorthands branch off before GetDeclaration, which has no computed answer for them.
    if (GetShorthandLonghands(property).count) return GetShorthandValue(out, property);
    CssDeclaration* declaration = GetDeclaration(property);
    if (!declaration) return kStatusOk;
    int status = kStatusOk;
    try {
        // The exception is caught here rather than passed on, so that the declaration below is
        // released on failure too.
        WriteCssValue(out, *declaration, false);
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    ReleaseDeclaration(declaration);
    return status;
}

double StyleDeclaration::GetPropertyPixels(int property) {
    CssDeclaration* declaration = GetDeclaration(property);
    if (!declaration) return 0;
    // LiveTree cannot be null here, since GetDeclaration answered a declaration only with a living
    // tree.
    const int pixels = ResolveLengthToPixels(element_, *declaration, LiveTree(), IsHorizontalProperty(property));
    ReleaseDeclaration(declaration);
    return pixels;
}

double StyleDeclaration::GetPropertyNumber(int property) {
    CssDeclaration* declaration = GetDeclaration(property);
    if (!declaration) return 0;
    // The first stored number is returned as it is, with no conversion between units.
    const double number = declaration->GetValues(0);
    ReleaseDeclaration(declaration);
    return number;
}

int StyleDeclaration::GetLength() {
    CssDeclarationList* list = !read_only_ && LiveTree() ? StyleList() : nullptr;
    int count = 0;
    for (CssDeclaration* at = list ? list->First() : nullptr; at; at = CssDeclarationList::Next(at)) ++count;
    return count;
}

int StyleDeclaration::GetItem(std::u16string& out, int index) {
    // Computed style lists the STYLE declarations as well.
    CssDeclarationList* list = LiveTree() ? StyleList() : nullptr;
    CssDeclaration* at = list ? list->First() : nullptr;
    for (int i = 0; at && i < index; ++i) at = CssDeclarationList::Next(at);
    // A negative index skips the loop and leaves the first declaration in hand, so it is refused
    // here. An index past the end has already run to null: index 2 in a list of two steps twice
    // and finds nothing.
    if (!at || index < 0) return kStatusOk;
    try {
        // The cast to unsigned char matters because tolower is undefined for negative values.
        for (const char* name = CssPropertyName(at->Property()); *name; ++name)
            out.push_back(static_cast<char16_t>(std::tolower(static_cast<unsigned char>(*name))));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int StyleDeclaration::SetPropertyByName(const char16_t* name, const char16_t* text, int& code) {
    return SetProperty(StylePropertyOfName(name), text, code);
}

int StyleDeclaration::SetProperty(int property, const char16_t* text, int& code) {
    if (!text || !*text) return RemoveProperty(nullptr, property, code);
    return SetPropertyText(property, text, code);
}

int StyleDeclaration::SetPropertyPixels(int property, const char16_t* number, int& code) {
    return SetNumberText(property, number, u"px", code);
}

int StyleDeclaration::SetPropertyWithUnit(int property, const char16_t* number, int& code) {
    const char16_t* suffix = u"px";
    // With "2em" present, setting "3" gives "3em"; with a keyword present it gives "3px". The
    // suffix is a literal, so it stays valid after the declaration is released.
    if (CssDeclaration* present = GetDeclaration(property)) {
        if (present->GetKind() == CssDeclaration::kNumber) suffix = LengthSuffix(present->GetValueUnit(0));
        ReleaseDeclaration(present);
    }
    return SetNumberText(property, number, suffix, code);
}

int StyleDeclaration::SetNumberText(int property, const char16_t* number, const char16_t* suffix, int& code) {
    std::u16string text;
    try {
        // Number and suffix are joined as text and left to the parser to judge: "10" with "px"
        // becomes "10px", and a null number leaves the bare suffix.
        text = number ? number : u"";
        text += suffix;
    } catch (const std::bad_alloc&) {
        // A read-only object reports its refusal even when memory runs out, as SetPropertyText,
        // which normally sets the code, is not reached.
        code = read_only_ ? kStyleReadOnlyCode : 0;
        return read_only_ ? kStatusFailed : kStatusOutOfMemory;
    }
    return SetPropertyText(property, text.c_str(), code);
}

int StyleDeclaration::SetPropertyText(int property, const char16_t* text, int& code) {
    code = 0;
    if (read_only_) {
        code = kStyleReadOnlyCode;
        return kStatusFailed;
    }
    if (property < 0) return kStatusFailed;
    DocumentTree* tree = LiveTree();
    if (!tree) return kStatusOk;
    // The value is parsed before the STYLE list is touched, so that a
    // value that fails leaves the list as it was.
    int status = kStatusOk;
    // Without a base URL the document's own URL is handed to the parser instead.
    const UrlHandle* base = tree->BaseUrl() ? tree->BaseUrl() : tree->DocumentUrl();
    CssDeclarationList* parsed = ParseCssValueText(property, text, TextLength(text), base, tree, &status);
    // A null list with no negative status is taken as memory running out.
    if (!parsed) return status < 0 ? status : kStatusOutOfMemory;
    if (status < 0) {
        parsed->Release();
        return status;
    }
    CssDeclarationList* list = EnsureStyleList();
    if (!list) {
        parsed->Release();
        return kStatusOutOfMemory;
    }
    bool changed = list->Merge(parsed) != 0;
    parsed->Release();
    // Page properties count as changed even when the merge altered nothing, so setting the same
    // background on BODY again still restyles it. The page refresh comes before the element's own
    // restyle.
    if (IsPageBackgroundProperty(property) && (element_->IsHtmlType(kTagBody) || element_->IsHtmlType(kTagHtml))) {
        VELKA_RETURN_IF_FAILED(RefreshPageStyle(tree, property));
        changed = true;
    }
    if (!changed && !AlwaysRestyles(property)) return kStatusOk;
    status = NotifyStyleChange(property);
    return status < 0 ? status : kStatusOk;
}

int StyleDeclaration::RefreshPageStyle(DocumentTree* tree, int property) {
    // The document's base font size and text colour follow BODY's new
    // properties (for HTML, those of BODY below it).
    if (tree->UpdateBaseFontState(element_) == kStatusOutOfMemory) return kStatusOutOfMemory;
    // The canvas behind the page takes its background from HTML or BODY
    // when their boxes are made: the box is made again.
    if (property != kCssPropertyColor && property != kCssPropertyFontSize) {
        element_->MarkForRestyle(tree, 0);
        Repaint(tree);
    }
    return kStatusOk;
}

int StyleDeclaration::RemovePropertyByName(std::u16string* old_value, const char16_t* name, int& code) {
    return RemoveProperty(old_value, StylePropertyOfName(name), code);
}

int StyleDeclaration::RemoveProperty(std::u16string* old_value, int property, int& code) {
    code = 0;
    if (read_only_) {
        code = kStyleReadOnlyCode;
        return kStatusFailed;
    }
    if (property < 0) return kStatusFailed;
    if (!LiveTree()) return kStatusOk;
    // A shorthand is removed by one recursive call per longhand, each restyling for itself; BORDER
    // makes twelve. A failure stops the loop with the earlier longhands already gone.
    const ShorthandLonghands shorthand = GetShorthandLonghands(property);
    if (shorthand.count) {
        // The shorthand's old value is the one its longhands write.
        if (old_value) VELKA_RETURN_IF_FAILED(GetShorthandValue(*old_value, property));
        for (int i = 0; i < shorthand.count; ++i)
            VELKA_RETURN_IF_FAILED(RemoveProperty(nullptr, shorthand.properties[i], code));
        return kStatusOk;
    }
    CssDeclarationList* list = StyleList();
    const CssDeclaration* present = list ? list->Find(property) : nullptr;
    if (!present) return kStatusOk;
    // The old value is written before the declaration leaves the list, so
    // that a write that fails leaves the list as it was.
    if (old_value) {
        try {
            WriteCssValue(*old_value, *present, false);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    // Take hands the declaration over, so it must be deleted here whatever the restyle answers;
    // the status is held until that is done.
    CssDeclaration* taken = list->Take(property);
    const int status = NotifyStyleChange(property);
    delete taken;
    return status < 0 ? status : kStatusOk;
}

int StyleDeclaration::GetShorthandValue(std::u16string& out, int shorthand) {
    const ShorthandLonghands longhands = GetShorthandLonghands(shorthand);
    if (!longhands.count || !LiveTree() || (!read_only_ && !StyleList())) return kStatusOk;
    // Slots start null, and a longhand without a value stays null for the writer to see. No
    // shorthand may have more longhands than kMaxLonghands, or this array overflows.
    CssDeclaration* declarations[kMaxLonghands] = {};
    for (int i = 0; i < longhands.count; ++i) declarations[i] = GetDeclaration(longhands.properties[i]);
    int status = kStatusOk;
    try {
        WriteShorthandValue(out, longhands, declarations);
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    // Runs after a failed write too; null slots are harmless, since deleting null does nothing.
    for (int i = 0; i < longhands.count; ++i) ReleaseDeclaration(declarations[i]);
    return status;
}

}  // namespace velka
