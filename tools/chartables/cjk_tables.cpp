#include "cjk_tables.h"

#include <cstdio>
#include <functional>
#include <map>

#include "iconv_codec.h"
#include "table_checks.h"

namespace velka::chartables {

namespace {

// One cell of a grid: where it lies in the table, the bytes that encode it
// in the source charset and the 16-bit code the reverse tables store.
struct Cell {
    std::size_t index;
    std::vector<std::uint8_t> bytes;
    std::uint16_t code;
};
using CellList = std::vector<Cell>;

std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int value = first; value <= last; ++value) values.push_back(value);
    return values;
}

// Cells of a plain double-byte grid: index (lead - first lead) x trail count
// + position of the trail in its list.
CellList DoubleByteCells(int first_lead, int last_lead, const std::vector<int>& trails) {
    CellList cells;
    for (int lead = first_lead; lead <= last_lead; ++lead) {
        for (std::size_t at = 0; at < trails.size(); ++at) {
            std::uint8_t lead_byte = static_cast<std::uint8_t>(lead),
                         trail_byte = static_cast<std::uint8_t>(trails[at]);
            cells.push_back({static_cast<std::size_t>(lead - first_lead) * trails.size() + at,
                             {lead_byte, trail_byte},
                             static_cast<std::uint16_t>(lead << 8 | trails[at])});
        }
    }
    return cells;
}

std::vector<int> Concat(std::vector<int> first, const std::vector<int>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// KS X 1001 in the Unified Hangul Code layout: leads 0x81-0xC6 with 178
// trails each, then leads 0xC7-0xFE with the 94 trails 0xA1-0xFE.
CellList UhcCells() {
    CellList cells =
        DoubleByteCells(0x81, 0xC6, Concat(Concat(Range(0x41, 0x5A), Range(0x61, 0x7A)), Range(0x81, 0xFE)));
    for (Cell cell : DoubleByteCells(0xC7, 0xFE, Range(0xA1, 0xFE))) {
        cell.index += 70 * 178;
        cells.push_back(cell);
    }
    return cells;
}

// CNS 11643 planes 1, 2 and 14 as EUC-TW writes them, each 93 rows of 94
// cells. Reverse codes hold the plane in bits 15-14 (1 plane 1, 2 plane 2,
// 3 plane 14), the row in bits 13-7 and the cell in bits 6-0, row and cell
// as 7-bit bytes 0x21-0x7E.
CellList CnsCells() {
    constexpr int kPlanes[] = {1, 2, 14};
    CellList cells;
    for (int slot = 0; slot < 3; ++slot) {
        int plane = kPlanes[slot];
        for (int row = 0xA1; row <= 0xFD; ++row) {
            for (int column = 0xA1; column <= 0xFE; ++column) {
                std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(row),
                                                   static_cast<std::uint8_t>(column)};
                if (plane != 1) bytes.insert(bytes.begin(), {0x8E, static_cast<std::uint8_t>(0xA0 + plane)});
                cells.push_back({static_cast<std::size_t>(slot * 8742 + (row - 0xA1) * 94 + (column - 0xA1)),
                                 bytes,
                                 static_cast<std::uint16_t>((slot + 1) << 14 | (row & 0x7F) << 7 | (column & 0x7F))});
            }
        }
    }
    return cells;
}

// JIS X 0208 rows and cells 1-94, as EUC-JP writes them; reverse codes are
// the JIS codes 0x2121-0x7E7E.
CellList JisCells() {
    CellList cells;
    for (int row = 1; row <= 94; ++row) {
        for (int column = 1; column <= 94; ++column) {
            cells.push_back(
                {static_cast<std::size_t>((row - 1) * 94 + (column - 1)),
                 {static_cast<std::uint8_t>(row + 0xA0), static_cast<std::uint8_t>(column + 0xA0)},
                 static_cast<std::uint16_t>((row + 0x20) << 8 | (column + 0x20))});
        }
    }
    return cells;
}

// A short byte sequence as one number: its length above its bytes.
std::uint64_t BytesKey(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t key = 0;
    for (std::uint8_t byte : bytes) key = key << 8 | byte;
    return key | static_cast<std::uint64_t>(bytes.size()) << 56;
}

struct CjkCharset {
    const char* grid_name;
    const char* rev_prefix;  // "<prefix>-1" and "<prefix>-2"
    const char* source;      // the C library's name of the charset
    // A charset whose character fills a cell that the source leaves empty
    // or gives a private-use character, or null.
    const char* filler;
    std::size_t cell_count;
    std::function<CellList()> cells;
    char32_t dense_first, dense_last;
};

bool OpenCodec(IconvCodec& codec) {
    if (!codec.Ok())
        std::fprintf(stderr, "chartables: the C library cannot convert %s\n", codec.GetCharset().c_str());
    return codec.Ok();
}

bool IsPrivateUse(std::int32_t code) {
    return code >= 0xE000 && code <= 0xF8FF;
}

// The character of a cell: the source's, unless it has none or a
// private-use one and the filler has a character there.
std::int32_t CellCharacter(IconvCodec& source, IconvCodec* filler, const std::vector<std::uint8_t>& bytes) {
    std::int32_t code = source.Decode(bytes.data(), bytes.size());
    if (filler && (code <= 0 || IsPrivateUse(code))) {
        std::int32_t filled = filler->Decode(bytes.data(), bytes.size());
        if (filled > 0 && filled < 0x10000) code = filled;
    }
    return code > 0 && code < 0x10000 ? code : -1;
}

bool AddCharset(const CjkCharset& charset, TableSet& tables) {
    IconvCodec codec(charset.source), filler(charset.filler ? charset.filler : charset.source);
    if (!OpenCodec(codec) || !OpenCodec(filler)) return false;
    const CellList cells = charset.cells();

    std::vector<std::uint16_t> grid(charset.cell_count, kReplacement);
    for (const Cell& cell : cells) {
        std::int32_t code = CellCharacter(codec, charset.filler ? &filler : nullptr, cell.bytes);
        if (code > 0) grid[cell.index] = static_cast<std::uint16_t>(code);
    }
    if (!AddGrid(charset.grid_name, grid, tables)) return false;

    // Reverse: the code of each character of the grid, so that whatever the
    // encoders write decodes to the same character again; where several
    // cells hold one character, the cell the C library encodes it to wins,
    // else the first.
    std::map<std::uint64_t, const Cell*> cell_of_bytes;
    for (const Cell& cell : cells) cell_of_bytes.emplace(BytesKey(cell.bytes), &cell);
    std::map<char32_t, std::uint16_t> reverse;
    for (const Cell& cell : cells) {
        const char32_t code = grid[cell.index];
        if (code == kReplacement || reverse.count(code)) continue;
        auto canonical = cell_of_bytes.find(BytesKey(codec.Encode(code)));
        const bool canonical_fits = canonical != cell_of_bytes.end() && grid[canonical->second->index] == code;
        reverse[code] = canonical_fits ? canonical->second->code : cell.code;
    }
    std::vector<std::uint16_t> dense(charset.dense_last - charset.dense_first + 1, 0);
    std::vector<std::uint8_t> sparse;
    for (const auto& [code_point, code] : reverse) {
        if (code_point >= charset.dense_first && code_point <= charset.dense_last) {
            dense[code_point - charset.dense_first] = code;
        } else {
            AppendUnit(sparse, static_cast<std::uint16_t>(code_point));
            AppendUnit(sparse, code);
        }
    }
    tables.AddUnits(std::string(charset.rev_prefix) + "-1", dense);
    return AddReverseTable(std::string(charset.rev_prefix) + "-2", std::move(sparse), 4, tables);
}

// Whether the Big5-HKSCS decoder reads a code from the Big5 grid rather
// than from the HKSCS tables.
bool IsStandardBig5(int lead, int trail) {
    if (lead < 0xA1 || lead > 0xF9 || lead == 0xC7 || lead == 0xC8) return false;
    if (lead == 0xC6 && trail >= 0xA1) return false;
    return !(lead == 0xF9 && trail > 0xD5);
}

// The HKSCS area of Big5-HKSCS (leads 0x88-0xFE outside the standard Big5
// area; the decoder refuses lead 0x87): a code whose character the Big5
// grid holds at a code of the standard area becomes a compatibility record
// pointing there; every other character goes into the records of its plane,
// a second code of the same character into a compatibility record pointing
// at the first.
bool AddHkscsTables(TableSet& tables) {
    IconvCodec hkscs("BIG5-HKSCS"), big5("BIG5");
    if (!OpenCodec(hkscs) || !OpenCodec(big5)) return false;
    std::map<char32_t, std::uint16_t> plane0, plane2;
    std::map<std::uint16_t, std::uint16_t> compat;
    for (const Cell& cell : DoubleByteCells(0x88, 0xFE, Concat(Range(0x40, 0x7E), Range(0xA1, 0xFE)))) {
        if (IsStandardBig5(cell.bytes[0], cell.bytes[1])) continue;
        std::int32_t code = hkscs.Decode(cell.bytes.data(), cell.bytes.size());
        if (code <= 0 || code >= 0x30000 || (code >= 0x10000 && code < 0x20000)) continue;
        std::vector<std::uint8_t> in_big5 = big5.Encode(static_cast<char32_t>(code));
        if (in_big5.size() == 2 && IsStandardBig5(in_big5[0], in_big5[1]) &&
            CellCharacter(big5, &hkscs, in_big5) == code) {
            compat[cell.code] = static_cast<std::uint16_t>(in_big5[0] << 8 | in_big5[1]);
            continue;
        }
        auto& plane = code < 0x10000 ? plane0 : plane2;
        const char32_t key = static_cast<char32_t>(code < 0x10000 ? code : code - 0x20000);
        auto [first, added] = plane.emplace(key, cell.code);
        if (!added) compat[cell.code] = first->second;
    }
    auto records = [](const auto& map) {
        std::vector<std::uint8_t> bytes;
        for (const auto& [key, value] : map) {
            AppendUnit(bytes, static_cast<std::uint16_t>(key));
            AppendUnit(bytes, value);
        }
        return bytes;
    };
    return AddReverseTable("hkscs-plane-0", records(plane0), 4, tables) &&
           AddReverseTable("hkscs-plane-2", records(plane2), 4, tables) &&
           AddReverseTable("hkscs-compat", records(compat), 4, tables);
}

// GB18030 four-byte codes of the BMP are linear runs: one record {first code
// point, linear index} per run, linear index = ((b1 - 0x81) x 10 + b2 - 0x30)
// x 1260 + (b3 - 0x81) x 10 + b4 - 0x30. The runs of private-use characters
// are kept, so that no linear index falls into a gap that the decoder would
// bridge with wrong characters. The one four-byte code that the 2005
// edition moved to a private-use character (81 35 F4 37, U+E7C7) would break
// the ascending order and is left out: it reads as U+1E3F, the character of
// the first edition, through the run before it.
bool AddGb18030Table(TableSet& tables) {
    IconvCodec codec("GB18030");
    if (!OpenCodec(codec)) return false;
    std::vector<std::uint8_t> records;
    std::int32_t previous_code = -2, previous_index = -2;
    for (std::int32_t index = 0; index < 39420; ++index) {
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(0x81 + index / 12600),
                                       static_cast<std::uint8_t>(0x30 + index / 1260 % 10),
                                       static_cast<std::uint8_t>(0x81 + index / 10 % 126),
                                       static_cast<std::uint8_t>(0x30 + index % 10)};
        std::int32_t code = codec.Decode(bytes, 4);
        constexpr std::int32_t kMovedIndex = 7457;
        if (code < 0 || code >= 0x10000 || (index == kMovedIndex && IsPrivateUse(code))) continue;
        if (code != previous_code + 1 || index != previous_index + 1) {
            if (code <= previous_code) {
                std::fprintf(stderr, "chartables: GB18030 runs do not ascend at index %d\n", index);
                return false;
            }
            AppendUnit(records, static_cast<std::uint16_t>(code));
            AppendUnit(records, static_cast<std::uint16_t>(index));
        }
        previous_code = code;
        previous_index = index;
    }
    return AddReverseTable("gb18030-table", std::move(records), 4, tables);
}

// JIS X 0201: Roman in 0x00-0x7F and half-width katakana in 0xA1-0xDF.
bool AddJis0201Table(TableSet& tables) {
    IconvCodec codec("SHIFT_JIS");
    if (!OpenCodec(codec)) return false;
    std::vector<std::uint16_t> units(256, kReplacement);
    for (int byte = 0; byte < 256; ++byte) {
        if (byte >= 0x80 && (byte < 0xA1 || byte > 0xDF)) continue;
        const std::uint8_t input = static_cast<std::uint8_t>(byte);
        std::int32_t code = codec.Decode(&input, 1);
        if (code >= 0 && code < 0x10000) units[byte] = static_cast<std::uint16_t>(code);
    }
    tables.AddUnits("jis-0201", units);
    return true;
}

}  // namespace

bool AddCjkTables(TableSet& tables) {
    const std::vector<int> kTrails191 = Range(0x40, 0xFE);
    const CjkCharset kCharsets[] = {
        {"big5-table", "big5-rev-table", "BIG5", "BIG5-HKSCS", 94 * 191,
         [&] { return DoubleByteCells(0xA1, 0xFE, kTrails191); }, 0x4E00, 0x9FFF},
        {"gbk-table", "gbk-rev-table", "GBK", nullptr, 126 * 191,
         [&] { return DoubleByteCells(0x81, 0xFE, kTrails191); }, 0x4E00, 0x9FFF},
        {"ksc5601-table", "ksc5601-rev-table", "CP949", nullptr, 70 * 178 + 56 * 94, UhcCells, 0xAC00,
         0xD7A3},
        {"cns11643-table", "cns11643-rev-table", "EUC-TW", nullptr, 3 * 8742, CnsCells, 0x4E00, 0x9FFF},
        {"jis-0208", "jis-0208-rev", "EUC-JP", nullptr, 94 * 94, JisCells, 0x4E00, 0x9FFF},
    };
    for (const CjkCharset& charset : kCharsets) {
        if (!AddCharset(charset, tables)) return false;
    }
    return AddHkscsTables(tables) && AddGb18030Table(tables) && AddJis0201Table(tables);
}

}  // namespace velka::chartables
