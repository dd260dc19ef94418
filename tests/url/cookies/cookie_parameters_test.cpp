/*
 * Checks how cookie header text is cut into items and how those items become names, values and
 * attributes. Two helpers put each result in square brackets, so one string comparison covers the
 * number, the order and the exact borders of the pieces. The last test leaves the parser and
 * checks the lookup of top-level domain labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "url/cookies/cookie_parameters.h"
#include "url/cookies/cookie_rules.h"

namespace velka {
namespace {

std::string Items(std::string_view text, char separator) {
    std::string out;
    for (std::string_view item : SplitCookieItems(text, separator)) out += "[" + std::string(item) + "]";
    return out;
}

std::string Parameters(std::string_view text) {
    std::string out;
    // The "=" is written only when has_value is set, which keeps "Secure" and "path=" apart
    // although neither has any value text.
    for (const CookieParameter& p : ParseCookieParameters(text))
        out += "[" + std::string(p.name) + (p.has_value ? "=" + std::string(p.value) : "") + "]";
    return out;
}

TEST(CookieParametersTest, SplitsOutsideQuotedValues) {
    EXPECT_EQ(Items("a=1; b=2;;  c ", ';'), "[a=1][b=2][c]");
    EXPECT_EQ(Items("a=\"x;y\"; b", ';'), "[a=\"x;y\"][b]");
    EXPECT_EQ(Items("a=\"x\\\";y\"; b", ';'), "[a=\"x\\\";y\"][b]") << "an escaped quote stays inside";
    EXPECT_EQ(Items("a=\"open; b=2", ';'), "[a=\"open; b=2]") << "an unclosed quote runs to the end";
    EXPECT_EQ(Items("a=b\"c; d", ';'), "[a=b\"c][d]") << "a quote inside a value is a plain character";
    // With a comma as separator the semicolons stay inside the items, and the comma in "2,3" does
    // not split because it is quoted.
    EXPECT_EQ(Items("a=1; Version=1, b=\"2,3\"; Version=\"1\"", ','), "[a=1; Version=1][b=\"2,3\"; Version=\"1\"]");
    EXPECT_EQ(Items("", ';'), "");
}

TEST(CookieParametersTest, NamesValuesAndAttributes) {
    EXPECT_EQ(Parameters("n = v ; expires=Wed, 09 Jun 2021 10:18:14 GMT; Secure; path="),
              "[n=v][expires=Wed, 09 Jun 2021 10:18:14 GMT][Secure][path=]");
    EXPECT_EQ(Parameters("=v"), "[=v]");
    std::vector<CookieParameter> parameters = ParseCookieParameters("path=/x; PATH=/y; Domain=a.b");
    ASSERT_NE(FindCookieAttribute(parameters, "Path"), nullptr);
    EXPECT_EQ(FindCookieAttribute(parameters, "Path")->value, "/y") << "the NAME=VALUE pair is no attribute";
    EXPECT_EQ(FindCookieAttribute(parameters, "domain")->value, "a.b");
    EXPECT_EQ(FindCookieAttribute(parameters, "Secure"), nullptr);
}

TEST(CookieParametersTest, Unquoting) {
    EXPECT_EQ(UnquoteCookieValue("\"/a b\""), "/a b");
    // Escapes are resolved even without surrounding quotes, while a lone backslash at the end, as
    // in the next case, is kept.
    EXPECT_EQ(UnquoteCookieValue("x\\\"y\\\\z"), "x\"y\\z");
    EXPECT_EQ(UnquoteCookieValue("end\\"), "end\\");
}

TEST(CookieRulesTest, GenericTopLevelDomains) {
    for (const char* label : {"com", "NET", "org", "edu", "gov", "Mil", "int"}) EXPECT_EQ(IsGenericTopLevelDomain(label), 1) << label;
    // Fragments such as "om" and forms with a colon must fail: a match has to cover one whole
    // label.
    for (const char* label : {"", "uk", "co", "info", "om", "com:", ":com", "comnet"})
        EXPECT_EQ(IsGenericTopLevelDomain(label), 0) << label;
}

}  // namespace
}  // namespace velka
