#include "single_byte_tables.h"

#include <cstdio>
#include <map>

#include "iconv_codec.h"
#include "table_checks.h"

namespace velka::chartables {

namespace {

struct SingleByteCharset {
    const char* table_name;  // the canonical charset name
    const char* source;      // the C library's name of it
};

// "x-vps" has no converter in the C library and so no table: its decoder
// is not available.
constexpr SingleByteCharset kCharsets[] = {
    {"ibm866", "IBM866"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-9", "ISO-8859-9"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "ISO-8859-11"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"tcvn", "TCVN5712-1"},
    {"viscii", "VISCII"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"windows-sami-2", "WIN-SAMI-2"},
};

bool AddCharset(const SingleByteCharset& charset, TableSet& tables) {
    IconvCodec codec(charset.source);
    if (!codec.Ok()) {
        std::fprintf(stderr, "chartables: the C library cannot convert %s\n", charset.source);
        return false;
    }
    std::vector<std::uint16_t> units(256, kReplacement);
    bool ascii_below_0x80 = true;
    for (int byte = 0; byte < 256; ++byte) {
        const std::uint8_t input = static_cast<std::uint8_t>(byte);
        std::int32_t code = codec.Decode(&input, 1);
        if (code >= 0 && code < 0x10000) units[byte] = static_cast<std::uint16_t>(code);
        if (byte < 0x80 && units[byte] != byte) ascii_below_0x80 = false;
    }
    // The short form (bytes 0x80-0xFF) serves charsets that keep ASCII;
    // the others carry all 256 values.
    if (ascii_below_0x80) {
        tables.AddUnits(charset.table_name, std::vector<std::uint16_t>(units.begin() + 0x80, units.end()));
    } else {
        tables.AddUnits(charset.table_name, units);
    }

    // Reverse records for every byte from 0x80 up and every lower byte that
    // is not its own character (encoders write units below 0x80 as they are);
    // where two bytes give the same character the C library's choice wins.
    std::map<std::uint16_t, std::uint16_t> records;
    for (int byte = 0; byte < 256; ++byte) {
        std::uint16_t code = units[byte];
        if ((byte < 0x80 && code == byte) || code == kReplacement || records.count(code)) continue;
        std::vector<std::uint8_t> encoded = codec.Encode(code);
        records[code] = encoded.size() == 1 ? encoded[0] : static_cast<std::uint16_t>(byte);
    }
    std::vector<std::uint8_t> reverse;
    for (const auto& [code, byte] : records) {
        AppendUnit(reverse, code);
        reverse.push_back(static_cast<std::uint8_t>(byte));
    }
    return AddReverseTable(std::string(charset.table_name) + "-rev", std::move(reverse), 3, tables);
}

}  // namespace

bool AddSingleByteTables(TableSet& tables) {
    for (const SingleByteCharset& charset : kCharsets) {
        if (!AddCharset(charset, tables)) return false;
    }
    return true;
}

}  // namespace velka::chartables
