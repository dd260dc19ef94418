/*
 * Picks and creates the decoder for a charset name, and gives decoders a shared way to write
 * U+FFFD. Create reduces an alias to its canonical name for CreateCanonical, which tries a stored
 * table of that name, then the two Latin names, the table twins and finally the decoder classes.
 * The first match wins, so the order of these tests decides the result.
 */
#include "encodings/converters/charset_decoder.h"

#include <new>

#include "encodings/cjk/big5_decoder.h"
#include "encodings/cjk/big5_hkscs_decoder.h"
#include "encodings/cjk/euc_jp_decoder.h"
#include "encodings/cjk/euc_kr_decoder.h"
#include "encodings/cjk/euc_tw_decoder.h"
#include "encodings/cjk/gbk_decoder.h"
#include "encodings/cjk/shift_jis_decoder.h"
#include "encodings/converters/decoder_output.h"
#include "encodings/names/charset_names.h"
#include "encodings/singlebyte/latin1_decoder.h"
#include "encodings/singlebyte/single_byte_decoder.h"
#include "encodings/stateful/hz_decoder.h"
#include "encodings/stateful/iso2022_decoder.h"
#include "encodings/stateful/iso2022_jp_decoder.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "encodings/unicode/utf16_be_decoder.h"
#include "encodings/unicode/utf16_decoder.h"
#include "encodings/unicode/utf16_le_decoder.h"
#include "encodings/unicode/utf32_be_decoder.h"
#include "encodings/unicode/utf32_decoder.h"
#include "encodings/unicode/utf32_le_decoder.h"
#include "encodings/unicode/utf7_decoder.h"
#include "encodings/unicode/utf8_decoder.h"

namespace velka {

namespace {

// Gives each constructor call, with its arguments fixed at compile time, the same function type,
// so that one constant table can hold them all. Failed allocation yields null instead of an
// exception.
template <typename Decoder, auto... kArguments>
CharsetDecoder* Make() {
    return new (std::nothrow) Decoder(kArguments...);
}

struct DecoderRow {
    const char* name;
    CharsetDecoder* (*make)();
};

// Charsets with a decoder class of their own.
constexpr DecoderRow kDecoders[] = {
    {"utf-8", Make<Utf8Decoder>},
    {"iso-2022-jp", Make<Iso2022JpDecoder>},
    {"iso-2022-cn", Make<Iso2022Decoder, Iso2022Decoder::Kind::kCn>},
    {"iso-2022-kr", Make<Iso2022Decoder, Iso2022Decoder::Kind::kKr>},
    {"shift_jis", Make<ShiftJisDecoder>},
    {"big5", Make<Big5Decoder>},
    {"big5-hkscs", Make<Big5HkscsDecoder>},
    {"euc-jp", Make<EucJpDecoder>},
    {"euc-kr", Make<EucKrDecoder>},
    {"hz-gb-2312", Make<HzDecoder>},
    {"gbk", Make<GbkDecoder, GbkDecoder::Kind::kGbk>},
    {"gb18030", Make<GbkDecoder, GbkDecoder::Kind::kGb18030>},
    {"euc-tw", Make<EucTwDecoder>},
    {"utf-16", Make<Utf16Decoder>},
    {"utf-16be", Make<Utf16BeDecoder>},
    {"utf-16le", Make<Utf16LeDecoder>},
    {"utf-32", Make<Utf32Decoder>},
    {"utf-32be", Make<Utf32BeDecoder>},
    {"utf-32le", Make<Utf32LeDecoder>},
    {"utf-7", Make<Utf7Decoder>},
};

// The two visually ordered Hebrew and Arabic names read the table of their
// logical twin.
struct TableTwin {
    const char* name;
    const char* table;
};
constexpr TableTwin kTableTwins[] = {{"iso-8859-8-i", "iso-8859-8"}, {"iso-8859-6-i", "iso-8859-6"}};

bool StoreHas(const char* table) {
    AbstractCharTableStore* store = GlobalCharTableStore();
    // Without a store, each table counts as missing and the choice moves on.
    return store && store->HasTable(table);
}

}  // namespace

CharsetDecoder* CharsetDecoder::Create(const char* name) {
    // A null canonical name needs no test here, as CreateCanonical answers null for it.
    return CreateCanonical(CanonicalCharsetName(name));
}

CharsetDecoder* CharsetDecoder::CreateCanonical(const char* name) {
    if (!name) return nullptr;
    // A table of the name's own wins over everything else, so the data file
    // can add or override charsets.
    if (StoreHas(name)) return new (std::nothrow) SingleByteDecoder(name);
    if (CharsetNameEquals(name, "iso-8859-1") || CharsetNameEquals(name, "us-ascii")) {
        // Bytes 0x80-0x9F are the Windows characters, as every browser reads them.
        if (StoreHas("windows-1252")) return new (std::nothrow) SingleByteDecoder("windows-1252");
        return new (std::nothrow) Latin1Decoder();
    }
    for (const TableTwin& twin : kTableTwins) {
        // Without the twin's table the search goes on, but no row below carries these names, so
        // the answer is then null.
        if (CharsetNameEquals(name, twin.name) && StoreHas(twin.table))
            return new (std::nothrow) SingleByteDecoder(twin.name, twin.table);
    }
    for (const DecoderRow& row : kDecoders) {
        if (CharsetNameEquals(name, row.name)) return row.make();
    }
    // Callers get the same null for an unknown name as for a failed allocation.
    return nullptr;
}

// Put does not check the room, so callers must have seen HasRoom() succeed for this unit, as the
// loop condition of ShiftJisDecoder::Convert ensures.
void CharsetDecoder::PutInvalid(DecoderOutput& out) {
    out.Put(kReplacementCharacter);
    ++invalid_count_;
}

}  // namespace velka
