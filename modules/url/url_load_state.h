#pragma once

#include <cstdint>

#include "core/messages/message_dispatcher_list.h"
#include "core/messages/message_target.h"
#include "core/text/byte_text.h"
#include "url/url_allocated.h"
#include "url/url_handle.h"

namespace velka {

class CacheStore;
class ContentReader;
class MessageDispatcher;
class UrlRecord;
class WindowPort;

// The loading engine of one URL record, made on demand: it belongs to its
// record, which deletes it. It knows the dispatchers that wait for the URL,
// owns the store of the current content (and the one kept from before the
// current load) and the texts that describe the content.
class UrlLoadState : public MessageTarget, public UrlAllocated {
public:
    // Load-state flags.
    static constexpr std::uint32_t kInlineRequester = 0x10;
    static constexpr std::uint32_t kDataAnnounced = 0x20;
    static constexpr std::uint32_t kKeepStreamOpen = 0x2000;
    static constexpr std::uint32_t kNoStore = 0x1000;
    // Security level of a new load state (low four bits).
    static constexpr std::uint32_t kInitialSecurityLevel = 10;

    explicit UrlLoadState(UrlRecord* record) : record_(record) {}
    // Deletes both stores; readers of them stay alive, detached.
    ~UrlLoadState() override;

    UrlRecord* Record() const { return record_; }

    // The URL this load was redirected to; the empty handle when it was not.
    const UrlHandle& MovedTo() const { return moved_to_; }
    void SetMovedTo(const UrlHandle& target) { moved_to_ = target; }

    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    // The inline-requester flag as 0 or 1, the second parameter of
    // MSG_URL_DATA_LOADED.
    int InlineFlag() const { return (flags_ & kInlineRequester) ? 1 : 0; }

    MessageDispatcherList& Dispatchers() { return dispatchers_; }
    // Posts the message to the waiting dispatchers the filter admits
    // (MessageDispatcherList's filter bits).
    void BroadcastMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int filter);

    // The texts that describe the content; 0 or -2.
    const char* MimeType() const { return mime_type_.Text(); }
    [[nodiscard]] int SetMimeTypeText(const char* text) { return mime_type_.SetText(text); }
    const char* Charset() const { return charset_.Text(); }
    [[nodiscard]] int SetCharset(const char* name);
    // The encoding setting in force when the charset was decided.
    const char* CharsetSetting() const { return charset_setting_.Text(); }
    [[nodiscard]] int SetCharsetSetting(const char* setting);
    // The charset the referring element or document suggests.
    const char* CharsetHint() const { return charset_hint_.Text(); }
    [[nodiscard]] int SetCharsetHint(const char* name);
    // Set once the content type was decided from the content itself.
    bool IsSniffed() const { return sniffed_; }
    void SetSniffed() { sniffed_ = true; }

    // Stores: the current content, and the one kept from before the load
    // until new content arrives.
    CacheStore* Store() const { return store_; }
    CacheStore* PreviousStore() const { return previous_store_; }
    // A new store for the content of this URL (a temporary file store, kept
    // in memory while it can be); with for_file never a no-store one. Throws
    // -2 when it cannot be made.
    CacheStore* ChooseStore(bool for_file);
    // 1 when a current store exists afterwards.
    int EnsureStore();
    // Stops loading for the reason and keeps the stored content: the current
    // store is finished, or without one the previous store becomes current.
    void AbortHandler(int reason);
    // A reader of the current content for the consumer; null without store.
    ContentReader* CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                       WindowPort* window);

    // Generated documents: the system writes content into the URL itself.
    // Appends bytes (a store is made at the first write; when that fails
    // loading is aborted and nothing is written).
    void WriteDocumentData(const void* bytes, std::uint32_t count);
    // Appends an 8-bit text without its terminator.
    void WriteDocumentText(const char* text);
    // Appends the code units of a 16-bit text (two bytes each).
    void WriteDocumentUniText(const char16_t* text);
    // Ends the document: loaded, the store finished, and the readers and
    // waiting dispatchers told.
    void FinishDocumentData();

private:
    UrlRecord* record_;
    UrlHandle moved_to_;
    MessageDispatcherList dispatchers_;
    std::uint32_t flags_ = kInitialSecurityLevel;
    ByteText mime_type_;
    ByteText charset_;
    ByteText charset_setting_;
    ByteText charset_hint_;
    bool sniffed_ = false;
    CacheStore* previous_store_ = nullptr;
    CacheStore* store_ = nullptr;
};

}  // namespace velka
