/*
 * Implements the StyleServices interface by forwarding to the CSS parser, the declaration lists,
 * the style table and the selector matcher. The single instance is reached through
 * GlobalStyleServices; registering it remembers the pointer that was there, and unregistering
 * restores that pointer. Much of the work is translating between conventions, turning null
 * results, negative returns and a thrown int into status codes or null. Besides the saved pointer,
 * the one thing kept between calls is a small buffer for keyword names.
 */
#include "style/services/css_style_services.h"

#include <algorithm>
#include <new>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/style_services.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_value_writer.h"
#include "style/fonts/style_table.h"
#include "style/matching/class_cache.h"
#include "style/matching/selector_matching.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/script/style_declaration.h"
#include "style/sheets/css_media_types.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The longest font name looked up; longer names name no font.
constexpr int kMaxFontName = 1023;
// Keyword names are short ASCII words.
constexpr int kMaxKeywordName = 63;

class CssStyleServices final : public StyleServices {
public:
    CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle* base,
                                             DocumentTree* tree, int& status) override {
        int parsed = kStatusOk;
        CssDeclarationList* list = velka::ParseDeclarationText(text, length, base, tree, &parsed);
        // What did not parse is dropped, as a browser drops bad CSS: only
        // running out of memory is a failure.
        status = list ? kStatusOk : kStatusOutOfMemory;
        return list;
    }

    CssDeclarationList* CopyDeclarationList(CssDeclarationList* list) override {
        try {
            // Failure arrives as a thrown int and leaves as null; exceptions of other types are
            // not caught here.
            return list->CopyOrThrow();
        } catch (int) {
            return nullptr;
        }
    }

    void RetainDeclarationList(CssDeclarationList* list) override { list->AddUse(); }
    void ReleaseDeclarationList(CssDeclarationList* list) override { list->Release(); }

    int WriteDeclarationText(CssDeclarationList* list, UniString& out) override {
        // The text is built in a local string first, so out is not touched when writing the list
        // fails.
        std::u16string text;
        VELKA_RETURN_IF_FAILED(WriteCssDeclarationList(list, text));
        return out.SetText(text.c_str()) < 0 ? kStatusOutOfMemory : kStatusOk;
    }

    int FindFontNumber(const char16_t* name, int length) override {
        if (!GlobalStyleTable || !name || length < 0 || length > kMaxFontName) return -1;
        // The name comes with a length and need not be terminated, while the style table is given
        // only a pointer, so a terminated copy is made. The length check above keeps this in
        // bounds: at 1023 units the terminator takes the last slot.
        char16_t copy[kMaxFontName + 1];
        std::copy_n(name, length, copy);
        copy[length] = 0;
        return GlobalStyleTable->FindFontNumber(copy);
    }

    int ParseMediaTypes(const char16_t* text, int length) override {
        return velka::ParseMediaTypes(text, length, false);
    }

    int MediaTypesToText(int bits, UniString& out) override {
        // The text sits in a scratch buffer that is soon reused, so it is copied into out at once.
        // It is null while there is no memory manager.
        const char16_t* text = velka::MediaTypesToText(bits);
        if (!text) return kStatusFailed;
        return out.SetText(text) < 0 ? kStatusOutOfMemory : kStatusOk;
    }

    // The result points into keyword_, so it holds only until the next successful lookup on this
    // object; a caller needing two names must copy the first. Each unit is narrowed to a char,
    // which keeps ASCII intact, and a name is cut after 63 characters.
    const char* CssKeywordName(int code) override {
        const char16_t* name = velka::CssKeywordName(code);
        if (!name) return nullptr;
        int i = 0;
        for (; name[i] && i < kMaxKeywordName; ++i) keyword_[i] = static_cast<char>(name[i]);
        keyword_[i] = 0;
        return keyword_;
    }

    AuthorSheet* CreateStyleSheet(MarkupElement* owner, const UrlHandle* url, DocumentTree*, bool changed) override {
        auto* sheet = new (std::nothrow) CssStyleSheet(owner);
        // From here the caller gets either a fully set up sheet or null: when a later step fails,
        // the sheet is deleted before returning.
        if (!sheet) return nullptr;
        // Sheets of XML documents compare names exactly.
        if (sheet->SetUrl(url) < 0 || (changed && sheet->SetCaseSensitive() < 0)) {
            delete sheet;
            return nullptr;
        }
        return sheet;
    }

    int ParseStyleSheetData(AuthorSheet* sheet, DocumentTree* tree, const char16_t* const* pieces,
                            const int* lengths, int count, int media_bits) override {
        // The downcast relies on the sheet having come from CreateStyleSheet, which makes
        // CssStyleSheet objects; SheetMayMatch relies on the same.
        return velka::ParseStyleSheetData(static_cast<CssStyleSheet*>(sheet), tree, pieces, lengths, count, false,
                                          media_bits);
    }

    bool SheetMayMatch(AuthorSheet* sheet, DocumentTree* tree, MarkupElement* element, int media_bits,
                       bool exact_names) override {
        ClassCache cache;
        int pseudo_bits = 0;
        // Without a matched list the answer is only whether a rule matched.
        return MatchSelectorRules(*static_cast<CssStyleSheet*>(sheet), tree, element, cache, nullptr, media_bits,
                                  exact_names, kMatchCandidates, pseudo_bits) == kRuleMatched;
    }

    int CreateStyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element, bool read_only,
                               const char16_t* pseudo, StyleDeclaration*& out) override {
        out = new (std::nothrow) StyleDeclaration(environment, element, read_only, pseudo);
        return out ? kStatusOk : kStatusOutOfMemory;
    }

private:
    char keyword_[kMaxKeywordName + 1] = {};
};

CssStyleServices GlobalCssStyleServices;
StyleServices* GlobalPreviousServices = nullptr;

}  // namespace

void RegisterStyleServices() {
    // Registering twice would otherwise save this object as its own predecessor, and unregistering
    // would then leave it installed.
    if (GlobalStyleServices == &GlobalCssStyleServices) return;
    GlobalPreviousServices = GlobalStyleServices;
    GlobalStyleServices = &GlobalCssStyleServices;
}

void UnregisterStyleServices() {
    // If other services have been installed since, they are left in place.
    if (GlobalStyleServices != &GlobalCssStyleServices) return;
    GlobalStyleServices = GlobalPreviousServices;
    GlobalPreviousServices = nullptr;
}

}  // namespace velka
