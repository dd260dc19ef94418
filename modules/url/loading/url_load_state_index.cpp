// The load state's part of a cache-index entry: its fields from tag 5 on,
// with the loading information as the nested record 16.
#include <string>

#include "core/files/disk_file.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/uni_string.h"
#include "url/cache/cache_store.h"
#include "url/cache/cache_store_kinds.h"
#include "url/loading/content_sniffing.h"
#include "url/loading/link_header_entry.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Tags of the entry.
enum : std::uint32_t {
    // These numbers are what the cache index holds, so changing one makes entries written earlier
    // unreadable. Some fields sit directly in the entry, the others in the nested information
    // record.
    kTagStoredTime = 5,
    kTagLoadStatus = 7,
    kTagContentLength = 8,
    kTagMimeType = 9,
    kTagCharset = 10,
    kTagFileName = 13,
    kTagInformation = 16,
    kTagDate = 21,
    kTagExpiry = 22,
    kTagLastModified = 23,
    kTagContentType = 24,
    kTagEntityTag = 25,
    kTagMovedTo = 26,
    kTagReason = 27,
    kTagResponseCode = 28,
    kTagRefreshUrl = 29,
    kTagRefreshDelay = 30,
    kTagDispositionName = 31,
    kTagContentCoding = 32,
    kTagContentLocation = 33,
    kTagUserAgentMode = 37,
    kTagUserAgentVersion = 38,
    kTagLocalFileText = 43,
    kTagRangeSupport = 44,
    kTagLink = 45,
    kTagContentLanguage = 46,
    // This tag and the next carry no value: they are written with AddFlagField, and the reader
    // asks only whether they are there.
    kTagLocalFile = 0x8000000Cu,
    kTagRevalidate = 0x8000000Fu,
};

// Null and empty texts are not written, so on reading an empty text and a missing field are the
// same thing. AddInteger, by contrast, writes zeros too.
void AddText(TaggedRecord& record, std::uint32_t tag, const char* text) {
    if (text && *text) record.AddStringField(nullptr, tag, text);
}

void AddInteger(TaggedRecord& record, std::uint32_t tag, std::uint32_t value) {
    record.AddIntegerField(nullptr, tag, value, false);
}

// The UTF-8 form of a 16-bit text; throws -2 when out of memory.
void AddUniText(TaggedRecord& record, std::uint32_t tag, const char16_t* text) {
    if (!text || !*text) return;
    ByteText utf8;
    ThrowIfFailed(utf8.SetUtf8(text, static_cast<int>(std::char_traits<char16_t>::length(text))));
    record.AddStringField(nullptr, tag, utf8.Text());
}

// A text field into a text; absent fields leave it as it is.
void ReadText(TaggedRecord& record, std::uint32_t tag, ByteText& out) {
    // Reading relies on the target being empty beforehand, because an absent field does not clear
    // it. A field that is present but has no text does set the target to an empty text.
    if (!record.HasField(tag)) return;
    ByteString text;
    if (!record.GetStringFieldInto(tag, text)) ThrowStatus(kStatusOutOfMemory);
    out.SetTextOrThrow(text.Text() ? text.Text() : "");
}

}  // namespace

// Writes nothing at all unless the store has a file name, since an entry without content on disk
// would have nothing to restore. That test also guarantees WriteInformation a store.
void UrlLoadState::WriteCacheRecord(TaggedRecord& entry, bool periodic) {
    if (!store_ || !store_->GetFileName()) return;
    AddInteger(entry, kTagStoredTime, stored_time_);
    AddInteger(entry, kTagLoadStatus, static_cast<std::uint32_t>(record_->GetLoadStatus()));
    AddInteger(entry, kTagContentLength, content_length_);
    AddText(entry, kTagMimeType, mime_type_.Text());
    AddText(entry, kTagCharset, charset_.Text());
    if (HasFlags(kRevalidate)) entry.AddFlagField(nullptr, kTagRevalidate);
    if (info_) {
        // The nested record is filled completely before it is added to the entry.
        TaggedRecord information(kTagInformation);
        WriteInformation(information);
        entry.AddRecord(information, nullptr);
    }
    // The local file flag decides in RestoreStore how the file name is read: as a path to an
    // existing file, or as a plain name in the cache folder.
    if (store_->GetCacheType() == kCacheTypeLocalFile) {
        entry.AddFlagField(nullptr, kTagLocalFile);
        AddInteger(entry, kTagRangeSupport, static_cast<std::uint32_t>(RangeSupport()));
        if (LocalFileInfo* local = extras_ ? extras_->AsLocalFile() : nullptr)
            AddText(entry, kTagLocalFileText, local->text.Text());
    }
    AddUniText(entry, kTagFileName, store_->GetFileName());
    // The file is kept only on a write that is not periodic, and only after its name is in the
    // entry: a conversion that throws above leaves before this line.
    if (!periodic) store_->KeepFile();
}

// Needs both info_ and store_; WriteCacheRecord checks them before calling.
void UrlLoadState::WriteInformation(TaggedRecord& record) const {
    AddInteger(record, kTagUserAgentMode, static_cast<std::uint32_t>(info_->GetUserAgentMode()));
    AddInteger(record, kTagUserAgentVersion, static_cast<std::uint32_t>(info_->GetUserAgentVersion()));
    AddText(record, kTagDate, info_->date.Text());
    if (info_->expiry) AddInteger(record, kTagExpiry, info_->expiry);
    AddText(record, kTagLastModified, info_->last_modified.Text());
    AddText(record, kTagEntityTag, info_->entity_tag.Text());
    AddText(record, kTagContentType, info_->content_type.Text());
    // The codings the store reports win over the ones in the response header, which serve only
    // when the store names none.
    const char* codings = store_->ContentCodings();
    AddText(record, kTagContentCoding, codings && *codings ? codings : info_->content_coding.Text());
    // A text read back from an earlier entry comes first. Otherwise the target's name is written
    // without its password, which keeps the password out of the index. ReadInformation fills only
    // the text, so a restored entry takes the first branch when written again.
    if (!info_->moved_to_text.IsEmpty())
        AddText(record, kTagMovedTo, info_->moved_to_text.Text());
    else if (UrlHandle* target = info_->MovedTo())
        AddText(record, kTagMovedTo, target->Record()->Name().GetName(kUrlNameWithoutPassword));
    AddText(record, kTagContentLocation, info_->content_location.Text());
    AddText(record, kTagContentLanguage, info_->content_language.Text());
    AddText(record, kTagReason, info_->reason.Text());
    AddInteger(record, kTagResponseCode, info_->response_code);
    if (!info_->refresh_url.IsEmpty()) {
        AddText(record, kTagRefreshUrl, info_->refresh_url.Text());
        // The delay is signed but is stored as 16 unsigned bits: -1 is written as 65535, and the
        // cast to int16_t in ReadInformation turns it back into -1. It is written only together
        // with a refresh URL.
        AddInteger(record, kTagRefreshDelay, static_cast<std::uint16_t>(info_->refresh_delay));
    }
    AddUniText(record, kTagDispositionName, info_->disposition_file_name.Text());
    // Links share one tag, one field for each, and the reader collects them again with
    // FindNextField.
    for (ListLink* link = info_->Links().First(); link; link = link->Next())
        AddText(record, kTagLink, static_cast<LinkHeaderEntry*>(link)->Text());
}

// Reports failure by throwing a status. The order matters: the information is read first because
// both the content type and the store's codings depend on it, and sniffing waits until the store
// is back.
void UrlLoadState::ReadFromCacheRecord(TaggedRecord& entry, const char16_t* cache_folder) {
    (void)cache_folder;
    dispatchers_ = NewOrNull<MessageDispatcherList>();
    if (!dispatchers_) ThrowStatus(kStatusOutOfMemory);
    stored_time_ = entry.GetIntegerField(kTagStoredTime);
    record_->SetLoadStatus(static_cast<int>(entry.GetIntegerField(kTagLoadStatus)));
    // The entry holds no security level, so a restored URL starts with an unknown one.
    SetSecurityLevel(kSecurityUnknown);
    content_length_ = entry.GetIntegerField(kTagContentLength);
    ReadText(entry, kTagMimeType, mime_type_);
    ReadText(entry, kTagCharset, charset_);
    SetFlags(kRevalidate, entry.HasField(kTagRevalidate));
    if (TaggedRecord* information = entry.FindField(kTagInformation)) {
        information->ParseSubRecords(nullptr);
        // ReadInformation writes straight through info_, so the information has to exist before
        // the call.
        if (!GetLoadingInformation()) ThrowStatus(kStatusOutOfMemory);
        ReadInformation(*information);
    }
    // The type in the loading information is preferred; the MIME type from the entry itself serves
    // when that is missing or empty.
    const char* type_text = info_ && !info_->content_type.IsEmpty() ? info_->content_type.Text() : mime_type_.Text();
    record_->SetContentType(DecideContentTypeOf(type_text));
    ByteString file_name;
    if (entry.HasField(kTagFileName) && !entry.GetStringFieldInto(kTagFileName, file_name))
        ThrowStatus(kStatusOutOfMemory);
    if (file_name.Text() && *file_name.Text()) RestoreStore(entry, file_name.Text());
    if (record_->ContentTypeCode() == kContentTypeUndecided) ThrowIfFailed(SniffContentType(this));
}

void UrlLoadState::ReadInformation(TaggedRecord& record) {
    // The mode and the version make sense only as a pair, so an entry with just one of them leaves
    // the user agent as it is.
    if (record.HasField(kTagUserAgentMode) && record.HasField(kTagUserAgentVersion)) {
        info_->SetUserAgent(static_cast<int>(record.GetIntegerField(kTagUserAgentMode)),
                            static_cast<int>(record.GetIntegerField(kTagUserAgentVersion)));
    }
    ReadText(record, kTagDate, info_->date);
    info_->expiry = record.GetIntegerField(kTagExpiry);
    ReadText(record, kTagLastModified, info_->last_modified);
    ReadText(record, kTagContentType, info_->content_type);
    ReadText(record, kTagContentCoding, info_->content_coding);
    ReadText(record, kTagEntityTag, info_->entity_tag);
    ReadText(record, kTagMovedTo, info_->moved_to_text);
    ReadText(record, kTagReason, info_->reason);
    // The value is cut to 16 bits, whatever size the entry holds.
    info_->response_code = static_cast<std::uint16_t>(record.GetIntegerField(kTagResponseCode));
    ReadText(record, kTagRefreshUrl, info_->refresh_url);
    ReadText(record, kTagContentLocation, info_->content_location);
    ReadText(record, kTagContentLanguage, info_->content_language);
    if (record.HasField(kTagRefreshUrl))
        info_->refresh_delay = static_cast<std::int16_t>(record.GetIntegerField(kTagRefreshDelay));
    ByteText name;
    ReadText(record, kTagDispositionName, name);
    if (name.Text()) ThrowIfFailed(info_->disposition_file_name.SetUtf8(name.Text()));
    for (TaggedRecord* field = record.FindField(kTagLink); field; field = record.FindNextField(field, kTagLink)) {
        auto* link = NewOrNull<LinkHeaderEntry>();
        if (!link) ThrowStatus(kStatusOutOfMemory);
        // The link joins the list before it is read, so that if reading throws, the list already
        // holds it and it is not lost.
        link->AppendTo(&info_->Links());
        link->ReadFromRecord(*field);
    }
}

void UrlLoadState::RestoreStore(TaggedRecord& entry, const char* utf8_name) {
    UniString name;
    ThrowIfFailed(name.SetUtf8(utf8_name));
    if (entry.HasField(kTagLocalFile)) {
        DiskFile file;
        file.SetPath(name.Text());
        // A local file that has gone gets no store, but its range support and extra text are
        // restored all the same.
        if (file.Exists()) {
            store_ = LocalFileStore::Create(record_, name.Text());
            if (!store_) ThrowStatus(kStatusOutOfMemory);
        }
        SetRangeSupport(entry.HasField(kTagRangeSupport) ? static_cast<int>(entry.GetIntegerField(kTagRangeSupport))
                                                         : kRangesUnknown);
        if (record_->Name().GetType() == 1) {
            auto* local = NewOrNull<LocalFileInfo>();
            if (!local) ThrowStatus(kStatusOutOfMemory);
            // Handed over before the text is read, so a throw in ReadText does not leave the
            // object without an owner. If no text turns up it is taken away again, and
            // WriteCacheRecord then finds nothing to write for it.
            SetExtras(local);
            ReadText(entry, kTagLocalFileText, local->text);
            if (local->text.IsEmpty()) SetExtras(nullptr);
        }
        return;
    }
    // A cache file is named by a plain name in the cache folder: a name
    // that would reach another folder gets no store.
    std::u16string_view plain = name.Text();
    // A name such as "a1.tmp" passes, while "..", "x/a1.tmp" and "c:a1.tmp" do not. The URL then
    // stays without a store, and no error is raised.
    if (plain.find_first_of(u"\\/:") != std::u16string_view::npos || plain == u"." || plain == u"..") return;
    store_ = DiskCacheStore::Create(record_, name.Text());
    if (!store_) ThrowStatus(kStatusOutOfMemory);
    // The new store does not know how its file is coded, so the codings from the entry are given
    // back to it. WriteInformation asks the store first when the entry is written again.
    if (info_ && !info_->content_coding.IsEmpty()) ThrowIfFailed(store_->SetContentCodings(info_->content_coding.Text()));
}

}  // namespace velka
