#pragma once

namespace velka {

struct FunctionTemplate;
struct StringValue;

// Appends the source text of a script function to the output string and
// answers the string (appending may move it). Functions without kept
// source answer "function name() { [native code] }".
StringValue* AppendTemplateSource(const FunctionTemplate* function, StringValue* output);

}  // namespace velka
