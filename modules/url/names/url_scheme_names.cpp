/*
 * Turns a URL type code into its scheme text, in 8-bit or 16-bit form, by using the code directly
 * as an index into one constant table.
 */
#include "url/names/url_scheme_names.h"

#include "url/names/url_type.h"

namespace velka {

namespace {

struct TypeName {
    const char* name;
    const char16_t* uni_name;
};

// kUrlTypeNone is 37, so the table has 38 rows for the codes 0 to 37.
constexpr int kTypeNameCount = kUrlTypeNone + 1;

// A row's position is its code, so the null rows must stay: dropping the one at 1 would make code
// 2 print "wais" instead of "gopher". Code 9 holds an empty string, which callers can tell from
// null.
constexpr TypeName kTypeNames[kTypeNameCount] = {
    {"http", u"http"},
    {nullptr, nullptr},
    {"gopher", u"gopher"},
    {"wais", u"wais"},
    {"file", u"file"},
    {"news", u"news"},
    {"telnet", u"telnet"},
    {"mailto", u"mailto"},
    {"newspost", u"newspost"},
    {"", u""},
    {"https", u"https"},
    {"velka", u"velka"},
    {"javascript", u"javascript"},
    {"snews", u"snews"},
    {"snewspost", u"snewspost"},
    {"newsatt", u"newsatt"},
    {"snewsatt", u"snewsatt"},
    {"attachment", u"attachment"},
    {"velkaemail", u"velkaemail"},
    {"cid", u"cid"},
    {"tn3270", u"tn3270"},
    {"nokia", u"nokia"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"nntp", u"nntp"},
    {"nntps", u"nntps"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"edited", u"edited"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"data", u"data"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};

}  // namespace

// The range test comes before the indexing, so -1 and 38 give null.
const char* UrlTypeName(int type) {
    return type >= 0 && type < kTypeNameCount ? kTypeNames[type].name : nullptr;
}

const char16_t* UrlTypeUniName(int type) {
    return type >= 0 && type < kTypeNameCount ? kTypeNames[type].uni_name : nullptr;
}

}  // namespace velka
