#include "cjk_tables.h"

#include <cstdio>
#include <functional>
#include <map>

#include "iconv_codec.h"
#include "table_checks.h"

namespace velka::chartables {

namespace {

constexpr std::uint16_t kReplacement = 0xFFFD;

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
// cells. Reverse codes keep the plane in the high bits of the two bytes:
// plane 1 both set, plane 2 both clear, plane 14 the row byte's set only.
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
                int row_code = plane == 2 ? row & 0x7F : row;
                int column_code = plane == 1 ? column : column & 0x7F;
                cells.push_back({static_cast<std::size_t>(slot * 8742 + (row - 0xA1) * 94 + (column - 0xA1)),
                                 bytes, static_cast<std::uint16_t>(row_code << 8 | column_code)});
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
    const char* grid_source;
    const char* rev_source;  // the charset whose characters the encoders write
    std::size_t cell_count;
    std::function<CellList()> cells;
    char32_t dense_first, dense_last;
};

bool OpenCodec(IconvCodec& codec) {
    if (!codec.ok())
        std::fprintf(stderr, "chartables: the C library cannot convert %s\n", codec.charset().c_str());
    return codec.ok();
}

bool AddCharset(const CjkCharset& charset, TableSet& tables) {
    IconvCodec grid_codec(charset.grid_source), rev_codec(charset.rev_source);
    if (!OpenCodec(grid_codec) || !OpenCodec(rev_codec)) return false;
    const CellList cells = charset.cells();

    std::vector<std::uint16_t> grid(charset.cell_count, kReplacement);
    for (const Cell& cell : cells) {
        std::int32_t code = grid_codec.Decode(cell.bytes.data(), cell.bytes.size());
        if (code > 0 && code < 0x10000) grid[cell.index] = static_cast<std::uint16_t>(code);
    }
    if (!AddGrid(charset.grid_name, grid, tables)) return false;

    // Reverse: the code of each character of the encoders' charset; where
    // several cells give one character, the cell the C library encodes it to
    // wins, else the first.
    std::map<std::uint64_t, std::uint16_t> code_of_bytes;
    for (const Cell& cell : cells) code_of_bytes.emplace(BytesKey(cell.bytes), cell.code);
    std::map<char32_t, std::uint16_t> reverse;
    for (const Cell& cell : cells) {
        std::int32_t code = rev_codec.Decode(cell.bytes.data(), cell.bytes.size());
        if (code <= 0 || code >= 0x10000 || reverse.count(static_cast<char32_t>(code))) continue;
        auto canonical = code_of_bytes.find(BytesKey(rev_codec.Encode(static_cast<char32_t>(code))));
        reverse[static_cast<char32_t>(code)] =
            canonical != code_of_bytes.end() ? canonical->second : cell.code;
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

// HKSCS additions to Big5: characters of Big5-HKSCS that plain Big5 lacks,
// by plane, and HKSCS codes whose character plain Big5 has at another code.
bool AddHkscsTables(TableSet& tables) {
    IconvCodec hkscs("BIG5-HKSCS"), big5("BIG5");
    if (!OpenCodec(hkscs) || !OpenCodec(big5)) return false;
    std::map<char32_t, std::uint16_t> plane0, plane2;
    std::vector<std::uint8_t> compat;
    for (const Cell& cell : DoubleByteCells(0x87, 0xFE, Concat(Range(0x40, 0x7E), Range(0xA1, 0xFE)))) {
        std::int32_t code = hkscs.Decode(cell.bytes.data(), cell.bytes.size());
        if (code <= 0 || code == big5.Decode(cell.bytes.data(), cell.bytes.size())) continue;
        std::vector<std::uint8_t> in_big5 = big5.Encode(static_cast<char32_t>(code));
        if (in_big5.size() == 2) {
            AppendUnit(compat, cell.code);
            AppendUnit(compat, static_cast<std::uint16_t>(in_big5[0] << 8 | in_big5[1]));
        } else if (code < 0x10000) {
            plane0.emplace(static_cast<char32_t>(code), cell.code);
        } else if (code >= 0x20000 && code < 0x30000) {
            plane2.emplace(static_cast<char32_t>(code - 0x20000), cell.code);
        }
    }
    auto records = [](const std::map<char32_t, std::uint16_t>& plane) {
        std::vector<std::uint8_t> bytes;
        for (const auto& [code_point, code] : plane) {
            AppendUnit(bytes, static_cast<std::uint16_t>(code_point));
            AppendUnit(bytes, code);
        }
        return bytes;
    };
    return AddReverseTable("hkscs-plane-0", records(plane0), 4, tables) &&
           AddReverseTable("hkscs-plane-2", records(plane2), 4, tables) &&
           AddReverseTable("hkscs-compat", std::move(compat), 4, tables);
}

// GB18030 four-byte codes of the BMP are linear runs: one record {first code
// point, linear index} per run, linear index = ((b1 - 0x81) x 10 + b2 - 0x30)
// x 1260 + (b3 - 0x81) x 10 + b4 - 0x30. The one four-byte code that the
// 2005 edition moved to a private-use character (0x8135F437, U+E7C7) would
// break the ascending order and is left out.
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
        if (code < 0 || code >= 0x10000 || (code >= 0xE000 && code <= 0xF8FF)) continue;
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
        {"big5-table", "big5-rev-table", "BIG5-HKSCS", "BIG5", 94 * 191,
         [&] { return DoubleByteCells(0xA1, 0xFE, kTrails191); }, 0x4E00, 0x9FFF},
        {"gbk-table", "gbk-rev-table", "GBK", "GBK", 126 * 191,
         [&] { return DoubleByteCells(0x81, 0xFE, kTrails191); }, 0x4E00, 0x9FFF},
        {"ksc5601-table", "ksc5601-rev-table", "CP949", "CP949", 70 * 178 + 56 * 94, UhcCells, 0xAC00,
         0xD7A3},
        {"cns11643-table", "cns11643-rev-table", "EUC-TW", "EUC-TW", 3 * 8742, CnsCells, 0x4E00, 0x9FFF},
        {"jis-0208", "jis-0208-rev", "EUC-JP", "EUC-JP", 94 * 94, JisCells, 0x4E00, 0x9FFF},
    };
    for (const CjkCharset& charset : kCharsets) {
        if (!AddCharset(charset, tables)) return false;
    }
    return AddHkscsTables(tables) && AddGb18030Table(tables) && AddJis0201Table(tables);
}

}  // namespace velka::chartables
