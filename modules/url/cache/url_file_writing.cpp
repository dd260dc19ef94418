// The files the URL manager keeps: written every minute while the browser
// runs and once more at shut-down.
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "url/cookies/cookie_store.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

constexpr int kWriteIntervalMs = 60000;
constexpr int kIdleCheckIntervalMs = 10000;

// Runs a write that throws its failure status; answers that status.
template <typename Write>
int Answer(Write write) {
    // Only an int status and a failed allocation become return values; an exception of another
    // type passes on to the caller.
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
        // A status thrown by the cookie write ends the lambda, so the periodic files are then not
        // written in this round.
        cookies_->WriteCookieFileIfChanged();
        ThrowIfFailed(WritePeriodicFiles());
    });
}

int UrlManager::WriteFiles() {
    return Answer([this] {
        cookies_->WriteCookieFile();
        // Only files read at start-up are written back.
        int index = index_read_ ? WriteCacheIndex() : kStatusOk;
        // Both writes run before either status is examined, so a failed index write does not keep
        // the visited links from being written.
        int visited = visited_read_ ? WriteVisitedLinks() : kStatusOk;
        if (index == kStatusOutOfMemory || visited == kStatusOutOfMemory) ThrowStatus(kStatusOutOfMemory);
    });
}

// Can be called again without posting a message twice, because each flag is set only after its
// message was accepted. If the second post fails, the first flag stays set and a later call posts
// just the missing one. The manager must already be GlobalCacheMessageTarget.
int UrlManager::StartPeriodicWrites() {
    if (!GlobalDispatcher || GlobalCacheMessageTarget != this) return kStatusFailed;
    if (!writes_started_) {
        if (!GlobalDispatcher->PostDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0, kWriteIntervalMs)) return kStatusFailed;
        writes_started_ = true;
    }
    if (!idle_checks_started_) {
        if (!GlobalDispatcher->PostDelayedMessage(MSG_URL_IDLE_CHECK, 0, 0, kIdleCheckIntervalMs)) return kStatusFailed;
        idle_checks_started_ = true;
    }
    PostDeletion();
    return kStatusOk;
}

void UrlManager::StopPeriodicWrites() {
    if (GlobalDispatcher) {
        // The flags tell which messages are outstanding, so they are read here before being
        // cleared below.
        if (writes_started_) GlobalDispatcher->RemoveDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0);
        if (idle_checks_started_) GlobalDispatcher->RemoveDelayedMessage(MSG_URL_IDLE_CHECK, 0, 0);
        // Both kinds of trim share one message, so either flag is reason to remove it.
        if (disk_trim_pending_ || memory_trim_pending_)
            GlobalDispatcher->RemoveDelayedMessage(MSG_CACHE_CHECK_SIZE, 0, 0);
        if (deletion_posted_) GlobalDispatcher->RemoveDelayedMessage(MSG_CACHE_DELETE_FILES, 0, 0);
    }
    disk_trim_pending_ = memory_trim_pending_ = false;
    writes_started_ = idle_checks_started_ = deletion_posted_ = false;
    // After this StartPeriodicWrites fails until the manager is made the message target again.
    if (GlobalCacheMessageTarget == this) GlobalCacheMessageTarget = nullptr;
}

int UrlManager::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    (void)first;
    (void)second;
    switch (message) {
        case MSG_CACHE_CHECK_SIZE:
            CheckCacheSize();
            break;
        case MSG_CACHE_DELETE_FILES:
            // The message has been delivered, so StopPeriodicWrites no longer has one to remove.
            deletion_posted_ = false;
            DeletePendingCacheFiles(false);
            break;
        case MSG_URL_IDLE_CHECK:
            // Each round posts the next one itself, and idle_checks_started_ stays set throughout,
            // so StopPeriodicWrites knows to remove the message that is pending.
            FreeUnusedResources();
            if (GlobalDispatcher)
                (void)GlobalDispatcher->PostDelayedMessage(MSG_URL_IDLE_CHECK, 0, 0, kIdleCheckIntervalMs);
            break;
        case MSG_CACHE_WRITE_INDEX:
            // A failed write leaves the files as they were; the next one
            // tries again.
            (void)WriteAllFiles();
            if (GlobalDispatcher)
                (void)GlobalDispatcher->PostDelayedMessage(MSG_CACHE_WRITE_INDEX, 0, 0, kWriteIntervalMs);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace velka
