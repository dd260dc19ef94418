/*
 * Checks the comparison of URL keys and the table that files linked elements under such keys. The
 * elements belong to the tests, on the stack or in a vector of owners, and the table only links
 * them. Init comes before elements are added or looked up, and iteration runs through First and
 * then Next until null.
 */
#include "core/containers/keyed_link_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/containers/compare_url_keys.h"
#include "core/containers/hash_url_key.h"

namespace velka {
namespace {

class KeyedElement final : public ListLink {
public:
    explicit KeyedElement(const char* key) : key_(key ? key : ""), has_key_(key != nullptr) {}
    // Leaves its list before the memory goes, so that no neighbour keeps a pointer to a dead
    // element.
    ~KeyedElement() override { Unlink(); }
    // Null stands for an element without a key, which differs from one whose key is empty.
    const char* GetKey() const override { return has_key_ ? key_.c_str() : nullptr; }

private:
    std::string key_;
    bool has_key_;
};

TEST(CompareUrlKeys, UnreservedEscapesCountAsTheirBytes) {
    struct Case {
        const char* first;
        const char* second;
        int answer;
    };
    // Answers are exactly -1, 0 or 1. In "%2F" against "/", the percent sign is 0x25 and the slash
    // 0x2F, hence -1.
    const Case cases[] = {
        {"http://a/%41", "http://a/A", 0},
        {"%7e%20", "~ ", 0},
        {"%2F", "/", -1},    // reserved: "%" against "/"
        {"%2f", "%2F", 1},   // reserved escapes compare as written
        {"a%", "a%4", -1},   // a lone "%" at the end
        {"a%4", "ab", 1},    // a "%" and one digit at the end
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"\xe9", "a", 1},    // bytes compare unsigned
        {"%E9", "\xe9", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareUrlKeys(c.first, c.second), c.answer) << c.first << " / " << c.second;
}

TEST(KeyedLinkTable, FindsElementsByKeyAcrossEscapes) {
    KeyedLinkTable table(97);
    ASSERT_EQ(table.Init(), 0);
    // The keyless element and the null pointer passed to Add are ignored, so the count stays at 2.
    KeyedElement home("http://host/Abc"), other("http://host/x"), keyless(nullptr);
    table.Add(&home);
    table.Add(&other);
    table.Add(&keyless);
    table.Add(nullptr);
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.Find("http://host/%41bc"), &home);
    EXPECT_EQ(table.Find("http://host/x"), &other);
    EXPECT_EQ(table.Find("http://host/y"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
    table.Remove(&home);
    EXPECT_EQ(table.Find("http://host/Abc"), nullptr);
    EXPECT_EQ(table.Count(), 1u);
    table.Remove(&home);  // unlinked already: only the count is lowered
    // The repeated removal of home has already brought the count to 0, and these two calls must
    // not take it any lower.
    table.Remove(&other);
    table.Remove(&other);
    EXPECT_EQ(table.Count(), 0u);
}

TEST(KeyedLinkTable, BucketCountIsCapped) {
    EXPECT_EQ(KeyedLinkTable(5000).BucketCount(), 2729u);
    EXPECT_EQ(KeyedLinkTable(31).BucketCount(), 31u);
}

TEST(KeyedLinkTable, IterationSurvivesRemovingTheCurrentElement) {
    // Forty keys in 7 buckets put at least six in some bucket, so elements behind the first of a
    // chain are removed too.
    KeyedLinkTable table(7);
    ASSERT_EQ(table.Init(), 0);
    std::vector<std::unique_ptr<KeyedElement>> elements;
    std::set<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        std::string key = "http://host/" + std::to_string(i);
        keys.insert(key);
        elements.push_back(std::make_unique<KeyedElement>(key.c_str()));
        table.Add(elements.back().get());
    }
    // Every other element is removed while the iteration stands on it,
    // whether it is the first of its bucket or not.
    std::set<std::string> seen;
    int index = 0;
    for (ListLink* element = table.First(); element; element = table.Next()) {
        seen.insert(element->GetKey());
        // The key has been read by now. After the removal, Next has to go on from an element that
        // is no longer linked. Indexes 0, 2, 4 and so on go, 20 of the 40.
        if (index++ % 2 == 0) table.Remove(element);
    }
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(table.Count(), 20u);
    int left = 0;
    for (ListLink* element = table.First(); element; element = table.Next()) ++left;
    EXPECT_EQ(left, 20);
    for (auto& element : elements) table.Remove(element.get());
    EXPECT_EQ(table.First(), nullptr);
    EXPECT_EQ(table.Next(), nullptr);
}

TEST(KeyedLinkTable, ACustomCompareFunctionDecidesEquality) {
    // Plain string comparison treats %41 and A as different, so the escaped spelling that the
    // default comparison accepts is not found here.
    KeyedLinkTable table(13, [](const char* a, const char* b) { return std::string(a).compare(b); });
    ASSERT_EQ(table.Init(), 0);
    KeyedElement element("http://host/Abc");
    table.Add(&element);
    EXPECT_EQ(table.Find("http://host/Abc"), &element);
    EXPECT_EQ(table.Find("http://host/%41bc"), nullptr);
    table.Remove(&element);
}

}  // namespace
}  // namespace velka
