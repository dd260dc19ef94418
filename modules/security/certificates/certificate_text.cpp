/*
 * Renders the names, object identifiers and times found in libcrypto's certificate structures as
 * display text. NameToTextList distributes the entries of a name over fixed parts and a tail of
 * labelled others, with labels from NameEntryLabel and values decoded by their string type;
 * JoinTextList and DisplayNameOf then read such a list. Errors travel in two ways: NameToTextList
 * throws a status, while the functions with an int result return it. A time that cannot be read is
 * no error but yields an empty text.
 */
#include "security/certificates/certificate_text.h"

#include <openssl/objects.h>

#include <cstdio>
#include <initializer_list>

#include "core/status.h"

namespace velka {

namespace {

constexpr int kObjectTextLimit = 99;
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The numeric arcs of the object's DER content: the first byte holds the
// first two arcs (quotient and remainder by 40), every further arc is a run
// of base-128 groups.
void AppendNumericArcs(const ASN1_OBJECT* object, char* text, int size) {
    const unsigned char* content = OBJ_get0_data(object);
    const std::size_t length = OBJ_length(object);
    int used = 0;
    unsigned long arc = 0;
    // snprintf answers the length it wanted, so after a cut the used count can pass the buffer
    // size. This condition ends the loop before the remaining size could turn negative.
    for (std::size_t i = 0; i < length && used < size - 1; ++i) {
        int written = 0;
        if (i == 0) {
            written = std::snprintf(text + used, static_cast<std::size_t>(size - used), "%d %d", content[0] / 40,
                                    content[0] % 40);
        } else {
            // Seven bits come from each byte, and a set top bit means that the arc goes on. The
            // bytes 2A 86 48 give "1 2 840": 2A is 42, so 1 and 2, then 6 * 128 + 72 is 840.
            arc = (arc << 7) | (content[i] & 0x7F);
            if (content[i] & 0x80) continue;
            written = std::snprintf(text + used, static_cast<std::size_t>(size - used), " %lu", arc);
            arc = 0;
        }
        if (written < 0) break;
        used += written;
    }
}

// Two decimal digits at text, or -1.
int TwoDigits(const char* text) {
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

int AppendEntryValue(const ASN1_STRING* value, UniString& text) {
    const unsigned char* bytes = ASN1_STRING_get0_data(value);
    const int length = ASN1_STRING_length(value);
    switch (ASN1_STRING_type(value)) {
    // Two bytes, high one first, make a unit: 04 16 becomes U+0416. An odd last byte is dropped by
    // the halved length.
    case V_ASN1_BMPSTRING: {
        UniString wide;
        char16_t* units = wide.Reserve(length / 2);
        if (!units) return kStatusOutOfMemory;
        for (int i = 0; i < length / 2; ++i)
            units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
        units[length / 2] = 0;
        // A BMP text may hold a 0 unit: it ends the text as shown.
        return text.Append(wide);
    }
    case V_ASN1_UTF8STRING: {
        UniString decoded;
        VELKA_RETURN_IF_FAILED(decoded.SetUtf8(reinterpret_cast<const char*>(bytes), length));
        return text.Append(decoded);
    }
    default:
        // Other string types are taken byte by byte, without regard to their character set.
        return AppendEscapedText(bytes, length, text);
    }
}

}  // namespace

int AppendEscapedText(const unsigned char* bytes, int length, UniString& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte >= 32 && byte <= 126) {
            const char plain[2] = {static_cast<char>(byte), 0};
            VELKA_RETURN_IF_FAILED(text.AppendLatin1(plain, 1));
        } else {
            // The high half of the byte picks the first digit and the low half the second, so a
            // line feed (10) is written as \x0A.
            const char escaped[5] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15], 0};
            VELKA_RETURN_IF_FAILED(text.AppendLatin1(escaped, 4));
        }
    }
    return kStatusOk;
}

int ObjectToText(const ASN1_OBJECT* object, UniString& text) {
    // The zeroed buffer is what a null object ends up with: it has no name and no arcs, and an
    // empty text is appended.
    char buffer[kObjectTextLimit + 1] = {};
    const int nid = OBJ_obj2nid(object);
    const char* name = nid != NID_undef ? OBJ_nid2ln(nid) : nullptr;
    if (!name && nid != NID_undef) name = OBJ_nid2sn(nid);
    if (name) std::snprintf(buffer, sizeof buffer, "%s", name);
    else if (object) AppendNumericArcs(object, buffer, sizeof buffer);
    return text.AppendLatin1(buffer);
}

int NameEntryLabel(const ASN1_OBJECT* object, const UniString& default_text, UniString& label, int* identifier) {
    label.Empty();
    const int nid = object ? OBJ_obj2nid(object) : NID_undef;
    if (identifier) *identifier = nid;
    // An unknown object thus reads like "Unknown field 1 2 840", the default text followed
    // directly by the arcs; the default must bring its own trailing blank.
    if (nid == NID_undef) VELKA_RETURN_IF_FAILED(label.Set(default_text));
    VELKA_RETURN_IF_FAILED(ObjectToText(object, label));
    // A label is never a null text, so that "no label" stays distinct.
    if (!label.Text()) VELKA_RETURN_IF_FAILED(label.SetLatin1(""));
    return kStatusOk;
}

void NameToTextList(const X509_NAME* name, UniStringArray& parts) {
    const int count = name ? X509_NAME_entry_count(name) : 0;
    parts.DeleteAll();
    // There is room for every entry to land among the others, so next_other cannot run past the
    // end: 3 entries give 8 parts, with 5 to 7 for the others.
    ThrowIfFailed(parts.Resize(kNamePartOthers + count));
    UniString unknown;
    unknown.SetLatin1OrThrow("Unknown field ");
    int next_other = kNamePartOthers;
    for (int i = 0; i < count; ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        UniString label;
        int nid = NID_undef;
        ThrowIfFailed(NameEntryLabel(X509_NAME_ENTRY_get_object(entry), unknown, label, &nid));
        UniString value;
        ThrowIfFailed(AppendEntryValue(X509_NAME_ENTRY_get_data(entry), value));
        UniString& region = parts.Get(kNamePartRegion);
        switch (nid) {
        // Set replaces the text, so of several entries of one of these four kinds the last one is
        // kept.
        case NID_commonName: parts.Get(kNamePartCommonName).SetOrThrow(value); break;
        case NID_organizationName: parts.Get(kNamePartOrganization).SetOrThrow(value); break;
        case NID_organizationalUnitName: parts.Get(kNamePartUnit).SetOrThrow(value); break;
        case NID_localityName: parts.Get(kNamePartLocality).SetOrThrow(value); break;
        case NID_stateOrProvinceName:
            // The state goes before whatever the region holds and the country behind it, so
            // "California" and "US" give "California, US" in either order of entries. The joined
            // text is built apart because the region is both source and target.
            if (region.Length() > 0) {
                UniString joined;
                joined.SetOrThrow(value).AppendLatin1OrThrow(", ").AppendOrThrow(region);
                region.SetOrThrow(joined);
            } else {
                region.SetOrThrow(value);
            }
            break;
        case NID_countryName:
            if (region.Length() > 0) region.AppendLatin1OrThrow(", ");
            region.AppendOrThrow(value);
            break;
        default:
            // Only these parts carry their label, since their position in the list does not tell
            // what they are.
            parts.Get(next_other++).SetOrThrow(label).AppendLatin1OrThrow(": ").AppendOrThrow(value);
            break;
        }
    }
}

int JoinTextList(const UniStringArray& parts, UniString& text) {
    // Tracks whether a part was written, not the index, so empty parts cause no stray breaks: "",
    // "A", "", "B" give two lines. Text already in the output is followed directly by the first
    // part.
    bool first = true;
    for (int i = 0; i < parts.Count(); ++i) {
        const UniString& part = parts.GetConst(i);
        if (part.Length() == 0) continue;
        if (!first) VELKA_RETURN_IF_FAILED(text.AppendLatin1("\r\n"));
        VELKA_RETURN_IF_FAILED(text.Append(part));
        first = false;
    }
    return kStatusOk;
}

bool UtcTimeToText(const ASN1_TIME* time, char* buffer, int size) {
    // Written first, so that each early return below leaves this message in the buffer.
    std::snprintf(buffer, static_cast<std::size_t>(size), "Bad time value");
    if (!time) return false;
    const char* digits = reinterpret_cast<const char*>(ASN1_STRING_get0_data(time));
    int length = ASN1_STRING_length(time);
    int year = 0;
    // A GeneralizedTime (the years from 2050 on) carries four year digits;
    // the rest of the layout is that of a UTCTime.
    if (ASN1_STRING_type(time) == V_ASN1_GENERALIZEDTIME) {
        if (length < 12) return false;
        const int century = TwoDigits(digits);
        const int rest = TwoDigits(digits + 2);
        if (century < 0 || rest < 0) return false;
        year = century * 100 + rest;
        // Stepping over the first two year digits puts the month at offset 2 in both layouts. For
        // "20500706123000Z" the year is 2050, and the rest is read from "500706123000Z" with
        // length 13.
        digits += 2;
        length -= 2;
    } else {
        if (length < 10) return false;
        const int short_year = TwoDigits(digits);
        if (short_year < 0) return false;
        // Two-digit years pivot at 50: 49 means 2049 and 50 means 1950.
        year = short_year < 50 ? 2000 + short_year : 1900 + short_year;
    }
    int fields[4] = {};
    // Month, day, hour and minute stand at offsets 2, 4, 6 and 8, which the length checks above
    // have covered.
    for (int i = 0; i < 4; ++i) {
        fields[i] = TwoDigits(digits + 2 + 2 * i);
        if (fields[i] < 0) return false;
    }
    const int month = fields[0];
    if (month < 1 || month > 12) return false;
    int second = 0;
    // Seconds are optional: "0507061230Z" has 11 characters and gets 0, as does a time with
    // something other than digits there.
    if (length >= 12) second = TwoDigits(digits + 10) < 0 ? 0 : TwoDigits(digits + 10);
    const bool zulu = digits[length - 1] == 'Z';
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s %2d %02d:%02d:%02d %d%s", kMonthNames[month - 1],
                  fields[1], fields[2], fields[3], second, year, zulu ? " GMT" : "");
    return true;
}

int TimeToText(const ASN1_TIME* time, UniString& text) {
    text.Empty();
    char buffer[100];
    // The message in the buffer is dropped and success answered, so one unreadable time does not
    // stop the rest of the details.
    if (!UtcTimeToText(time, buffer, sizeof buffer)) return kStatusOk;
    return text.SetLatin1(buffer);
}

// The list must already have its fixed parts, as NameToTextList leaves it. The result refers into
// the list and must not be used once the list is refilled or gone.
const UniString& DisplayNameOf(UniStringArray& parts) {
    for (int part : {kNamePartCommonName, kNamePartOrganization}) {
        if (parts.Get(part).Length() > 0) return parts.Get(part);
    }
    return parts.Get(kNamePartUnit);
}

}  // namespace velka
