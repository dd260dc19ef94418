// The cookie file: the domain tree as tagged records.

#include <strings.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/memory/memory_manager.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_domain.h"
#include "url/cookies/cookie_file_format.h"
#include "url/cookies/cookie_path.h"
#include "url/cookies/cookie_rules.h"
#include "url/cookies/cookie_store.h"

namespace velka {

namespace {

std::string PortListText(const std::vector<std::uint16_t>& ports) {
    std::string text;
    for (std::uint16_t port : ports) {
        if (!text.empty()) text += ',';
        text += std::to_string(port);
    }
    return text;
}

// Writes the cookies that outlive the session, depth first.
class CookieFileWriter {
public:
    CookieFileWriter(RecordFile& file, std::uint32_t now) : file_(file), now_(now) {}

    // Writes the node's path level, its child domains and an end record; the root has no path
    // level, and ReadDomainLevel expects the same. A cookie at the root path of example.com gives:
    // domain com, path end, domain example, cookie, path end, then three domain ends, for example,
    // com and the root.
    void WriteDomainLevel(CookieDomain& node) {
        if (node.ParentDomain()) WritePathLevel(node.Paths());
        for (CookieDomain* child = node.FirstChildDomain(); child; child = child->NextSiblingDomain()) {
            // Looks through the whole branch, because a label without cookies of its own must
            // still be written when a domain below it has some.
            if (!DomainKeepsCookies(*child)) continue;
            TaggedRecord record(kCookieDomainRecord);
            record.AddStringField(&kCookieFileSizes, kCookieLabelField, child->Name().c_str());
            Write(record);
            WriteDomainLevel(*child);
        }
        Write(TaggedRecord(kCookieDomainEnd));
    }

private:
    // The exception leaves WriteCookieFile before the commit, so a partly written file does not
    // take the place of the current one.
    void Write(const TaggedRecord& record) {
        if (!file_.WriteRecord(record)) ThrowStatus(kStatusWriteFailed);
    }
    // A cookie with expiry 0 fails the comparison, so session cookies stay out even without
    // kDiscard. With now_ at 100, an expiry of 100 is dropped and 101 is kept.
    bool Keeps(const Cookie& cookie) const {
        return !cookie.Has(Cookie::kDiscard) && cookie.Fields().expiry > now_;
    }
    bool PathKeepsCookies(const CookiePath& node) const {
        for (ListLink* link = node.Cookies().First(); link; link = link->Next())
            if (Keeps(*static_cast<const Cookie*>(link))) return true;
        for (CookiePath* child = node.FirstChildPath(); child; child = child->NextSiblingPath())
            if (PathKeepsCookies(*child)) return true;
        return false;
    }
    bool DomainKeepsCookies(CookieDomain& node) const {
        if (PathKeepsCookies(node.Paths())) return true;
        for (CookieDomain* child = node.FirstChildDomain(); child; child = child->NextSiblingDomain())
            if (DomainKeepsCookies(*child)) return true;
        return false;
    }
    void WritePathLevel(CookiePath& node) {
        // Cookies go out in list order and ReadPathLevel appends them, so a list keeps its order
        // when read back.
        for (ListLink* link = node.Cookies().First(); link; link = link->Next()) {
            const Cookie& cookie = *static_cast<const Cookie*>(link);
            if (Keeps(cookie)) WriteCookie(cookie);
        }
        for (CookiePath* child = node.FirstChildPath(); child; child = child->NextSiblingPath()) {
            if (!PathKeepsCookies(*child)) continue;
            TaggedRecord record(kCookiePathRecord);
            record.AddStringField(&kCookieFileSizes, kCookieSegmentField, child->Name().c_str());
            Write(record);
            WritePathLevel(*child);
        }
        Write(TaggedRecord(kCookiePathEnd));
    }
    // The flag fields are present only when set. kDiscard needs none, since Keeps bars such
    // cookies; kProtected is not saved, so a cookie read back starts without it.
    void WriteCookie(const Cookie& cookie) {
        const CookieFields& fields = cookie.Fields();
        TaggedRecord record(kCookieRecord);
        record.AddStringField(&kCookieFileSizes, kCookieNameField, fields.name.c_str());
        record.AddStringField(&kCookieFileSizes, kCookieValueField, fields.value.c_str());
        record.AddIntegerField(&kCookieFileSizes, kCookieExpiryField, fields.expiry, false);
        record.AddIntegerField(&kCookieFileSizes, kCookieLastUsedField, fields.last_used, false);
        if (cookie.Has(Cookie::kSecure)) record.AddFlagField(&kCookieFileSizes, kCookieSecureFlag);
        if (cookie.Has(Cookie::kDirectoryPath)) record.AddFlagField(&kCookieFileSizes, kCookieDirectoryFlag);
        if (cookie.Has(Cookie::kHostOnly)) record.AddFlagField(&kCookieFileSizes, kCookieHostOnlyFlag);
        // A version 0 cookie goes out without these fields; on reading, StringField gives an empty
        // text where the record yields none.
        if (fields.version != 0) {
            record.AddIntegerField(&kCookieFileSizes, kCookieVersionField, static_cast<std::uint32_t>(fields.version), true);
            record.AddStringField(&kCookieFileSizes, kCookieCommentField, fields.comment.c_str());
            record.AddStringField(&kCookieFileSizes, kCookieCommentUrlField, fields.comment_url.c_str());
            record.AddStringField(&kCookieFileSizes, kCookieReceivedDomainField, cookie.ReceivedDomain().c_str());
            record.AddStringField(&kCookieFileSizes, kCookieReceivedPathField, cookie.ReceivedPath().c_str());
            record.AddIntegerField(&kCookieFileSizes, kCookiePortGivenField, cookie.Has(Cookie::kPortGiven) ? 1 : 0, false);
            if (!fields.port_text.empty())
                record.AddStringField(&kCookieFileSizes, kCookiePortTextField, fields.port_text.c_str());
            if (!fields.ports.empty())
                record.AddStringField(&kCookieFileSizes, kCookiePortListField, PortListText(fields.ports).c_str());
        }
        if (cookie.Marks() & Cookie::kMark1) record.AddFlagField(&kCookieFileSizes, kCookieMark1Flag);
        if (cookie.Marks() & Cookie::kMark2) record.AddFlagField(&kCookieFileSizes, kCookieMark2Flag);
        if (cookie.Has(Cookie::kCrossSite)) record.AddFlagField(&kCookieFileSizes, kCookieCrossSiteFlag);
        Write(record);
    }

    RecordFile& file_;
    std::uint32_t now_;
};

// Reads the records of a cookie file into the tree. The end of the file, or
// a damaged record, ends every open level: what was read stays.
class CookieFileReader {
public:
    CookieFileReader(RecordFile& file, std::uint32_t& count, std::uint32_t now)
        : file_(file), count_(count), now_(now) {}

    // Mirrors WriteDomainLevel: the path level first, except at the root, then child domains up to
    // the end record. depth is 0 at the root and grows by one for each nested domain or path.
    void ReadDomainLevel(CookieDomain& node, int depth) {
        if (node.ParentDomain()) {
            // Only the path level of such a label is passed over; for "com" the child domains that
            // follow are still read.
            if (node.IsTopLevel() && IsUnsavedTopLevel(node.Name())) SkipLevels(1);
            else ReadPathLevel(node.Paths(), depth);
            // Trims before the child domains are read, so unless the label came up earlier in the
            // file, the victims are this node's own cookies.
            node.EvictDownTo(CookieStore::kMaxCookiesPerDomain, now_);
        }
        while (std::unique_ptr<TaggedRecord> record = Next()) {
            if (record->Tag() == kCookieDomainEnd) return;
            if (record->Tag() != kCookieDomainRecord) continue;
            // Bounds the recursion whatever the file holds. The domain record has opened two
            // levels, its own and its path level, so both must be closed before reading goes on
            // here.
            if (depth >= kCookieFileMaxDepth) {
                SkipLevels(2);
                continue;
            }
            // A label that appears twice leads to the same node, so its cookies are merged.
            CookieDomain* child = node.FindOrCreateChild(StringField(*record, kCookieLabelField));
            ReadDomainLevel(*child, depth + 1);
        }
    }

private:
    // A top-level label without a dot other than "localdomain": the file
    // keeps no cookies for such a node itself.
    static bool IsUnsavedTopLevel(const std::string& label) {
        return label.find('.') == std::string::npos && strcasecmp(label.c_str(), "localdomain") != 0;
    }
    static std::string StringField(TaggedRecord& record, std::uint32_t tag) {
        std::string text;
        // The field text is a buffer to be released here: it is copied, then freed with
        // Deallocate. Null gives an empty text.
        if (char* field = record.GetStringField(tag)) {
            text = field;
            Deallocate(field);
        }
        return text;
    }
    // Once a read fails, ended_ makes each later call return null, so the loops of the open levels
    // finish one after another without reading the file again.
    std::unique_ptr<TaggedRecord> Next() {
        if (ended_) return nullptr;
        std::unique_ptr<TaggedRecord> record(file_.ReadRecord());
        if (!record) ended_ = true;
        else if (!record->IsFlagRecord()) record->ParseSubRecords(&file_.FieldSizes());
        return record;
    }
    // Passes over the records of open levels: a domain record opens a
    // domain and its path level, a path record one path level, an end
    // record closes one.
    void SkipLevels(int open) {
        // From open 1, a path record makes it 2 and two path ends bring it to 0. A domain record
        // adds 2 because a path end and a domain end must follow.
        while (open > 0) {
            std::unique_ptr<TaggedRecord> record = Next();
            if (!record) return;
            if (record->Tag() == kCookieDomainRecord) open += 2;
            else if (record->Tag() == kCookiePathRecord) open += 1;
            else if (record->Tag() == kCookieDomainEnd || record->Tag() == kCookiePathEnd) open -= 1;
        }
    }
    // depth carries on from the domain levels, so domains and path segments share one limit: a
    // domain at depth 3 leaves room for 253 nested path levels.
    void ReadPathLevel(CookiePath& node, int depth) {
        while (std::unique_ptr<TaggedRecord> record = Next()) {
            if (record->Tag() == kCookiePathEnd) return;
            if (record->Tag() == kCookieRecord) {
                ReadCookie(*record)->AppendTo(&node.Cookies());
            } else if (record->Tag() == kCookiePathRecord) {
                if (depth >= kCookieFileMaxDepth) SkipLevels(1);
                else ReadPathLevel(*node.FindOrCreateChild(StringField(*record, kCookieSegmentField)), depth + 1);
            }
        }
    }
    Cookie* ReadCookie(TaggedRecord& record) {
        // Counted in the store from here on; if a later step throws, the unique_ptr deletes the
        // cookie and the count goes back.
        std::unique_ptr<Cookie> cookie(new Cookie(count_));
        CookieFields& fields = cookie->Fields();
        fields.name = StringField(record, kCookieNameField);
        fields.value = StringField(record, kCookieValueField);
        fields.expiry = record.GetIntegerField(kCookieExpiryField);
        fields.last_used = record.GetIntegerField(kCookieLastUsedField);
        cookie->Set(Cookie::kSecure, record.HasField(kCookieSecureFlag));
        cookie->Set(Cookie::kDirectoryPath, record.HasField(kCookieDirectoryFlag));
        cookie->Set(Cookie::kHostOnly, record.HasField(kCookieHostOnlyFlag));
        cookie->Set(Cookie::kCrossSite, record.HasField(kCookieCrossSiteFlag));
        // Clears the top bit so that the signed version cannot be negative: 0xFFFFFFFF becomes
        // 0x7FFFFFFF.
        fields.version = static_cast<std::int32_t>(record.GetIntegerField(kCookieVersionField) & 0x7FFFFFFF);
        fields.comment = StringField(record, kCookieCommentField);
        fields.comment_url = StringField(record, kCookieCommentUrlField);
        cookie->ReceivedDomain() = StringField(record, kCookieReceivedDomainField);
        cookie->ReceivedPath() = StringField(record, kCookieReceivedPathField);
        cookie->Set(Cookie::kPortGiven, record.GetIntegerField(kCookiePortGivenField) != 0);
        fields.port_text = StringField(record, kCookiePortTextField);
        fields.ports = ReadPortList(StringField(record, kCookiePortListField));
        cookie->SetMarks(static_cast<std::uint8_t>((record.HasField(kCookieMark1Flag) ? Cookie::kMark1 : 0) |
                                                   (record.HasField(kCookieMark2Flag) ? Cookie::kMark2 : 0)));
        return cookie.release();
    }
    RecordFile& file_;
    std::uint32_t& count_;
    std::uint32_t now_;
    bool ended_ = false;
};

// A file of the folder opened for reading or writing, or null.
DiskFile* OpenFile(const std::u16string& folder, const char16_t* name, int mode) {
    std::unique_ptr<DiskFile> file(new DiskFile());
    file->SetPath((folder + name).c_str());
    if (file->Open(kFileKindData, mode, 0, 0) < 0) return nullptr;
    return file.release();
}

}  // namespace

void CookieStore::EnsureCookiesLoaded() {
    if (!read_) ReadCookieFile();
}

void CookieStore::ReadCookieFile() {
    // Set before the work, so it stays true when there is no folder or the load throws, and
    // EnsureCookiesLoaded does not try again.
    read_ = true;
    std::u16string folder = Folder();
    if (folder.empty()) return;
    try {
        bool loaded = false;
        // The first name that opens as a record file wins, and the other is not read. A file
        // damaged halfway counts as loaded, with the cookies read so far.
        for (const char16_t* name : {kCookieFileName, kOldCookieFileName}) {
            DiskFile* file = OpenFile(folder, name, kFileModeRead);
            if (!file) continue;
            RecordFile records;
            if (!records.OpenForReading(file)) continue;
            ReadRecordFile(records);
            loaded = true;
            break;
        }
        // While read_ is false WriteCookieFile does nothing, so a tree that was not loaded does
        // not replace the file on disk.
        if (!loaded && !ReadLegacyFile(folder)) read_ = false;
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    std::uint32_t now = CookieNow();
    // This limit covers the whole store. Deleting a cookie lowers count_ through its destructor,
    // and so do the expired ones the search removes.
    while (count_ > kMaxCookies) {
        Cookie* victim = root_->FindEvictionCandidate(now, now, false);
        // Gives up above the limit when the remaining cookies are protected or were last used
        // after now.
        if (!victim) return;
        delete victim;
    }
}

void CookieStore::ReadRecordFile(RecordFile& file) {
    CookieFileReader reader(file, count_, CookieNow());
    reader.ReadDomainLevel(*root_, 0);
}

void CookieStore::WriteCookieFile() {
    if (!read_) return;
    std::u16string folder = Folder();
    if (folder.empty()) ThrowStatus(kStatusFailed);
    try {
        DiskFile* file = OpenFile(folder, kNewCookieFileName, kFileModeWrite);
        if (!file) ThrowStatus(kStatusWriteFailed);
        RecordFile records;
        if (!records.OpenForWriting(file, kCookieFileApplicationVersion, kCookieFileSizes.tag_size, kCookieFileSizes.length_size))
            ThrowStatus(kStatusWriteFailed);
        CookieFileWriter(records, CookieNow()).WriteDomainLevel(*root_);
        // A write that failed (a full disk) leaves the file as it was.
        ThrowIfFailed(CommitRecordFile(records, folder.c_str(), kCookieFileName, kNewCookieFileName, kOldCookieFileName));
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    // Reached only after a successful commit; a throw above leaves changed_ as it was, so
    // WriteCookieFileIfChanged can try again.
    changed_ = false;
}

void CookieStore::WriteCookieFileIfChanged() {
    if (read_ && changed_) WriteCookieFile();
}

}  // namespace velka
