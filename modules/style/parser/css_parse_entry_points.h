#pragma once

namespace velka {

class CssDeclarationList;
class CssStyleSheet;
class DocumentTree;
class UrlHandle;

// Parses the text of a style sheet, given as its pieces in order, into the
// sheet, which takes the document, the user flag and the media bits first.
// 0; -2 when there is no piece or memory runs out; -4097 when the parse
// failed as a whole (the rules parsed before stay in the sheet).
[[nodiscard]] int ParseStyleSheetData(CssStyleSheet* sheet, DocumentTree* document, const char16_t* const* pieces,
                                      const int* lengths, int count, bool user, int media_bits);

// Parses a STYLE attribute. Answers its declaration list, with one use for
// the caller, or null when memory runs out; the status is 0, -2, or -4097
// for a text that did not parse to its end (the list keeps what did).
CssDeclarationList* ParseDeclarationText(const char16_t* text, int length, const UrlHandle* base_url,
                                         DocumentTree* document, int* status);

// Parses one value of a property, as scripts set it; answers as
// ParseDeclarationText. A value parse for a document accepts what quirks
// mode accepts.
CssDeclarationList* ParseCssValueText(int property, const char16_t* text, int length, const UrlHandle* base_url,
                                      DocumentTree* document, int* status);

}  // namespace velka
