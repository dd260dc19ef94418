/*
 * Runs the parser on a string and turns its outcome, results and status alike, into text that
 * tests can compare. The parser reports some failures by throwing an int, which is caught here and
 * handled like a returned status.
 */
#include "css_parse_support.h"

#include "css_dump.h"
#include "style/declarations/css_declaration_list.h"
#include "style/sheets/css_style_sheet.h"

namespace velka {

int ParseSheetText(CssStyleSheet& sheet, const std::u16string& text, CssParser::Mode mode) {
    CssSourceText source;
    source.SetText(text.data(), static_cast<int>(text.size()));
    CssParser parser(&sheet, &source, nullptr, nullptr, mode);
    try {
        return parser.Parse();
    } catch (int status) {
        return status;
    }
}

std::string SheetDump(const std::u16string& text, CssParser::Mode mode) {
    CssStyleSheet sheet(nullptr);
    int status = ParseSheetText(sheet, text, mode);
    // The dump is made even after a failure, since rules committed before it stay in the sheet.
    std::string out = DumpSheet(sheet);
    if (status) out += "failed " + std::to_string(status) + "\n";
    return out;
}

std::string DeclarationsDump(const std::u16string& text, CssParser::Mode mode, int property) {
    CssSourceText source;
    source.SetText(text.data(), static_cast<int>(text.size()));
    CssParser parser(nullptr, &source, nullptr, nullptr, mode);
    // The start token chooses the grammar and must be set before Parse; a negative property
    // selects a declaration list.
    parser.SetStartToken(property >= 0 ? kCssTokenValueStart : kCssTokenDeclarationsStart);
    parser.SetValueProperty(property);
    int status = 0;
    try {
        status = parser.Parse();
    } catch (int thrown) {
        status = thrown;
    }
    // The list is read through the parser, which must therefore still exist.
    std::string out = DumpDeclarations(parser.CurrentDeclarations());
    if (status) out += " failed " + std::to_string(status);
    return out;
}

}  // namespace velka
