// Writes "chartables.bin" from the Unicode character database and the C
// library's converters:  velka_chartables_generator UNICODE_DATA_DIR OUTPUT
#include <cstdio>

#include "cjk_tables.h"
#include "single_byte_tables.h"
#include "table_set.h"
#include "unicode_tables.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s UNICODE_DATA_DIR OUTPUT\n", argv[0]);
        return 2;
    }
    velka::chartables::TableSet tables;
    if (!velka::chartables::AddUnicodeTables(argv[1], tables) ||
        !velka::chartables::AddSingleByteTables(tables) || !velka::chartables::AddCjkTables(tables) ||
        !tables.Write(argv[2]))
        return 1;
    std::printf("chartables: %zu tables written to %s\n", tables.Tables().size(), argv[2]);
    return 0;
}
