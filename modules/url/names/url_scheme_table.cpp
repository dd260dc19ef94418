/*
 * Translates between scheme names and type codes through one constant table sorted by name. A
 * lookup from text settles the length, picks the 8-bit or 16-bit name column and a case folding,
 * and then halves the table until a row matches. The way back, from code to name, is a linear
 * scan, because the rows are not ordered by code.
 */
#include <cstring>

#include "url/records/url_manager.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

struct SchemeRow {
    const char* name;
    const char16_t* uni_name;
    int type;
};

// Sorted by name in byte order, searched by halving; the last row stands
// for every scheme not listed.
constexpr SchemeRow kSchemes[] = {
    {"about", u"about", kUrlTypeInternal},
    {"attachment", u"attachment", kUrlTypeAttachment},
    {"cid", u"cid", kUrlTypeCid},
    {"data", u"data", kUrlTypeData},
    {"edited", u"edited", kUrlTypeEdited},
    {"file", u"file", kUrlTypeFile},
    {"gopher", u"gopher", kUrlTypeGopher},
    {"http", u"http", kUrlTypeHttp},
    {"https", u"https", kUrlTypeHttps},
    {"javascript", u"javascript", kUrlTypeJavascript},
    {"mailto", u"mailto", kUrlTypeMailto},
    {"news", u"news", kUrlTypeNews},
    {"nntp", u"nntp", kUrlTypeNntp},
    {"nntps", u"nntps", kUrlTypeNntps},
    {"snews", u"snews", kUrlTypeSnews},
    {"telnet", u"telnet", kUrlTypeTelnet},
    {"tn3270", u"tn3270", kUrlTypeTn3270},
    {"velka", u"velka", kUrlTypeInternal},
    {"wais", u"wais", kUrlTypeWais},
    {nullptr, nullptr, kUrlTypeUnknown},
};

// Leaves out the last row, whose null name must not reach CompareName.
constexpr int kNamedSchemeCount = sizeof kSchemes / sizeof kSchemes[0] - 1;

int FoldAscii(int c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Compares the first length units of a name (which may hold more) with a
// row's name: negative, 0 or positive.
template <typename Unit, typename Fold>
int CompareName(const Unit* name, int length, const Unit* row, Fold fold) {
    for (int i = 0;; ++i) {
        // The end of the name counts as a 0 unit, so "http" sorts before "https". The unsigned
        // cast keeps 8-bit units from 0x80 up above ASCII where char is signed.
        int a = i < length ? fold(static_cast<int>(static_cast<std::make_unsigned_t<Unit>>(name[i]))) : 0;
        int b = fold(static_cast<int>(static_cast<std::make_unsigned_t<Unit>>(row[i])));
        // Equal units end the loop only when both are 0, that is, when both names end together.
        if (a != b || !a) return a - b;
    }
}

template <typename Unit, typename RowName, typename Fold>
int Search(const Unit* name, int length, RowName row_name, Fold fold) {
    // For "http" the rows tried are 9 (javascript), 4 (edited), 6 (gopher) and 7, which matches.
    // An empty name sorts before each row and ends as kUrlTypeUnknown.
    int low = 0;
    int high = kNamedSchemeCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = CompareName(name, length, row_name(kSchemes[middle]), fold);
        if (order == 0) return kSchemes[middle].type;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return kUrlTypeUnknown;
}

template <typename Unit>
int LengthOf(const Unit* name, int length) {
    // A negative length means that the name ends with a 0 unit.
    if (length >= 0) return length;
    int n = 0;
    while (name[n]) ++n;
    return n;
}

}  // namespace

int UrlManager::LookupScheme(const char* name, bool case_sensitive, int length) {
    if (!name) return kUrlTypeUnknown;
    length = LengthOf(name, length);
    auto row_name = [](const SchemeRow& row) { return row.name; };
    if (case_sensitive) return Search(name, length, row_name, [](int c) { return c; });
    // Folding does not disturb the sort order, because the names in the table are already lower
    // case.
    return Search(name, length, row_name, FoldAscii);
}

// Has no folding, so u"HTTP" gives kUrlTypeUnknown.
int UrlManager::LookupUniScheme(const char16_t* name, int length) {
    if (!name) return kUrlTypeUnknown;
    return Search(name, LengthOf(name, length), [](const SchemeRow& row) { return row.uni_name; },
                  [](int c) { return c; });
}

const char* UrlManager::GetSchemeName(int type) {
    // Runs backwards so that kUrlTypeInternal, which two rows share, gives "velka" and not
    // "about".
    for (int i = kNamedSchemeCount - 1; i >= 0; --i) {
        if (kSchemes[i].type == type) return kSchemes[i].name;
    }
    return nullptr;
}

}  // namespace velka
