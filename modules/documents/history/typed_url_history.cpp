/*
 * Keeps typed addresses in an array of fixed size that owns its strings, newest at index 0, with
 * the slots below count_ in use. Add either moves a known address to the front or shifts the
 * others back to make room for a new copy. Save walks from the last slot, so the oldest entry is
 * written first.
 */
#include "documents/history/typed_url_history.h"

#include <new>
#include <string_view>

#include "core/allocation.h"
#include "core/files/disk_file.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/text/text_duplicates.h"
#include "core/text/uni_string.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

bool CarriesPassword(const char16_t* text) {
    if (!GlobalUrlManager) return true;
    UrlHandle url;
    GlobalUrlManager->GetUrl(text, url);
    // Text that gives no URL has no password to look for, so it may be recorded.
    if (url.IsEmpty()) return false;
    const char* password = url.Record()->Name().GetPassword();
    return password && *password;
}

}  // namespace

TypedUrlHistory* TypedUrlHistory::Create(int capacity) {
    if (capacity < 1) capacity = 0;
    auto* history = new (std::nothrow) TypedUrlHistory(capacity);
    if (!history) return nullptr;
    // With a capacity of 0 the array stays null; Add returns early then, and the loops run over a
    // count_ of 0.
    if (capacity > 0) {
        history->entries_.reset(new (std::nothrow) char16_t*[static_cast<std::size_t>(capacity)]());
        if (!history->entries_) {
            delete history;
            return nullptr;
        }
    }
    return history;
}

TypedUrlHistory* TypedUrlHistory::CreateOrThrow(int capacity) {
    TypedUrlHistory* history = Create(capacity);
    if (!history) ThrowStatus(kStatusOutOfMemory);
    return history;
}

TypedUrlHistory::~TypedUrlHistory() {
    Clear();
}

void TypedUrlHistory::Add(const char16_t* text) {
    if (!text || capacity_ == 0 || CarriesPassword(text)) return;
    for (int i = 0; i < count_; ++i) {
        if (std::u16string_view(entries_[i]) != text) continue;
        char16_t* found = entries_[i];
        // Counts i itself down, which is fine as the function returns right after. With A, B, C
        // and C found, A and B move back and the result is C, A, B.
        for (; i > 0; --i) entries_[i] = entries_[i - 1];
        entries_[0] = found;
        return;
    }
    // Copied before an entry is dropped, so running out of memory leaves the list as it was.
    char16_t* copy = DuplicateTrimmed(text);
    if (!copy) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    // A full list frees its last string and the shift below overwrites that slot: A, B, C at
    // capacity 3 become D, A, B. Otherwise count_ grows first, so the last entry has a slot to
    // move into.
    if (count_ == capacity_)
        Deallocate(entries_[count_ - 1]);
    else
        ++count_;
    for (int i = count_ - 1; i > 0; --i) entries_[i] = entries_[i - 1];
    entries_[0] = copy;
}

void TypedUrlHistory::Clear() {
    for (int i = 0; i < count_; ++i) {
        Deallocate(entries_[i]);
        entries_[i] = nullptr;
    }
    count_ = 0;
}

bool TypedUrlHistory::Save(DiskFile& file) const {
    try {
        bool written = file.WriteShortLine(count_);
        UniString line;
        for (int i = count_ - 1; i >= 0; --i) {
            line.SetTextOrThrow(entries_[i]);
            // The write stands before the && so that the remaining lines are still tried after one
            // has failed.
            written = file.WriteLine(line) && written;
        }
        return written;
    } catch (int) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace velka
