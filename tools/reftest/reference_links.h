#pragma once

#include <string>
#include <vector>

namespace velka::reftest {

// What the markup of a reftest or a reference says of itself. Comments do
// not count: a link inside <!-- --> is no link.

// The href of every <link> whose rel holds the word "match", in the order
// they come. Several references are alternatives: the test passes when it
// looks like any of them.
std::vector<std::string> FindMatchReferences(const std::string& markup);

// Whether the page is meant to show nothing: its body holds neither text
// nor elements.
bool IsMeantToBeBlank(const std::string& markup);

}  // namespace velka::reftest
