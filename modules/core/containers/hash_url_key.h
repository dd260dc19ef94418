#pragma once

#include <cstdint>

namespace velka {

// The bucket of an 8-bit URL key among bucket_count buckets. A percent
// escape counts as the byte it stands for, so "%41" and "A" fall into the
// same bucket, as CompareUrlKeys would find them equal.
std::uint32_t HashUrlKey(const char* key, std::uint32_t bucket_count);

}  // namespace velka
