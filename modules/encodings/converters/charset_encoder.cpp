/*
 * Picks and creates the encoder for a charset name. Create settles the Latin and Unicode names
 * first, then searches the encoder classes, and leaves the rest to CreateSingleByte, which looks
 * for a reverse table in the store. Where that finds none, a Latin-1 encoder is the last resort,
 * so an unsupported charset still gets an encoder.
 */
#include "encodings/converters/charset_encoder.h"

#include <cstring>
#include <new>

#include "encodings/cjk/big5_hkscs_encoder.h"
#include "encodings/cjk/double_byte_table_encoder.h"
#include "encodings/cjk/euc_tw_encoder.h"
#include "encodings/cjk/gb18030_encoder.h"
#include "encodings/cjk/japanese_encoder.h"
#include "encodings/names/charset_names.h"
#include "encodings/singlebyte/latin1_encoder.h"
#include "encodings/singlebyte/single_byte_encoder.h"
#include "encodings/stateful/hz_iso2022_kr_encoder.h"
#include "encodings/stateful/iso2022_cn_encoder.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "encodings/unicode/utf16_encoder.h"
#include "encodings/unicode/utf32_encoder.h"
#include "encodings/unicode/utf7_encoder.h"
#include "encodings/unicode/utf8_encoder.h"

namespace velka {

namespace {

// Reverse tables are named after the charset: at most its first 27
// characters, then "-rev".
constexpr std::size_t kMaxTableStem = 27;

// Wraps a constructor call and its fixed arguments in a plain function, so that rows for different
// classes share one pointer type.
template <typename Encoder, auto... kArguments>
CharsetEncoder* Make() {
    return new (std::nothrow) Encoder(kArguments...);
}

struct EncoderRow {
    const char* name;
    CharsetEncoder* (*make)();
};

// Charsets with an encoder class of their own.
constexpr EncoderRow kEncoders[] = {
    {"iso-2022-jp", Make<JapaneseEncoder, JapaneseEncoder::Kind::kIso2022Jp>},
    {"euc-jp", Make<JapaneseEncoder, JapaneseEncoder::Kind::kEucJp>},
    {"shift_jis", Make<JapaneseEncoder, JapaneseEncoder::Kind::kShiftJis>},
    {"big5", Make<DoubleByteTableEncoder, DoubleByteTableEncoder::Kind::kBig5>},
    {"big5-hkscs", Make<Big5HkscsEncoder>},
    {"gbk", Make<DoubleByteTableEncoder, DoubleByteTableEncoder::Kind::kGbk>},
    {"gb18030", Make<Gb18030Encoder>},
    {"euc-kr", Make<DoubleByteTableEncoder, DoubleByteTableEncoder::Kind::kEucKr>},
    {"euc-tw", Make<EucTwEncoder>},
    {"hz-gb-2312", Make<HzIso2022KrEncoder, HzIso2022KrEncoder::Kind::kHz>},
    {"iso-2022-kr", Make<HzIso2022KrEncoder, HzIso2022KrEncoder::Kind::kIso2022Kr>},
    {"iso-2022-cn", Make<Iso2022CnEncoder>},
    {"utf-7", Make<Utf7Encoder>},
};

bool StoreHas(const char* table) {
    AbstractCharTableStore* store = GlobalCharTableStore();
    // A missing store is treated like a missing table, which leads CreateSingleByte to its Latin-1
    // fallback.
    return store && store->HasTable(table);
}

// Both Hebrew and both Arabic names write the logical-order charset.
struct ReverseTwin {
    const char* name;
    const char* logical_name;
    const char* reported;
    const char* table;
};
constexpr ReverseTwin kReverseTwins[] = {
    {"iso-8859-8-i", "iso-8859-8", "iso-8859-8-i", "iso-8859-8-rev"},
    {"iso-8859-6-i", "iso-8859-6", "iso-8859-6-i", "iso-8859-6-rev"},
};

CharsetEncoder* CreateSingleByte(const char* name) {
    for (const ReverseTwin& twin : kReverseTwins) {
        // Either name of a pair leads to the same encoder: "iso-8859-8" is also created as
        // "iso-8859-8-i". If the table is absent, the general lookup below still gets its turn.
        if ((CharsetNameEquals(name, twin.name) || CharsetNameEquals(name, twin.logical_name)) &&
            StoreHas(twin.table))
            return new (std::nothrow) SingleByteEncoder(twin.reported, twin.table);
    }
    // Room for 27 characters, "-rev" and the terminating zero, which sizeof counts: 32 bytes.
    char table[kMaxTableStem + sizeof "-rev"];
    // The limit keeps a long name from overrunning the buffer; "windows-1252" is shorter and gives
    // "windows-1252-rev".
    const std::size_t stem = strnlen(name, kMaxTableStem);
    std::memcpy(table, name, stem);
    std::memcpy(table + stem, "-rev", sizeof "-rev");
    if (StoreHas(table)) return new (std::nothrow) SingleByteEncoder(name, table);
    return new (std::nothrow) Latin1Encoder(256);
}

}  // namespace

CharsetEncoder* CharsetEncoder::Create(const char* name, bool name_is_canonical, bool allow_utf16_utf32) {
    if (!name_is_canonical) name = CanonicalCharsetName(name);
    // Must come before the comparisons, and catches both a null argument and a name that the
    // lookup answered with null.
    if (!name) return nullptr;
    if (CharsetNameEquals(name, "iso-8859-1")) return new (std::nothrow) Latin1Encoder(256);
    if (CharsetNameEquals(name, "us-ascii")) return new (std::nothrow) Latin1Encoder(128);
    // The prefix test also takes in the "be" and "le" forms, so they need no rows in kEncoders.
    const bool utf16 = CharsetNameStartsWith(name, "utf-16");
    const bool utf32 = CharsetNameStartsWith(name, "utf-32");
    if (allow_utf16_utf32 && utf16) return new (std::nothrow) Utf16Encoder();
    if (allow_utf16_utf32 && utf32) return new (std::nothrow) Utf32Encoder();
    // Reached for UTF-16 and UTF-32 names only when the caller did not allow them.
    if (utf16 || utf32 || CharsetNameEquals(name, "utf-8")) return new (std::nothrow) Utf8Encoder();
    for (const EncoderRow& row : kEncoders) {
        if (CharsetNameEquals(name, row.name)) return row.make();
    }
    return CreateSingleByte(name);
}

}  // namespace velka
