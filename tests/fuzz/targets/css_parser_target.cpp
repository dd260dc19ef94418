// The CSS grammar as pages reach it: a style sheet in pieces of
// fuzz-chosen sizes (author or user sheet, any media), a STYLE attribute,
// and one value of a fuzz-chosen property as a script sets it, with and
// without a document (quirks mode).

#include <cstddef>
#include <cstdint>

#include "css_pieces.h"
#include "doctree/document/document_tree.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_property_list.h"

using namespace velka;

namespace {

void Release(CssDeclarationList* list) {
    if (list) list->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> piece_choices = input.TakeChoices(4);
    const bool user = input.TakeFlag();
    const int media_bits = static_cast<int>(input.TakeChoice(255));
    const int property = static_cast<int>(input.TakeChoice(kCssPropertyCount - 1));
    const bool with_document = input.TakeFlag();
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    DocumentTree document;
    DocumentTree* page = with_document ? &document : nullptr;

    const fuzz::CssPieces pieces(text, fuzz::PieceSizes(piece_choices, text.size(), 64));
    if (pieces.Count() > 0) {
        CssStyleSheet sheet(nullptr);
        (void)ParseStyleSheetData(&sheet, page, pieces.Starts(), pieces.Lengths(), pieces.Count(), user, media_bits);
    }

    int status = 0;
    const fuzz::CssPieces whole(text, {text.size()});
    const char16_t* start = whole.Count() ? whole.Starts()[0] : u"";
    const int length = static_cast<int>(text.size());
    Release(ParseDeclarationText(start, length, nullptr, page, &status));
    Release(ParseCssValueText(property, start, length, nullptr, page, &status));
    return 0;
}
