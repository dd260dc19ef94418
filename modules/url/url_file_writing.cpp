// The files the URL manager keeps: written every minute while the browser
// runs and once more at shut-down.
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "url/cookies/cookie_store.h"
#include "url/url_manager.h"

namespace velka {

namespace {

constexpr int kWriteIntervalMs = 60000;

// Runs a write that throws its failure status; answers that status.
template <typename Write>
int Answer(Write write) {
    try {
        write();
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

}  // namespace

int UrlManager::WriteAllFiles() {
    return Answer([this] {
        cookies_->WriteCookieFileIfChanged();
        ThrowIfFailed(WritePeriodicFiles());
    });
}

int UrlManager::WriteFiles() {
    return Answer([this] {
        cookies_->WriteCookieFile();
        // Only files read at start-up are written back.
        int index = index_read_ ? WriteCacheIndex() : kStatusOk;
        int visited = visited_read_ ? WriteVisitedLinks() : kStatusOk;
        if (index == kStatusOutOfMemory || visited == kStatusOutOfMemory) ThrowStatus(kStatusOutOfMemory);
    });
}

int UrlManager::StartPeriodicWrites() {
    if (!GlobalDispatcher || CacheMessageTarget != this) return kStatusFailed;
    if (writes_started_) return kStatusOk;
    if (!GlobalDispatcher->PostDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0, kWriteIntervalMs)) return kStatusFailed;
    writes_started_ = true;
    return kStatusOk;
}

void UrlManager::StopPeriodicWrites() {
    if (writes_started_ && GlobalDispatcher) GlobalDispatcher->RemoveDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0);
    if (disk_trim_pending_ && GlobalDispatcher) GlobalDispatcher->RemoveDelayedMessage(MSG_CACHE_CHECK_SIZE, 0, 0);
    disk_trim_pending_ = false;
    writes_started_ = false;
    if (CacheMessageTarget == this) CacheMessageTarget = nullptr;
}

int UrlManager::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    (void)first;
    (void)second;
    if (message == MSG_CACHE_CHECK_SIZE) {
        CheckCacheSize();
        return 0;
    }
    if (message != MSG_CACHE_WRITE_INDEX) return 0;
    // A failed write leaves the files as they were; the next one tries again.
    (void)WriteAllFiles();
    if (GlobalDispatcher) (void)GlobalDispatcher->PostDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0, kWriteIntervalMs);
    return 0;
}

}  // namespace velka
