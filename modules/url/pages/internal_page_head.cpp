/*
 * Builds and stores generated UTF-16 pages. WriteInternalPage runs the caller's function to make
 * the whole text, stores it as raw code units and ends the document. InternalPageHead belongs
 * inside that function: it types the document, and a status it throws becomes the result there.
 */
#include "url/pages/internal_page_head.h"

#include <new>
#include <vector>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/pages/text_to_html.h"
#include "url/names/url_escaping.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"

namespace velka {

std::u16string LocalFileUrl(std::u16string_view device_path) {
    std::u16string path(device_path);
    for (char16_t& c : path)
        if (c == u'\\') c = u'/';
    // Leading separators go, as the prefix brings its own: "\dir\a.css" becomes "dir/a.css" before
    // the prefix is added.
    std::size_t start = path.find_first_not_of(u'/');
    path.erase(0, start == std::u16string::npos ? path.size() : start);
    // Sized for every unit growing to three, as a space does in "%20", and the terminator: 10
    // units get 31.
    std::vector<char16_t> escaped(path.size() * 3 + 1);
    EscapeUrlCharacters(escaped.data(), path.c_str(), false, false);
    return u"file://localhost/" + std::u16string(escaped.data());
}

std::u16string InternalPageHead(const UrlHandle& page, std::u16string_view style_file) {
    UrlRecord* record = page.Record();
    if (!record->EnsureLoadState()) ThrowStatus(kStatusOutOfMemory);
    // The type decides the record's content type too: the page shows as
    // HTML without a load sniffing it.
    ThrowIfFailed(record->LoadState()->SetMimeType("text/html;charset=utf-16"));
    record->SetFlags(UrlRecord::kTrustedPage, true);
    std::u16string head =
        u"\uFEFF<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
        u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">\r\n";
    if (!style_file.empty())
        head += u"<link rel=\"stylesheet\" href=\"" + EscapedForHtml(LocalFileUrl(style_file)) + u"\">\r\n";
    return head;
}

void FinishInternalPage(const UrlHandle& page) {
    if (UrlLoadState* state = page.Record()->LoadState()) state->FinishDocumentData();
}

int WriteInternalPage(const UrlHandle& page, const std::function<std::u16string()>& build) {
    try {
        // Built in full before the first write, so a throw leaves no half page; the document is
        // then not ended, and the caller has to act on the status.
        std::u16string text = build();
        page.WriteDocumentChars(text.data(), text.size());
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    FinishInternalPage(page);
    return kStatusOk;
}

std::u16string StyleFilePrefText(int index) {
    UniString file;
    // A missing store, a failed read and no text all give an empty name, for which
    // InternalPageHead writes no link.
    if (!GlobalPreferenceStore || GlobalPreferenceStore->GetStyleFilePref(index, file) < 0 || !file.Text())
        return {};
    return file.Text();
}

}  // namespace velka
