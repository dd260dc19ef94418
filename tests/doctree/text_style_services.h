#pragma once

#include <string>

#include "core/text/uni_string.h"
#include "doctree/services/style_services.h"

namespace velka {

// A style side for tests that keeps a STYLE attribute's declarations as
// the text it was given (white space trimmed); installed for the lifetime
// of the object.
class TextStyleServices : public StyleServices {
public:
    TextStyleServices() : previous_(g_style_services) { g_style_services = this; }
    ~TextStyleServices() override { g_style_services = previous_; }

    CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle*, DocumentTree*,
                                             int& status) override {
        status = 0;
        while (length > 0 && text[length - 1] == ' ') --length;
        return Wrap(new Declarations{std::u16string(text, length), 1});
    }
    CssDeclarationList* CopyDeclarationList(CssDeclarationList* list) override {
        return Wrap(new Declarations{Unwrap(list)->text, 1});
    }
    void RetainDeclarationList(CssDeclarationList* list) override { ++Unwrap(list)->references; }
    void ReleaseDeclarationList(CssDeclarationList* list) override {
        if (--Unwrap(list)->references <= 0) delete Unwrap(list);
    }
    int WriteDeclarationText(CssDeclarationList* list, UniString& out) override {
        return out.SetText(Unwrap(list)->text.c_str());
    }
    int FindFontNumber(const char16_t*, int) override { return -1; }
    int ParseMediaTypes(const char16_t*, int) override { return 0; }
    int MediaTypesToText(int, UniString&) override { return -1; }
    const char* CssKeywordName(int) override { return nullptr; }

private:
    struct Declarations {
        std::u16string text;
        int references;
    };
    static CssDeclarationList* Wrap(Declarations* declarations) {
        return reinterpret_cast<CssDeclarationList*>(declarations);
    }
    static Declarations* Unwrap(CssDeclarationList* list) { return reinterpret_cast<Declarations*>(list); }

    StyleServices* previous_;
};

}  // namespace velka
