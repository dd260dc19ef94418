/*
 * Turns a folder into an HTML page that lists its entries, written piece by piece into the URL's
 * load state. Load announces the document, reads and sorts the whole folder into entries_ and
 * posts the first data-ready message. Each ReadOwnData call then writes one slice: the head if it
 * is still due, some rows, and the end of the page once no row is left. The members head_written_,
 * table_started_ and done_ and the written flag of each entry carry the progress from one call to
 * the next.
 */
#include "url/loading/file_load_handler.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/utilities/locale_settings.h"
#include "platform/clib/time_functions.h"
#include "url/records/content_type.h"
#include "url/loading/directory_lister.h"
#include "url/pages/text_to_html.h"
#include "url/pages/internal_page_head.h"
#include "url/pages/language_text.h"
#include "url/names/url_escaping.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Language strings of the listing.
constexpr int kStringKilobytes = 22253;
constexpr int kStringFolderType = 22494;
constexpr int kStringNameHeading = 22496;
constexpr int kStringTypeHeading = 22497;
constexpr int kStringSizeHeading = 22498;
constexpr int kStringTimeHeading = 22499;
constexpr char16_t kLocalFilePrefix[] = u"file://localhost/";
// Has to match the length of kLocalFilePrefix without its closing zero, since it serves both to
// compare the prefix and to cut it off.
constexpr std::size_t kLocalFilePrefixLength = 17;
// The longest extension that shows as the type of a file.
constexpr std::size_t kLongestTypeExtension = 4;

std::u16string Ascii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Number(const char* format, unsigned value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    return Ascii(digits);
}

// The display name as UTF-8 bytes, each widened to one character.
std::u16string Utf8Widened(const char16_t* name) {
    std::u16string widened;
    for (const char16_t* p = name; *p; ++p) {
        char32_t c = *p;
        // Joins a surrogate pair into one code point: D83D DE00 gives 1F600, which leaves as F0 9F
        // 98 80. At the end of the name p[1] is the closing zero and fails the test. A surrogate
        // without its partner is encoded by itself in three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            widened.push_back(static_cast<char16_t>(c));
        } else if (c < 0x800) {
            widened.push_back(static_cast<char16_t>(0xC0 | (c >> 6)));
            widened.push_back(static_cast<char16_t>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            widened.push_back(static_cast<char16_t>(0xE0 | (c >> 12)));
            widened.push_back(static_cast<char16_t>(0x80 | ((c >> 6) & 0x3F)));
            widened.push_back(static_cast<char16_t>(0x80 | (c & 0x3F)));
        } else {
            widened.push_back(static_cast<char16_t>(0xF0 | (c >> 18)));
            widened.push_back(static_cast<char16_t>(0x80 | ((c >> 12) & 0x3F)));
            widened.push_back(static_cast<char16_t>(0x80 | ((c >> 6) & 0x3F)));
            widened.push_back(static_cast<char16_t>(0x80 | (c & 0x3F)));
        }
    }
    return widened;
}

std::u16string UrlEscaped(const std::u16string& text) {
    // Room for three characters, as in %XX, for each one of the text, plus the closing zero.
    std::vector<char16_t> buffer(text.size() * 3 + 1);
    EscapeUrlCharacters(buffer.data(), text.c_str(), true, true);
    return buffer.data();
}

// The type column: the folder text, or the upper-cased extension of a name
// whose last dot is not its first character and has at most four
// characters after it.
std::u16string TypeText(const DirectoryEntry& entry) {
    if (entry.kind == DirectoryEntry::kDirectory) return LanguageText(kStringFolderType);
    std::u16string_view name = entry.name.Text() ? entry.name.Text() : u"";
    std::size_t dot = name.rfind(u'.');
    // "a.html" shows HTML, while "a.xhtml" with five characters and ".profile" with its leading
    // dot show a blank cell.
    if (dot == std::u16string_view::npos || dot == 0 || name.size() - dot - 1 > kLongestTypeExtension)
        return u"&nbsp;";
    std::u16string extension(name.substr(dot + 1));
    for (char16_t& c : extension)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
    return EscapedForHtml(extension);
}

// The size column: whole kilobytes rounded up, grouped by the locale's
// thousands separator.
std::u16string SizeText(const DirectoryEntry& entry) {
    if (entry.kind != DirectoryEntry::kFile) return u"&nbsp;";
    std::uint32_t k = static_cast<std::uint32_t>(entry.size + 1023u) / 1024u;
    std::u16string unit = u" " + EscapedForHtml(LanguageText(kStringKilobytes));
    char16_t separator = GetLocaleSettings().thousands_separator;
    if (k <= 999) return Number("%3u", k) + unit;
    // The groups after the first are padded with zeros, not spaces: 1005 kilobytes show as 1, the
    // separator and 005.
    if (k < 1000000) return Number("%3u", k / 1000) + separator + Number("%03u", k % 1000) + unit;
    return Number("%3u", k / 1000000) + separator + Number("%03u", k / 1000 % 1000) + separator +
           Number("%03u", k % 1000) + unit;
}

// Packs the local calendar time of a file time into the DOS forms; both
// 0 when it has no such form.
void PackTime(clib::FileTime when, std::uint16_t& date, std::uint16_t& time) {
    // Cleared first, so that the early return below leaves both at 0.
    date = 0;
    time = 0;
    clib::TimeSeconds seconds = clib::FileTimeToSeconds(when);
    std::tm* local = clib::localtime(&seconds);
    // tm_year counts from 1900 and the packed year has seven bits from 1980, so only the years
    // 1980 to 2107 fit.
    if (!local || local->tm_year < 80 || local->tm_year > 80 + 127) return;
    // 6 May 2004 packs to 24 x 512 + 5 x 32 + 6 = 12454; tm_mon counts from 0, hence the 1 added.
    date =
        static_cast<std::uint16_t>((local->tm_year - 80) * 512 + (local->tm_mon + 1) * 32 + local->tm_mday);
    // 13:45:30 packs to 13 x 2048 + 45 x 32 + 15 = 28079; halving the seconds loses an odd one.
    time = static_cast<std::uint16_t>(local->tm_hour * 2048 + local->tm_min * 32 + local->tm_sec / 2);
}

}  // namespace

FileLoadHandler::FileLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher, const char16_t* path)
    : LoadHandler(record, dispatcher) {
    path_.SetTextOrThrow(path);
}

UrlLoadState* FileLoadHandler::State() const {
    return Record() ? Record()->LoadState() : nullptr;
}

int FileLoadHandler::Load() {
    UrlLoadState* state = State();
    if (!state || !path_.Text()) return 0;
    UrlRecord* record = Record();
    record->SetContentType(kContentHtml);
    // A failure here is only reported; the listing goes on.
    if (state->SetMimeTypeText("text/html") < 0 || state->SetCharset("utf-16") < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    record->SetLoadStatus(kUrlLoading);
    state->SetFlags(UrlLoadState::kDataAnnounced, true);
    state->AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
    // Reads and sorts the whole folder within this call; only the writing is spread over turns.
    ScanDirectory();
    Dispatcher()->PostMessage(MSG_COMM_DATA_READY, Id(), 0);
    return 1;
}

std::uint32_t FileLoadHandler::ReadOwnData(char* buffer, std::uint32_t size) {
    (void)buffer;
    // Returns without posting a message, so such a call does not move the listing forward.
    if (size <= 1 || done_) return 0;
    CallGuard guard(this);
    if (!head_written_) WriteListingHead();
    bool finished = true;
    // When this fails it also sets finished, so the page still gets its end and no further slice
    // is asked for.
    if (!entries_.IsEmpty() && WriteDirectoryEntries(entries_, finished, true) < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    // A folder without entries gets the head and the end of the page.
    if (finished) {
        WriteListingEnd();
        done_ = true;
    }
    // Each slice posts the message for the next one: 400 entries take three calls with 161, 161
    // and 78 rows.
    Dispatcher()->PostMessage(finished ? MSG_COMM_FINISHED : MSG_COMM_DATA_READY, Id(), 0);
    return 0;
}

void FileLoadHandler::Stop() {
    StopLoading(true);
    LoadHandler::Stop();
}

void FileLoadHandler::StopLoading(bool quietly) {
    (void)quietly;
    // Deletes the entries whether written or not, so a later slice finds no rows.
    entries_.Clear();
    head_written_ = false;
}

void FileLoadHandler::ScanDirectory() {
    std::u16string path = path_.Text();
    std::u16string folder = path;
    std::u16string pattern = u"*.*";
    std::size_t slash = path.rfind(u'\\');
    // Only an asterisk after the last backslash makes a pattern: "C:\docs\*.txt" splits into
    // "C:\docs" and "*.txt", while "C:\docs" stays whole and lists everything in it.
    if (slash != std::u16string::npos && path.find(u'*', slash + 1) != std::u16string::npos) {
        pattern = path.substr(slash + 1);
        folder = path.substr(0, slash);
    }
    entries_.Clear();
    DirectoryLister lister;
    if (lister.Construct(folder.c_str(), pattern.c_str(), 0) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    for (int more = lister.Start(); more; more = lister.Next()) {
        const clib::FoundFile* found = lister.Current();
        DirectoryEntry* entry = NewOrNull<DirectoryEntry>();
        if (!entry) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            // Ends the scan but keeps the entries found so far, which are still sorted and listed.
            // A name that cannot be stored, further down, costs only its own entry.
            break;
        }
        // Falls back to the creation time when the last write time is 0.
        PackTime(found->last_write ? found->last_write : found->creation, entry->date, entry->time);
        entry->kind = found->directory ? DirectoryEntry::kDirectory : DirectoryEntry::kFile;
        entry->size = found->size >> 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(found->size);
        if (entry->name.SetText(found->name.c_str()) < 0) {
            delete entry;
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            continue;
        }
        // From here on the list owns the entry; until then a failure has to delete it.
        entry->AppendTo(&entries_);
    }
    SortDirectoryEntries(entries_, &CompareDirectoryEntries);
    head_written_ = false;
}

void FileLoadHandler::Write(const std::u16string& text) {
    // The length is in bytes, two for each character. Without a load state the text is dropped.
    if (UrlLoadState* state = State())
        state->WriteDocumentData(text.data(), static_cast<std::uint32_t>(text.size() * 2));
}

void FileLoadHandler::WriteListingHead() {
    // Set before anything can fail, so that a failed head is not tried again with the next slice.
    head_written_ = true;
    UrlLoadState* state = State();
    if (!state) return;
    try {
        // The folder's URL without a pattern, a parameter or a query.
        std::u16string url = Record()->Name().GetUniName(kUrlNameWithoutPassword);
        std::size_t wildcard = url.find_first_of(u"*?");
        // A question mark counts as a wildcard only if the URL also has an asterisk; then the
        // whole last segment goes, with its separator. Otherwise it starts a query, which the cut
        // at ";" or "?" below removes.
        if (url.find(u'*') != std::u16string::npos && wildcard != std::u16string::npos) {
            std::size_t separator = url.find_last_of(u"\\/", wildcard);
            url.resize(separator == std::u16string::npos ? 0 : separator);
        }
        url.resize(std::min(url.size(), url.find_first_of(u";?")));
        // The base address needs the closing slash: without it a browser would resolve the
        // relative links of the rows against the parent folder.
        std::u16string suffix = url.empty() || (url.back() != u'/' && url.back() != u'\\') ? u"/" : u"";
        bool local = url.compare(0, kLocalFilePrefixLength, kLocalFilePrefix) == 0;
        std::u16string link = EscapedForHtml(url);
        // The shown form is decoded, and for a local file it loses the prefix; the link keeps its
        // URL escapes. Both are escaped for HTML here, so the markup below can take them as they
        // are.
        std::u16string display =
            EscapedForHtml(local ? DecodeUrlEscapes(std::u16string_view(url).substr(kLocalFilePrefixLength), true)
                           : DecodeUrlEscapes(url, false));
        UniString style;
        if (!GlobalPreferenceStore || GlobalPreferenceStore->GetStyleFilePref(kPrefDirStyleFile, style) < 0)
            (void)style.SetText(u"dir.css");

        const char16_t byte_order_mark = 0xFEFF;
        // Has to be the first data of the document, ahead of all markup, as it marks the byte
        // order of the UTF-16 text.
        state->WriteDocumentData(&byte_order_mark, 2);
        Record()->SetFlags(UrlRecord::kDocumentWritten | UrlRecord::kTrustedPage, true);
        std::u16string head =
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf16\">\r\n"
            u"<base href=\"" +
            link + suffix +
            u"\">\r\n"
            u"<link rel=\"stylesheet\" href=\"" +
            EscapedForHtml(LocalFileUrl(style.Text() ? style.Text() : u"")) + u"\">\r\n<title>" + display + suffix +
            u"</title>\r\n</head>\r\n<body>\r\n<p>";
        // The path line: each folder of the path links to its own listing.
        std::size_t scheme = link.find(u"://");
        std::size_t root = scheme == std::u16string::npos ? scheme : link.find(u'/', scheme + 3);
        // No slash follows the host, so there are no folders to link one by one.
        if (root == std::u16string::npos) {
            head += link + suffix + u"</p>\r\n\r\n";
        } else {
            // Steps past the slash, so that the root link includes it.
            ++root;
            if (!local)
                head += u"<A href=\"" + link.substr(0, root) + u"\">" + link.substr(0, root) + u"</A>";
            std::size_t display_scheme = display.find(u"://");
            std::size_t shown = 0;
            // A display text that still has its scheme and host starts after them, because the
            // root link has already shown that part.
            if (display_scheme != std::u16string::npos) {
                std::size_t first = display.find(u'/', display_scheme + 3);
                shown = first == std::u16string::npos ? display.size() : first + 1;
            }
            // Walks link and display text in step, one folder a turn. For c:/docs the first turn
            // shows c: and the second docs; each target runs from the start of the URL to the end
            // of that folder, with a slash added.
            for (std::size_t linked = root; linked < link.size() && shown < display.size();) {
                std::size_t link_end = std::min(link.find(u'/', linked), link.size());
                std::size_t shown_end = std::min(display.find(u'/', shown), display.size());
                head += u"<a href=\"" + link.substr(0, link_end) + u"/\">" +
                        display.substr(shown, shown_end - shown) + u"</a>/";
                linked = link_end + 1;
                shown = shown_end + 1;
            }
            head += u"</p>\r\n\r\n";
        }
        // The markup goes out in one piece, so a failure while it is put together leaves none of
        // it in the document.
        Write(head);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

std::u16string FileLoadHandler::EntryRow(const DirectoryEntry& entry) const {
    const char16_t* name = entry.name.Text() ? entry.name.Text() : u"";
    std::u16string link_name;
    // For a file: URL the link is built from the UTF-8 bytes of the name, so that U+00E9 enters
    // the escaping as C3 and A9. Other types prefer raw_name and use the display name when that is
    // empty.
    if (Record()->Name().GetType() == kUrlTypeFile || !entry.raw_name.Text() || !*entry.raw_name.Text())
        link_name = Record()->Name().GetType() == kUrlTypeFile ? Utf8Widened(name) : std::u16string(name);
    else
        link_name = Ascii(entry.raw_name.Text());
    // URL escapes come first, then HTML escapes, because the result stands inside an attribute.
    link_name = EscapedForHtml(UrlEscaped(link_name));
    bool directory = entry.kind == DirectoryEntry::kDirectory;
    std::u16string_view shown = name;
    std::u16string link_suffix = directory && (shown.empty() || shown.back() != u'/') ? u"/" : u"";
    std::u16string type_suffix = entry.transfer_type == 'i' ? u";type=i" : u"";
    // Indexed by the entry's kind, so the order must follow DirectoryEntry::Kind, and a new kind
    // needs an icon here.
    static constexpr const char16_t* kIcons[] = {u"internal-file", u"internal-directory", u"internal-link"};
    char when[64];
    // Undoes the packing: date 12454 and time 28079 give 2004.05.06 13:45:30. An entry whose date
    // and time are both 0 shows 1980.00.00 00:00:00.
    std::snprintf(when, sizeof when, "%d.%02d.%02d %02d:%02d:%02d", entry.date / 512 + 1980,
                  (entry.date >> 5) & 0xF, entry.date & 0x1F, entry.time / 2048, (entry.time >> 5) & 0x3F,
                  2 * (entry.time & 0x1F));
    return u"<tr>\r\n<td class=\"name\"><a href=\"" + link_name + link_suffix + type_suffix +
           u"\"><img src=\"" + kIcons[entry.kind] + u"\" alt=\"\">" + EscapedForHtml(shown) +
           u"</a></td>\r\n<td class=\"type\">" + TypeText(entry) +
           u"</td>\r\n<td class=\"size\" align=\"right\">" + SizeText(entry) +
           u"</td>\r\n<td class=\"time\">" + Ascii(when) + u"</td>\r\n</tr>\r\n\r\n";
}

int FileLoadHandler::WriteDirectoryEntries(DirectoryEntryList& list, bool& finished, bool delete_when_done) {
    finished = false;
    try {
        std::u16string rows;
        auto* first = static_cast<DirectoryEntry*>(list.First());
        // Written entries stay in the list, so an unwritten first entry means that no slice has
        // gone out and the table still needs its heading.
        if (first && !first->written) {
            table_started_ = true;
            rows =
                u"<table>\r\n<tr>\r\n<td class=\"nameh\"><IMG SRC=\"internal-blank\" ALT=\"\" "
                u"CLASS=\"name\"><strong>" +
                EscapedForHtml(LanguageText(kStringNameHeading)) +
                u"</strong></td>\r\n<td class=\"typeh\"><strong>" +
                EscapedForHtml(LanguageText(kStringTypeHeading)) +
                u"</strong></td>\r\n<td class=\"sizeh\" align=\"right\"><strong>" +
                EscapedForHtml(LanguageText(kStringSizeHeading)) + u"</strong></td>\n<td class=\"timeh\"><strong>" +
                EscapedForHtml(LanguageText(kStringTimeHeading)) + u"</strong></td>\r\n</tr>\r\n\r\n";
        }
        int count = 0;
        ListLink* link = list.First();
        for (; link && count < kRowsPerSlice; link = link->Next()) {
            auto* entry = static_cast<DirectoryEntry*>(link);
            // Rows of earlier slices are passed over without counting towards this one.
            if (entry->written) continue;
            try {
                rows += EntryRow(*entry);
            } catch (const std::bad_alloc&) {
                MemoryManager::ReportStatus(kStatusOutOfMemory);
            }
            // Marked even when its row could not be built; otherwise the entry would come up again
            // in each later slice.
            entry->written = true;
            ++count;
        }
        while (link && static_cast<DirectoryEntry*>(link)->written) link = link->Next();
        Write(rows);
        // The loop above has skipped written entries, so a link that is left is a row still to
        // write.
        finished = !link;
    } catch (const std::bad_alloc&) {
        // Counts as finished, so that the caller closes the page instead of asking for the same
        // slice again.
        finished = true;
        if (delete_when_done) list.Clear();
        return kStatusOutOfMemory;
    }
    if (finished && delete_when_done) list.Clear();
    return kStatusOk;
}

void FileLoadHandler::WriteListingEnd() {
    // The table is closed only if a slice has opened one; an empty folder has none.
    Write(table_started_ ? u"</table>\r\n</body>\r\n</html>\r\n" : u"</body>\r\n</html>\r\n");
    Record()->SetFlags(UrlRecord::kDocumentWritten, true);
    // Comes last, since it ends the document that the lines above still write to.
    if (UrlLoadState* state = State()) state->FinishDocumentData();
}

}  // namespace velka
