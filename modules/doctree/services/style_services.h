#pragma once

namespace velka {

class AuthorSheet;
class CssDeclarationList;
class DocumentTree;
class MarkupElement;
class StyleDeclaration;
class StyleObjectEnvironment;
class UniString;
class UrlHandle;

// What the document tree asks of the style side, which lies above it: the
// style side registers its implementation at start-up. Without one, the
// calls answer as a missing style side honestly would: STYLE attributes are
// not parsed, no font name is known, media lists match nothing and keyword
// codes have no names.
class StyleServices {
public:
    virtual ~StyleServices() = default;

    // A declaration list (reference count 0) parsed from a STYLE value
    // against a base URL; null with a status when it fails.
    virtual CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle* base,
                                                     DocumentTree* tree, int& status) = 0;
    // A copy with its own reference, null when out of memory.
    virtual CssDeclarationList* CopyDeclarationList(CssDeclarationList* list) = 0;
    // One reference more, or one less (the list is deleted at zero).
    virtual void RetainDeclarationList(CssDeclarationList* list) = 0;
    virtual void ReleaseDeclarationList(CssDeclarationList* list) = 0;
    // The declarations as "name: value" separated by "; "; 0 or -2.
    [[nodiscard]] virtual int WriteDeclarationText(CssDeclarationList* list, UniString& out) = 0;
    // The number of a usable font of that name, -1 when none.
    virtual int FindFontNumber(const char16_t* name, int length) = 0;
    // The media bits of a list of media types, and their names.
    virtual int ParseMediaTypes(const char16_t* text, int length) = 0;
    [[nodiscard]] virtual int MediaTypesToText(int bits, UniString& out) = 0;
    // The name of a CSS keyword code, null when it has none.
    virtual const char* CssKeywordName(int code) = 0;
    // A new author sheet of a STYLE or LINK element, its URL the base of
    // the sheet's URLs (marked changed when asked); null when out of
    // memory.
    virtual AuthorSheet* CreateStyleSheet(MarkupElement* owner, const UrlHandle* url, DocumentTree* tree,
                                          bool changed) = 0;
    // Parses a style sheet's text, given in pieces, into the sheet for the
    // media bits: 0; -2 when out of memory; -4097 when the text did not
    // parse as a whole (the rules read before stay).
    [[nodiscard]] virtual int ParseStyleSheetData(AuthorSheet* sheet, DocumentTree* tree, const char16_t* const* pieces,
                                                  const int* lengths, int count, int media_bits) = 0;
    // Whether a rule of the sheet may apply to the element for the media
    // bits (ID and class names compared exactly when asked): its selectors
    // are tested, their pseudo-class conditions counted as met. A style
    // side that cannot match says yes, so that nothing is left unstyled.
    virtual bool SheetMayMatch(AuthorSheet* /*sheet*/, DocumentTree* /*tree*/, MarkupElement* /*element*/,
                               int /*media_bits*/, bool /*exact_names*/) {
        return true;
    }
    // A script's view of an element's style in the document of the
    // environment: its STYLE attribute, or, read only, its computed style
    // (of the named pseudo-element, null for the element itself). 0 with
    // the object (the caller owns it), -2, or -1 while the style side makes
    // no such objects.
    [[nodiscard]] virtual int CreateStyleDeclaration(StyleObjectEnvironment* /*environment*/,
                                                     MarkupElement* /*element*/, bool /*read_only*/,
                                                     const char16_t* /*pseudo*/, StyleDeclaration*& out) {
        out = nullptr;
        return -1;
    }
};

// The style side's implementation, null until it registers one.
extern StyleServices* GlobalStyleServices;

}  // namespace velka
