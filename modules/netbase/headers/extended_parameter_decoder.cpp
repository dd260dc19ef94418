/*
 * Joins the numbered or encoded sections of header parameters, such as title*0* and title*1, into
 * one parameter per value. Decode first collects the qualifying parameters into groups by base
 * name; Build then turns each group into an ExtendedHeaderParameter at the place of the group's
 * first member and deletes the members. Collecting ends before building starts, because building
 * removes the very items that the walk over the list stands on.
 */
#include "netbase/headers/extended_parameter_decoder.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/utf8_codec.h"
#include "core/url/url_escapes.h"

namespace velka {

namespace {

// Sections of one base name: the groups made so far and how often each
// section number has been seen (the n-th copy of a number joins group n).
struct BaseSections {
    std::vector<std::size_t> groups;
    std::unordered_map<std::uint32_t, std::size_t> seen;
};

// Appends bytes taken as little-endian 16-bit units, in their UTF-8 form.
void AppendUtf16AsUtf8(std::string& value, const char* bytes, int length) {
    // An odd last byte is dropped. The bytes AC 20 make the unit 0x20AC, which takes three bytes
    // in UTF-8.
    std::u16string units(static_cast<std::size_t>(length / 2), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    const int count = static_cast<int>(units.size());
    const int needed = MeasureUtf8(units.data(), count);
    const std::size_t at = value.size();
    value.resize(at + static_cast<std::size_t>(needed));
    (void)EncodeUtf8(units.data(), count, value.data() + at, needed, nullptr);
}

}  // namespace

// Reads the name after its first star and stores the section number and the encoded mark in the
// item: title* gives 0 and encoded, title*2 gives 2 and plain, title*2* gives 2 and encoded,
// title*x is refused. base_length has a meaning only when the answer is true.
bool ExtendedParameterDecoder::Qualifies(HeaderParameter& item, std::size_t& base_length) {
    if (!item.HasValue() || !item.Name()) return false;
    const char* name = item.Name();
    const char* star = std::strchr(name, '*');
    if (!star) return false;
    const char* after = star + 1;
    base_length = static_cast<std::size_t>(star - name);
    if (*after == '\0') {
        item.section_ = 0;
        item.encoded_ = true;
        return true;
    }
    std::uint64_t section = 0;
    const char* p = after;
    for (; *p >= '0' && *p <= '9'; ++p) {
        section = section * 10 + static_cast<std::uint64_t>(*p - '0');
        // A number beyond 32 bits names no section.
        if (section > UINT32_MAX) return false;
    }
    if (p == after) return false;
    // The digits run to the end of the name, to a further star or to one
    // last character, which marks the section as encoded.
    if (*p != '\0' && *p != '*' && p[1] != '\0') return false;
    item.section_ = static_cast<std::uint32_t>(section);
    item.encoded_ = *p != '\0';
    return true;
}

int ExtendedParameterDecoder::Decode() {
    std::vector<Group> groups;
    try {
        std::unordered_map<std::string, BaseSections> bases;
        for (HeaderParameter* item = list_.First(); item; item = item->Next()) {
            std::size_t base_length = 0;
            if (!Qualifies(*item, base_length)) continue;
            std::string base_name(item->Name(), base_length);
            // Base names match without regard to ASCII case, so Title*0 and title*1 belong
            // together.
            std::transform(base_name.begin(), base_name.end(), base_name.begin(), LowerAscii<char>);
            BaseSections& base = bases[base_name];
            // Of a*0, a*1, a*0, a*1 the first two get copy 0 and share the first group, the last
            // two get copy 1 and share the second. copy never exceeds the number of groups, so
            // adding one group is enough.
            const std::size_t copy = base.seen[item->Section()]++;
            if (copy == base.groups.size()) {
                base.groups.push_back(groups.size());
                groups.emplace_back();
            }
            groups[base.groups[copy]].items.push_back(item);
        }
    } catch (const std::bad_alloc&) {
        // Nothing has been unlinked yet, so the list still holds all its parameters.
        return kStatusOutOfMemory;
    }
    // A failed group ends the work: groups before it are already replaced, later ones stay in the
    // list as they were.
    for (Group& group : groups) VELKA_RETURN_IF_FAILED(Build(group));
    return kStatusOk;
}

int ExtendedParameterDecoder::Build(Group& group) {
    // Taken before the sort, so this is the group's first member in list order.
    HeaderParameter* anchor = group.items.front();
    const auto release = [&group] {
        for (HeaderParameter* item : group.items) {
            item->Unlink();
            delete item;
        }
    };
    int status = kStatusOk;
    ByteString name;
    ByteString value;
    std::string assembled;
    ByteString charset;
    ByteString language;
    try {
        std::stable_sort(group.items.begin(), group.items.end(),
                         [](const HeaderParameter* a, const HeaderParameter* b) { return a->Section() < b->Section(); });
        const char* star = std::strchr(anchor->Name(), '*');
        status = name.SetText(anchor->Name(), static_cast<int>(star - anchor->Name()));
        bool utf16 = false;
        std::uint32_t expected = 0;
        for (HeaderParameter* item : group.items) {
            // A number occurs once in a group, so a mismatch means a gap: of sections 0 and 2 only
            // section 0 enters the value.
            if (status < 0 || item->Section() != expected) break;
            char* text = item->value_;
            // The lone form "name*" is a whole value in one encoded section.
            const bool lone = std::strchr(item->Name(), '*')[1] == '\0';
            if (!item->IsEncoded()) {
                item->Unquote();
                assembled += text;
            } else {
                if (*text == '"') break;
                if (expected == 0) {
                    // An encoded section 0 starts with charset and language: utf-8'en'%41 gives
                    // utf-8, en and the text %41. Without both quotes the value ends here.
                    char* first = std::strchr(text, '\'');
                    char* second = first ? std::strchr(first + 1, '\'') : nullptr;
                    if (!second) break;
                    if ((status = charset.SetText(text, static_cast<int>(first - text))) < 0 ||
                        (status = language.SetText(first + 1, static_cast<int>(second - first - 1))) < 0)
                        break;
                    text = second + 1;
                    if (charset.Text() && strcasecmp(charset.Text(), "utf-16") == 0) {
                        utf16 = true;
                        // The value is stored as UTF-8, so the charset has to say so.
                        status = charset.SetText("utf-8");
                    }
                }
                int length = static_cast<int>(std::strlen(text));
                UnescapeUrl8(text, &length);
                // The unescaped bytes are taken by length, as they may include zeros.
                if (utf16) AppendUtf16AsUtf8(assembled, text, length);
                else assembled.append(text, static_cast<std::size_t>(length));
            }
            if (lone) break;
            ++expected;
        }
        if (status >= 0) status = value.SetText(assembled.data(), static_cast<int>(assembled.size()));
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    ExtendedHeaderParameter* built = nullptr;
    if (status >= 0) {
        built = NewOrNull<ExtendedHeaderParameter>(static_cast<ByteString&&>(name), static_cast<ByteString&&>(value),
                                                   static_cast<ByteString&&>(charset),
                                                   static_cast<ByteString&&>(language));
        if (!built) status = kStatusOutOfMemory;
    }
    // The anchor must still be linked here, so the insertion comes before release deletes it.
    if (built) built->InsertBefore(anchor);
    // This runs after a failure too; the group then leaves the list without a replacement.
    release();
    return status < 0 ? status : kStatusOk;
}

}  // namespace velka
