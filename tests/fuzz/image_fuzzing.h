#pragma once

#include <cstddef>
#include <cstdint>

namespace velka::fuzz {

// Feeds a fuzz input as an image resource of that content type (named by
// the resource when the input's flag says so) through the image manager,
// made once for the run; aborts when an answer breaks a rule.
int FuzzImageData(const std::uint8_t* data, std::size_t size, int content_type);

}  // namespace velka::fuzz
