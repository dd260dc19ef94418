#pragma once

#include <string>

namespace velka::reftest {

// A short reason for a new entry of the expected-failure list, from what the
// test is about: its folder in the suite and what its markup uses
// (tables, floats, positioning, images, ...), else its folder's name.
std::string GuessFailureReason(const std::string& name, const std::string& markup);

}  // namespace velka::reftest
