#pragma once

#include <cstdint>

#include "core/files/disk_file.h"
#include "core/text/byte_string.h"

namespace velka {

// How much history is kept and where, how long visited links stay visited,
// and the charsets that decode documents when nothing else decides.
struct HistoryPrefs {
    std::int16_t max_direct_lines = 10;   // -20 to 20 once read
    std::int16_t max_window_lines = 100;  // -20 to 20 once read
    std::int16_t max_global_lines = 0;    // -500 to 500 once read
    DiskFile windows_file;
    DiskFile direct_history_file;
    DiskFile global_history_file;
    std::int16_t link_expiry_days = 10;   // 0 to 99
    std::int16_t link_expiry_hours = 10;  // 0 to 99
    ByteString forced_encoding;            // null when none
    ByteString fallback_encoding;          // a canonical charset name
};

}  // namespace velka
