#pragma once

namespace velka {

// A keyword table: row 0 holds the value answered when nothing matches;
// rows 1 to count - 1 hold the keywords, sorted by name without regard to
// ASCII case for the binary searches.
struct KeywordRow {
    const char* name;
    int value;
};

// -1 for a null table or a count of 0; row 0's value for a null name or a
// count of 1; otherwise the value of the row whose name equals the name
// without regard to ASCII case, else row 0's value.
int LookupKeyword(const char* name, const KeywordRow* table, int count);
// The same for a name of n bytes (not necessarily terminated).
int LookupKeywordN(const char* name, int n, const KeywordRow* table, int count);
// The value of the first row from row 1, in table order, whose name begins
// the text (ASCII case ignored); else row 0's value.
int LookupKeywordPrefix(const char* text, const KeywordRow* table, int count);

}  // namespace velka
