#include "core/containers/hash_url_key.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(HashUrlKey, BucketsOfKnownKeys) {
    struct Case {
        const char* key;
        std::uint32_t buckets;
        std::uint32_t bucket;
    };
    const Case cases[] = {
        {"", 2729, 0},
        {nullptr, 2729, 0},
        {"AB", 100000, 0x4142},
        {"AB", 2729, 0x4142 % 2729},
        {"ABCDE", 0x7fffffff, 0x41424344 ^ 0x45},
        {"\x80", 1000, 128},              // sign-extended, then its magnitude
        {"\x80\x00\x00\x00", 1000, 128},  // stops at the terminator like any text
        {"%41B", 100000, 0x4142},
        {"%4", 100000, ('%' << 8) | '4'},  // an escape needs two characters
        {"%G1", 100000, 0x01},             // a non-digit first counts as 0
        {"%4G", 100000, 0x40},             // a non-digit second counts as nothing
    };
    for (const Case& c : cases) EXPECT_EQ(HashUrlKey(c.key, c.buckets), c.bucket) << (c.key ? c.key : "(null)");
    // The magnitude of the most negative accumulator is 2^31.
    EXPECT_EQ(HashUrlKey("\x80\x01\x01\x01\x01\x01\x01", 0xffffffffu), 0x80000000u % 0xffffffffu);
}

TEST(HashUrlKey, AnEscapeFallsIntoTheBucketOfItsLetter) {
    EXPECT_EQ(HashUrlKey("http://host/%41bc", 2729), HashUrlKey("http://host/Abc", 2729));
    EXPECT_EQ(HashUrlKey("http://host/x%7e", 2729), HashUrlKey("http://host/x~", 2729));
}

}  // namespace
}  // namespace velka
