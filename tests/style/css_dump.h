#pragma once

#include <string>

namespace velka {

class CssDeclaration;
class CssDeclarationList;
class CssRule;
class CssStyleSheet;

// Text dumps of parsed style for the tests.
std::string DumpDeclaration(const CssDeclaration& declaration);
std::string DumpDeclarations(const CssDeclarationList* list);
std::string DumpRule(const CssRule& rule);
// Every rule of the sheet in commit order (by order number), one line each,
// then the page rules.
std::string DumpSheet(const CssStyleSheet& sheet);
std::string Narrow(const char16_t* text);
// prefix, text and suffix appended one by one (GCC 12 misreads "literal" +
// string as an overlapping copy in optimised builds).
std::string Joined(const char* prefix, const std::string& text, const char* suffix = "");

}  // namespace velka
