#pragma once

#include <string>
#include <vector>

#include "doctree/tokenizer/html_tokenizer.h"

namespace velka {
class DocumentTree;
}

namespace velka {

// Text forms of tokens for table tests: T"text", <NAME attr="value" ...>,
// </NAME>, C"comment", PI"target"/"content", DT"doctype", CD"cdata",
// DECL"text", <?unknown ...> for names without a table entry, <wml:NAME> for
// WML elements (by the namespace in flags).
std::string DumpToken(int code, const char16_t* text, int length, const TokenAttribute* attributes, int flags = 0);

// Tokenizes a source in slices of the given size (0: whole), handing each
// slice the source so far as a driver would; the tokens as text forms.
std::vector<std::string> Tokenize(const std::u16string& source, int slice_size, DocumentTree* tree = nullptr);

std::string Narrow(const char16_t* text, int length);

}  // namespace velka
