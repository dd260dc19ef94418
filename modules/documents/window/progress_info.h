#pragma once

#include <cstdint>

namespace velka {

// What a browser window hands to its loading listener about the current
// load: inline resources loaded and started, bytes loaded and expected, the
// status text and whether data is arriving (loading states 11 and 12).
struct ProgressInfo {
    std::int32_t inline_loaded = 0;
    std::int32_t inline_total = 0;
    std::int32_t bytes_loaded = 0;
    std::int32_t bytes_expected = 0;
    const char16_t* status_text = nullptr;
    std::int32_t data_arriving = 0;
};

// The four inline-resource counters a document reports.
struct InlineLoadCounts {
    std::int32_t loaded = 0;
    std::int32_t loaded_bytes = 0;
    std::int32_t total = 0;
    std::int32_t expected_bytes = 0;
};

}  // namespace velka
