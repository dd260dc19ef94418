// The history file of the global history.
#include <cstdint>
#include <initializer_list>
#include <new>

#include "core/files/disk_file.h"
#include "core/status.h"
#include "core/text/text_length.h"
#include "core/text/uni_string.h"
#include "documents/history/global_history.h"
#include "documents/history/global_history_item.h"
#include "platform/clib/time_functions.h"
#include "platform/dialogs/message_boxes.h"

namespace velka {

namespace {

// Lines are read into buffers of 4096 bytes: at most 4094 bytes of a line
// are kept, the rest of a longer line is skipped.
constexpr int kLineBuffer = 4095;
// Titles and URLs are written cut to this many characters.
constexpr int kWrittenTextLimit = 4095;
constexpr int kCorruptHistoryMessage = 21431;

// A whole line of decimal digits with an optional minus sign (white space
// around it allowed), within 32 bits.
bool ParseNumberLine(const UniString& line, std::int64_t& out) {
    const char16_t* p = line.Text() ? line.Text() : u"";
    while (*p == u' ' || *p == u'\t') ++p;
    bool negative = *p == u'-';
    if (negative) ++p;
    std::int64_t value = 0;
    const char16_t* digits = p;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > 0xFFFFFFFFll) return false;
    }
    if (p == digits) return false;
    while (*p == u' ' || *p == u'\t' || *p == u'\r') ++p;
    if (*p) return false;
    out = negative ? -value : value;
    return true;
}

bool ReadLine(DiskFile& file, UniString& line) {
    return file.ReadTextLine(line, kLineBuffer, true, false);
}

// The last visit of an entry: seconds since 1970 that make a local time.
bool ParseVisitTime(const UniString& line, std::uint32_t& out) {
    std::int64_t value = 0;
    if (!ParseNumberLine(line, value) || value < 0) return false;
    auto seconds = static_cast<clib::TimeSeconds>(value);
    if (!clib::localtime(&seconds)) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

int GlobalHistory::Read(DiskFile& file) {
    try {
        UniString title;
        UniString url;
        UniString line;
        bool four_lines = true;
        while (ReadLine(file, title) && ReadLine(file, url) && ReadLine(file, line)) {
            std::uint32_t visit = 0;
            bool visit_ok = ParseVisitTime(line, visit);
            std::uint32_t interval = GlobalHistoryItem::kNoInterval;
            if (four_lines) {
                // Files of the older form have no interval line: what
                // follows the last visit is the next entry's title.
                long position = file.GetPosition();
                std::int64_t value = 0;
                if (!ReadLine(file, line) || !ParseNumberLine(line, value) || value == 0) {
                    four_lines = false;
                    if (position < 0 || !file.SeekFromStart(position)) four_lines = true;
                } else if (value > 0) {
                    interval = static_cast<std::uint32_t>(value);
                }
            }
            if (!visit_ok) {
                (void)ShowInfoMessageBox(nullptr, nullptr, kCorruptHistoryMessage, nullptr, nullptr);
                RemoveAll();
                return kStatusOk;
            }
            if (int status = AddOrUpdate(url.Text(), title.Text(), visit, interval, true); status < 0) return status;
        }
    } catch (int status) {
        return status == kStatusOutOfMemory ? status : kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

bool GlobalHistory::Write(DiskFile& file) const {
    try {
        UniString text;
        bool written = true;
        for (ListLink* link = items_.Last(); link; link = link->Prev()) {
            const auto* item = static_cast<const GlobalHistoryItem*>(link);
            for (const char16_t* part : {item->Title(), item->Url()}) {
                int length = UniLength(part);
                text.SetTextNOrThrow(part, length < kWrittenTextLimit ? length : kWrittenTextLimit);
                written = file.WriteLine(text) && written;
            }
            std::uint32_t interval = item->Interval();
            written = file.WriteLongLine(static_cast<long>(item->LastVisit())) && written;
            written = file.WriteLongLine(interval == GlobalHistoryItem::kNoInterval ? -1L : static_cast<long>(interval)) &&
                      written;
        }
        return written;
    } catch (int) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace velka
