/*
 * Takes the place of the global style services so that tests need no CSS parser. Declarations are
 * kept as reference-counted text behind the opaque CssDeclarationList pointer, and the text of
 * each parsed sheet is added to parsed. The constructor saves the former services and the
 * destructor puts them back, so nested objects must end in reverse order.
 */
#pragma once

#include <string>
#include <vector>

#include "doctree/document/style_sources.h"

#include "core/text/uni_string.h"
#include "doctree/services/style_services.h"

namespace velka {

// A style side for tests that keeps a STYLE attribute's declarations as
// the text it was given (white space trimmed) and writes down the texts of
// the style sheets it parses; installed for the lifetime of the object.
class TextStyleServices : public StyleServices {
public:
    static constexpr int kHandheldMediaBit = 0x1000;

    TextStyleServices() : previous_(GlobalStyleServices) { GlobalStyleServices = this; }
    ~TextStyleServices() override { GlobalStyleServices = previous_; }

    CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle*, DocumentTree*,
                                             int& status) override {
        status = 0;
        while (length > 0 && text[length - 1] == ' ') --length;
        // Only spaces at the end are cut: "color: red  " with length 12 is kept as 10 characters.
        // The new list starts with one reference, which belongs to the caller.
        return Wrap(new Declarations{std::u16string(text, length), 1});
    }
    CssDeclarationList* CopyDeclarationList(CssDeclarationList* list) override {
        // The copy has its own text and its own count of 1, so releasing one list leaves the other
        // alive.
        return Wrap(new Declarations{Unwrap(list)->text, 1});
    }
    void RetainDeclarationList(CssDeclarationList* list) override { ++Unwrap(list)->references; }
    void ReleaseDeclarationList(CssDeclarationList* list) override {
        // The last release frees the list, and the pointer must not be used after that.
        if (--Unwrap(list)->references <= 0) delete Unwrap(list);
    }
    int WriteDeclarationText(CssDeclarationList* list, UniString& out) override {
        return out.SetText(Unwrap(list)->text.c_str());
    }
    int FindFontNumber(const char16_t*, int) override { return -1; }
    // Only the handheld medium is known.
    int ParseMediaTypes(const char16_t* text, int length) override {
        // The word is searched for anywhere in the text, in lower case only: "screen, handheld"
        // gives 0x1000, "screen" gives 0.
        return std::u16string(text, length).find(u"handheld") != std::u16string::npos ? kHandheldMediaBit : 0;
    }
    int MediaTypesToText(int, UniString&) override { return -1; }
    const char* CssKeywordName(int) override { return nullptr; }
    AuthorSheet* CreateStyleSheet(MarkupElement* owner, const UrlHandle*, DocumentTree*, bool) override {
        return new AuthorSheet(owner);
    }
    int ParseStyleSheetData(AuthorSheet*, DocumentTree*, const char16_t* const* pieces, const int* lengths, int count,
                            int) override {
        std::u16string text;
        // Pieces are joined with nothing between them, so a rule cut across two pieces comes out
        // whole.
        for (int i = 0; i < count; ++i) text.append(pieces[i], lengths[i]);
        parsed.push_back(text);
        return 0;
    }

    std::vector<std::u16string> parsed;

private:
    struct Declarations {
        std::u16string text;
        int references;
    };
    // The pointer handed out is really a Declarations, so Unwrap may be given only lists that came
    // from this class.
    static CssDeclarationList* Wrap(Declarations* declarations) {
        return reinterpret_cast<CssDeclarationList*>(declarations);
    }
    static Declarations* Unwrap(CssDeclarationList* list) { return reinterpret_cast<Declarations*>(list); }

    StyleServices* previous_;
};

}  // namespace velka
