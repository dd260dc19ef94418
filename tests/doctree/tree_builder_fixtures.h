#pragma once

#include <string>
#include <vector>

namespace velka {

// A source for the HTML tree builder and the dump of the tree it builds
// (see DumpTree).
struct TreeCase {
    const char* name;
    std::u16string source;
    std::string tree;
};

const std::vector<TreeCase>& ImpliedAndClosedElementsCases();
const std::vector<TreeCase>& AnchorsCases();
const std::vector<TreeCase>& MisnestedFormattingCases();
const std::vector<TreeCase>& TablesCases();
const std::vector<TreeCase>& FormsAndSelectsCases();
const std::vector<TreeCase>& FramesAndRawTextCases();

// Every case above.
std::vector<TreeCase> AllTreeCases();

}  // namespace velka
