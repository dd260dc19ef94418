#pragma once

#include <string>

#include "style/parser/css_parser.h"

namespace velka {

class CssStyleSheet;

// Parses a whole sheet in the given mode into the sheet; answers the status
// the parser threw, or 0.
int ParseSheetText(CssStyleSheet& sheet, const std::u16string& text, CssParser::Mode mode = {});
// The dump of the sheet parsed from the text, with a line "failed N" at the
// end when the parse failed.
std::string SheetDump(const std::u16string& text, CssParser::Mode mode = {});
// The dump of the declarations of a STYLE attribute, or of one value of a
// property (property >= 0), parsed in the given mode.
std::string DeclarationsDump(const std::u16string& text, CssParser::Mode mode = {}, int property = -1);

}  // namespace velka
