#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_link.h"
#include "core/messages/message_dispatcher_list.h"
#include "core/text/byte_text.h"
#include "core/text/uni_string.h"
#include "url/loading/load_options.h"
#include "url/records/url_allocated.h"
#include "url/records/url_handle.h"

namespace velka {

class CacheStore;
class ContentReader;
class LoadHandler;
class LoadStateExtras;
class LoadingInformation;
class MessageDispatcher;
class TaggedRecord;
class UrlRecord;
class WindowPort;

// The loading engine of one URL record, made on demand and owned by the
// record: the dispatchers (windows) that wait for the URL with their
// registration words, the load handler that fetches the content, the
// current and previous content store, the loading information and the
// load-state flags. It tells the waiting dispatchers every step of a load by
// core messages. The list link files it in the URL manager's cache lists.
// Main thread only.
class UrlLoadState : public ListLink, public UrlAllocated {
public:
    // The most records a moved-to chain is followed through.
    static constexpr int kMaxChainSteps = 64;
    // Load-state flags.
    static constexpr std::uint32_t kSecurityLevelMask = 0x0000000F;
    static constexpr std::uint32_t kInlineRequester = 0x10;
    static constexpr std::uint32_t kDataAnnounced = 0x20;
    static constexpr std::uint32_t kResume = 0x40;
    static constexpr std::uint32_t kRangeSupportMask = 0x180;
    static constexpr int kRangeSupportShift = 7;
    static constexpr std::uint32_t kHandlerNeeded = 0x200;
    static constexpr std::uint32_t kBypassCaches = 0x400;
    static constexpr std::uint32_t kRevalidate = 0x800;
    static constexpr std::uint32_t kNoStore = 0x1000;
    static constexpr std::uint32_t kKeepStreamOpen = 0x2000;
    static constexpr std::uint32_t kIgnoreCookies = 0x4000;
    static constexpr std::uint32_t kCrossSite = 0x8000;
    static constexpr std::uint32_t kParentDomain = 0x10000;
    static constexpr std::uint32_t kProxyDecided = 0x20000;
    static constexpr std::uint32_t kUseProxy = 0x40000;
    static constexpr std::uint32_t kKeepAllHeaders = 0x80000;
    static constexpr std::uint32_t kCookieProbe = 0x100000;
    static constexpr std::uint32_t kOctetStreamRetyped = 0x200000;

    // Range support values.
    static constexpr int kRangesNone = 0;
    static constexpr int kRangesUnknown = 1;
    static constexpr int kRangesBytes = 2;
    // The security level of a new load state: unknown.
    static constexpr int kSecurityUnknown = 10;

    // Broadcast filters (the bits of MessageDispatcherList::Broadcast).
    static constexpr int kToAll = 0;
    static constexpr int kToPages = MessageDispatcherList::kOnlyNotInline;
    static constexpr int kToNotQuiet = MessageDispatcherList::kSkipFlagC;
    static constexpr int kToInlineNotQuiet =
        MessageDispatcherList::kOnlyInline | MessageDispatcherList::kSkipFlagC;
    static constexpr int kToPagesNotQuiet =
        MessageDispatcherList::kOnlyNotInline | MessageDispatcherList::kSkipFlagC;

    // Error codes of loads (each also a language-string number).
    static constexpr int kErrorRedirectNotLoaded = 21462;
    // Redirects followed in a row by one load before it fails with
    // kErrorRedirectNotLoaded: a loop ends in an error, not endless requests.
    static constexpr int kMostRedirectsInRow = 20;
    static constexpr int kErrorUnsupportedType = 32832;
    static constexpr int kErrorGeneric = 32868;
    static constexpr int kErrorOffline = 32871;
    static constexpr int kErrorMimePartMissing = 32887;
    static constexpr int kErrorDiskFull = 32905;
    static constexpr int kErrorShowMessage = 33045;
    static constexpr int kErrorPortRefused = 33050;
    static constexpr int kErrorLocalFilesOff = 33067;
    static constexpr int kErrorFileNotFound = 33120;
    static constexpr int kErrorRefused = 33366;
    static constexpr int kErrorCopyFailed = 34832;

    // Content of a finished load is released after this many seconds unused.
    static constexpr std::uint32_t kIdleSeconds = 300;

    // Construction in two steps; Init throws its status when it fails.
    explicit UrlLoadState(UrlRecord* record);
    void Init();
    // Leaves every subscription and list, releases the handler, deletes the
    // stores, the loading information and the extras; the record is filed
    // back in the URL table with load status 1.
    ~UrlLoadState() override;

    // The record forwards every core message it receives.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second);

    // Starting a load: the start answer is 1 when the request was taken (a
    // load runs or will run, the dispatcher was answered, or a refusal was
    // reported to it), 0 when nothing could be done.
    [[nodiscard]] int Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options);
    int StartLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options);
    int StartLoadHandler(MessageDispatcher* dispatcher, const UrlHandle& referrer);
    int Reload(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options,
               const ReloadOptions& reload);

    // Redirects. Called when a response ends with a redirect code: 0, a
    // negative status, or the answer of FollowRedirect.
    [[nodiscard]] int HandleRedirect();
    // Hands the waiting dispatchers to the moved-to URL: 0 when they were
    // handed over (or stay here by the user's choice), -1 when no load could
    // be started for them, another negative status on failure, or the
    // window's answer for targets that windows open themselves.
    [[nodiscard]] int FollowRedirect();

    // Sets the cross-site, ignore-cookies and parent-domain flags of this
    // load by comparing its host with the referrer's.
    void ClassifyCrossSite(const UrlHandle& referrer);
    // The cache-header rules of the meta elements (the text an 8-bit value
    // without surrounding blanks): an unreadable Expires date, no-cache and a
    // max-age of 0 ask for revalidation; no-store keeps the content from the
    // disk; the first expiry met counts; no-cache with private takes the URL
    // out of sharing. Nothing without loading information.
    void HandleExpiresHeader(const char* text);
    void HandlePragmaHeader(const char* text);
    void HandleCacheControlHeader(const char* text);

    // The data: loader: the content is the URL's own text, typed by its
    // media type; runs to its end inside the call (loaded or failed).
    void LoadDataUrl();
    // The file: loader: a file is read in place and announced inside the
    // call (sniffed when its type is not known and sniff is set); a folder
    // gets its listing handler as the load handler, which the caller starts.
    // Failures end the load with the status and the failure to the list.
    void LoadFileUrl(bool sniff);
    // The pages of the browser's own scheme: generated at once (help pages
    // redirect to the help folder); results only through the record's
    // status and the loading messages.
    void LoadInternalPage();
    // Loads a file: or data: URL at once, without dispatcher: 1 when
    // content is stored afterwards (or a load runs), else 0.
    int LoadLocalNow(bool sniff);

    // Sets or clears the cross-site flag of a record's load state (made when
    // needed).
    static void SetCrossSiteFlag(UrlRecord* record, bool value);

    // Loading.
    // Moves the handler's available bytes into the store and announces
    // them; a negative status when nothing was taken (nothing is broadcast
    // then).
    [[nodiscard]] int TakeHandlerData();
    // The redirect status code when a redirect is followed, else 0.
    int HandleLoadingFinished();
    void HandleLoadingFailed(int error);
    // Stops the handler and releases it; the stored content
    // stays.
    void AbortHandler();
    void ReleaseHandler();
    // One dispatcher leaves; loading stops when it was the last.
    void RemoveMessageDispatcher(MessageDispatcher* dispatcher);
    // The dispatcher (null: every one) stops waiting; the load stops when
    // none is left.
    void StopLoading(MessageDispatcher* dispatcher);
    void BroadcastMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int filter);
    // Every waiting dispatcher drops its subscriptions for the record; the
    // entries stay.
    void UnsubscribeDispatchers();
    // Registers a dispatcher with its words (flag A inline, B, C quiet); an
    // entry of the same dispatcher takes the new words. 0 or -2.
    [[nodiscard]] int AddDispatcher(MessageDispatcher* dispatcher, bool inline_load, bool quiet);
    // Every dispatcher leaves the list and drops its subscriptions for the
    // record.
    void ReleaseDispatchers();
    // Takes a started handler: the record subscribes for its messages on
    // the global dispatcher. 0, or the failure status (the handler is
    // released then).
    [[nodiscard]] int AdoptHandler(LoadHandler* handler);

    // Stores.
    // A new store for the content (the file stores when for_file); null for
    // URLs without store. Throws -2 when a needed store cannot be made.
    CacheStore* ChooseStore(bool for_file);
    // 1 when a current store exists afterwards.
    [[nodiscard]] int EnsureStore();
    // 1, or 0 after reporting the failure.
    [[nodiscard]] int CreateMemoryStore();
    // The current store becomes the previous one (finished); with
    // only_when_stored nothing happens without a current store.
    void RetireCurrentStore(bool only_when_stored);
    // The current store takes more data after a partial answer.
    void ReopenStore();
    void SetKeepStreamOpen();
    // A reader of the current content for the consumer; null without store.
    ContentReader* CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                       WindowPort* window);
    // 1 when the content is in a file afterwards (with create_store a
    // missing store is made first).
    int SaveContentToFile(bool create_store);
    // 0, or 34832 when the content could not be copied into a file.
    [[nodiscard]] int PrepareContentFile(int charset_option, bool decode_content_coding);
    std::uint32_t GetContentSize();
    int GetCacheType() const;
    const char16_t* GetCacheFileName();
    // The current store's file, saved first when possible; the cache folder
    // is prefixed unless the content is a local file. Empty without file.
    std::u16string GetCacheFilePath();
    // The previous store becomes current again when there is no current one;
    // a current store is finished.
    void KeepEarlierContent();
    // Releases content nobody uses (see the .cpp).
    void FreeUnusedContent();
    // 1 when the content class of the record may stay in memory by the
    // "Disk Cache" preferences.
    bool IsContentClassKept() const;

    // Loading information, made on first use; null (reported) when it cannot
    // be made.
    LoadingInformation* GetLoadingInformation();
    LoadingInformation* Info() const { return info_; }
    // Sends nothing when there is no loading information or the header of
    // the current response was announced.
    bool HeaderSentOrNoInfo() const;
    // Announces the content type of the current response to the pages:
    // MSG_URL_HEADER_LOADED (first visit), the header-sent mark, the record
    // used.
    void AnnounceHeader(int filter);
    // The load fails with the error before any handler ran (status 5,
    // failure to the pages, the status to inline requesters).
    void FailStart(int error);

    // Texts of the load.
    // A Content-Type text: its first token becomes the MIME type and decides
    // the record's content type (37 for an empty type); for text types the
    // charset parameter becomes the charset. 0 (also when the text has no
    // token) or the failure status.
    [[nodiscard]] int SetMimeType(const char* content_type);
    // The MIME type, or the response's Content-Type text when it is empty;
    // null without either.
    const char* GetMimeType() const;
    // The current store's content coding when it has one, else the
    // response's; null without.
    const char* GetContentCoding() const;
    // Seconds since 1970: the Last-Modified date of an http or https
    // response, the file's modification time of a file: URL; 0 when unknown.
    std::uint32_t GetLastModified();
    [[nodiscard]] int SetMimeTypeText(const char* text) { return mime_type_.SetText(text); }
    [[nodiscard]] int SetCharset(const char* text) { return charset_.SetText(text); }
    [[nodiscard]] int SetCharsetSetting(const char* text) { return charset_setting_.SetText(text); }
    [[nodiscard]] int SetCharsetHint(const char* text) { return charset_hint_.SetText(text); }
    [[nodiscard]] int SetErrorDetail(const char16_t* text) { return error_detail_.SetText(text); }
    [[nodiscard]] int SetSecurityText(const char16_t* text) { return security_text_.SetText(text); }
    [[nodiscard]] int SetProgressText(const char16_t* text) { return progress_text_.SetText(text); }
    const char* MimeType() const { return mime_type_.Text(); }
    const char* Charset() const { return charset_.Text(); }
    const char* CharsetSetting() const { return charset_setting_.Text(); }
    const char* CharsetHint() const { return charset_hint_.Text(); }
    const char16_t* ErrorDetail() const { return error_detail_.Text(); }
    const char16_t* SecurityText() const { return security_text_.Text(); }
    const char16_t* ProgressText() const { return progress_text_.Text(); }

    // Set once the content type was decided from the content itself.
    bool IsSniffed() const { return sniffed_; }
    void SetSniffed() { sniffed_ = true; }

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

    // Fields.
    UrlRecord* Record() const { return record_; }
    std::uint32_t Flags() const { return flags_; }
    bool HasFlags(std::uint32_t bits) const { return (flags_ & bits) != 0; }
    // The inline-requester flag as 0 or 1, the second parameter of
    // MSG_URL_DATA_LOADED.
    int InlineFlag() const { return HasFlags(kInlineRequester) ? 1 : 0; }
    void SetFlags(std::uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    int SecurityLevel() const { return static_cast<int>(flags_ & kSecurityLevelMask); }
    void SetSecurityLevel(int level);
    int RangeSupport() const { return static_cast<int>((flags_ & kRangeSupportMask) >> kRangeSupportShift); }
    void SetRangeSupport(int support);
    std::uint32_t StoredTime() const { return stored_time_; }
    void SetStoredTime(std::uint32_t time) { stored_time_ = time; }
    std::uint32_t ContentLength() const { return content_length_; }
    void SetContentLength(std::uint32_t length) { content_length_ = length; }
    MessageDispatcherList& Dispatchers() { return *dispatchers_; }
    LoadHandler* Handler() const { return handler_; }
    CacheStore* Store() const { return store_; }
    CacheStore* PreviousStore() const { return previous_store_; }
    LoadStateExtras* Extras() const { return extras_; }
    // Takes over the extras (deleting those it had).
    void SetExtras(LoadStateExtras* extras);

    // The content-type code of a MIME type for the record's URL (the URL's
    // extension, unless left out, judges an octet stream when server types
    // are not trusted).
    int DecideContentTypeOf(const char* mime_type, bool with_extension = true);
    // The second parameter of MSG_URL_LOADING_STATUS: the status in the low
    // 16 bits, the error code (0: none) in the high 16 bits.
    static std::intptr_t LoadingStatusValue(int status, int error);

    // Choosing and starting the load handler by URL type: 1 when started
    // or answered, 0 when it failed or was refused.
    [[nodiscard]] int CreateLoadHandlerByType(MessageDispatcher* dispatcher, const UrlHandle& referrer);

    // Attributes of the load (Part of the record's attribute calls).
    // The request option of http and https loads (on by default).
    void SetRequestOption(bool on);
    int GetRequestOption() const;
    int GetResponseCode() const;
    bool IsAttachment() const;
    int MustRevalidate() const;
    bool IsUserAgentUnchanged() const;
    // Only while a multipart body is read; releasing a set hold switches to
    // the waiting part unless that switch is posted already.
    void SetHoldNextPart(bool hold);
    int GetAliasNumber() const;

    // The cache index: writes the load state's fields of the record's entry
    // (nothing without a store file; unless periodic the store keeps its
    // file); reads them back in place of Init, throwing the status of a
    // failure.
    void WriteCacheRecord(TaggedRecord& entry, bool periodic);
    void ReadFromCacheRecord(TaggedRecord& entry, const char16_t* cache_folder);

    // The moved-to URL of the record's last response, or of the last record
    // of the chain with to_end; null when the URL was not redirected.
    UrlHandle* GetMovedToUrl(bool to_end);

private:
    // The type of a data: URL from the (escaped) text before its comma;
    // base64 tells whether the data is base64. 0 or the failure status.
    [[nodiscard]] int SetDataUrlType(std::string header, bool& base64);
    void FailDataUrl();
    void FailFileLoad(int error);
    // Internal pages: the common end of every page but help; the blank page
    // (0 or a failure status); the help redirect (false when the name is
    // refused or the target cannot be made).
    void EndInternalPage();
    [[nodiscard]] int WriteBlankPage();
    bool WriteHelpRedirect(const char* name);
    void ReadLocalFile(const std::u16string& path, std::uint32_t size, bool sniff);
    // A page from the network asks for a file: URL: refused and answered.
    bool RefusedLocalFile(MessageDispatcher* dispatcher, const UrlHandle& referrer,
                          const LoadOptions& options);
    // True when the first registration of the list is quiet (flag C).
    bool FirstRegistrationQuiet() const;
    // The common tail of a finished, failed or stopped load for the list.
    void AnnounceData();
    void TakeDataAndAnnounce();
    [[nodiscard]] int StoreHandlerBytes();
    void HandleRestart();
    // Copies the content through a reader into a new file store that
    // replaces the current one; 0, or 34832.
    [[nodiscard]] int CopyContentToFileStore(int charset_option, bool decode_content_coding);
    // Subscribes the record for the handler's messages on the global
    // dispatcher; 0 or the status.
    [[nodiscard]] int SubscribeForHandler();
    // Redirect steps.
    bool MayFollow(UrlRecord& target) const;
    // Carries the request to the target; 1 to go on, 0 when the dispatchers
    // stay here, a negative status on failure.
    [[nodiscard]] int PrepareTarget(const UrlHandle& target, MessageDispatcherList& waiting);
    // The target to load after the loop check.
    UrlHandle CheckRedirectLoop(const UrlHandle& target);
    [[nodiscard]] int MoveDispatchersTo(const UrlHandle& target, MessageDispatcherList* waiting);
    // Verdicts of comparing a host with its referring host.
    enum SiteVerdict { kSameSite, kOtherSite, kParentOfReferrer };
    static int CompareSites(const std::string& referring, const std::string& host, const UrlLoadState* from);
    void WriteInformation(TaggedRecord& record) const;
    void ReadInformation(TaggedRecord& record);
    // The store over the entry's file: a local file that still exists, or
    // a disk-cache file.
    void RestoreStore(TaggedRecord& entry, const char* utf8_name);
    // Answers a refused or failed request to its dispatcher alone: nothing
    // when quiet, the status when inline, else the failure.
    void AnswerRequester(MessageDispatcher* dispatcher, const LoadOptions& options, int error);
    // A dispatcher joins the running load.
    int JoinLoad(MessageDispatcher* dispatcher, const LoadOptions& options);
    // The load starts anew for the dispatcher.
    int StartNewLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options);
    // Refusals before registration; true when the request was answered.
    bool RefusedPort(MessageDispatcher* dispatcher, const LoadOptions& options);
    bool RefusedOffline(MessageDispatcher* dispatcher, const LoadOptions& options);
    // Lowers the security level to 0 (unless https) and tells the window.
    void MarkInsecure(MessageDispatcher* dispatcher, int flag);
    // Types that other code fills: the start answer, or -1 to go on.
    [[nodiscard]] int AnswerPartTypes(MessageDispatcher* dispatcher, const LoadOptions& options);
    // Asks the user to confirm a user name given in the URL; true when the
    // start ends here (the question is open, or could not be asked).
    bool AskAboutUserName(const UrlHandle& referrer);
    void HandleLoginReply(std::uintptr_t number, int answer);
    bool NeedsHostNameExpansion() const;
    // 1 when the expansion loader started, else 0 after failing the load.
    [[nodiscard]] int StartHostNameExpansion(const UrlHandle& referrer);
    // Whether this load goes through the proxy: 3 to go on, 0 on failure.
    [[nodiscard]] int DecideProxy();
    // Starts the adopted handler: 1, or 0 after failing the load.
    int RunHandler(LoadHandler* handler);
    // Shows the load's message to the user; the load goes on.
    void ShowLoadMessage(int error);
    void HandleNewPart();
    void SwitchToNewPart();
    void HandlePartFinished();
    // The one dispatcher's reader of the current store, or null.
    ContentReader* ReaderOf(MessageDispatcher* dispatcher) const;
    void DeleteStore(CacheStore*& store);

    UrlRecord* record_;
    MessageDispatcherList* dispatchers_ = nullptr;
    std::uint32_t flags_ = 0;
    std::uint32_t stored_time_ = 0;
    std::uint32_t content_length_ = 0;
    ByteText mime_type_;
    ByteText charset_;
    ByteText charset_setting_;
    ByteText charset_hint_;
    UniString security_text_;
    UniString error_detail_;
    UniString progress_text_;
    LoadHandler* handler_ = nullptr;
    CacheStore* previous_store_ = nullptr;
    CacheStore* store_ = nullptr;
    LoadingInformation* info_ = nullptr;
    LoadStateExtras* extras_ = nullptr;
    bool sniffed_ = false;
    // Set while a stop runs down the moved-to chain.
    bool stopping_ = false;
    // Redirects followed since the load that the user (not a redirect)
    // started.
    int redirects_in_row_ = 0;
};

}  // namespace velka
