/*
 * Wraps CSS text in a source object, runs a parser made on the stack over it, and turns a thrown
 * status into a returned one. A sheet parse fills the sheet it is given, while the other two pass
 * no sheet, choose their grammar through a start token and hand back the parser's declaration
 * list.
 */
#include "style/parser/css_parse_entry_points.h"

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parser.h"
#include "style/sheets/css_style_sheet.h"

namespace velka {

namespace {

// Quirks mode: a document that is not in standards mode.
bool IsQuirksDocument(const DocumentTree* document) { return document && !document->IsStandardsMode(); }

// Runs the parser and catches the status it throws.
int RunParser(CssParser& parser) {
    // Parse turns its own syntax errors into a status, so an int is what has to be caught here.
    try {
        return parser.Parse();
    } catch (int status) {
        return status;
    }
}

// A declaration-list or value parse: the list the parser filled, with one
// use for the caller.
CssDeclarationList* ParseDeclarations(CssParser& parser, int start_token, int* status) {
    // This must come before the run, because the first token Parse asks for is the pending one.
    parser.SetStartToken(start_token);
    int result = RunParser(parser);
    CssDeclarationList* list = parser.CurrentDeclarations();
    // A text that failed to parse still gives its list; null is kept for lack of memory.
    if (result == kStatusOutOfMemory || !list) {
        *status = kStatusOutOfMemory;
        return nullptr;
    }
    *status = result;
    // The parser releases its own use when the caller returns, so without this one the list could
    // go with it.
    list->AddUse();
    return list;
}

}  // namespace

int ParseStyleSheetData(CssStyleSheet* sheet, DocumentTree* document, const char16_t* const* pieces,
                        const int* lengths, int count, bool user, int media_bits) {
    // The sheet is set up before the parser is made, because the constructor reads the media bits
    // and the rules made later read the user flag.
    sheet->SetDocument(document);
    sheet->SetUser(user);
    sheet->SetMediaBits(media_bits);
    if (count <= 0) return kStatusOutOfMemory;
    CssSourceText source;
    for (int i = 0; i < count; ++i) VELKA_RETURN_IF_FAILED(source.AddSegment(pieces[i], lengths[i]));
    CssParser::Mode mode;
    mode.xml = sheet->IsCaseSensitive();
    mode.quirks = IsQuirksDocument(document);
    CssParser parser(sheet, &source, sheet->Url(), document, mode);
    return RunParser(parser);
}

CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle* base_url,
                                         DocumentTree* document, int* status) {
    CssSourceText source;
    source.SetText(text, length);
    CssParser::Mode mode;
    mode.quirks = IsQuirksDocument(document);
    CssParser parser(nullptr, &source, base_url, document, mode);
    return ParseDeclarations(parser, kCssTokenDeclarationsStart, status);
}

CssDeclarationList* ParseCssValueText(int property, const char16_t* text, int length, const UrlHandle* base_url,
                                      DocumentTree* document, int* status) {
    CssSourceText source;
    source.SetText(text, length);
    CssParser::Mode mode;
    // The document's own mode does not matter here, unlike in ParseDeclarationText.
    mode.quirks = document != nullptr;
    CssParser parser(nullptr, &source, base_url, document, mode);
    // Without this the property would still be -1 when the parsed terms are handed over.
    parser.SetValueProperty(property);
    return ParseDeclarations(parser, kCssTokenValueStart, status);
}

}  // namespace velka
