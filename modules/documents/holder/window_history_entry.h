#pragma once

#include "core/containers/list_link.h"
#include "core/text/uni_string.h"
#include "url/records/url_handle.h"

namespace velka {

class DocumentBase;

// One entry of a holder's window history: the URL shown, its referrer, the
// document (owned, unless another entry of the holder owns the same
// document), the window-wide history number, the scroll position saved when
// the entry was left, its title and what documents and navigation keep with
// it.
class WindowHistoryEntry : public ListLink {
public:
    WindowHistoryEntry(const UrlHandle& url, const UrlHandle& referrer, int number);
    // Deletes the document when the entry owns it.
    ~WindowHistoryEntry() override;

    // A copy of the text when it differs: 0, or -2.
    [[nodiscard]] int SetTitle(const char16_t* text);
    // Hands the entry's document over: an owned document passes to the first
    // later entry that shows the same document. Without keep, an old
    // document still owned is deleted and the entry takes (and owns) the new
    // one.
    void SetDocument(DocumentBase* document, bool keep);
    // Shares another entry's document without owning it.
    void ShareDocument(DocumentBase* document);

    WindowHistoryEntry* NextEntry() const { return static_cast<WindowHistoryEntry*>(Next()); }
    WindowHistoryEntry* PrevEntry() const { return static_cast<WindowHistoryEntry*>(Prev()); }

    const UrlHandle& Url() const { return url_; }
    void SetUrl(const UrlHandle& url) { url_ = url; }
    const UrlHandle& Referrer() const { return referrer_; }
    DocumentBase* GetDocument() const { return document_; }
    bool OwnsDocument() const { return owns_document_; }
    int Number() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    int ScrollX() const { return scroll_x_; }
    int ScrollY() const { return scroll_y_; }
    void SetScrollPosition(int x, int y) {
        scroll_x_ = x;
        scroll_y_ = y;
    }
    const char16_t* Title() const { return title_.Text(); }
    int UserData() const { return user_data_; }
    void SetUserData(int value) { user_data_ = value; }
    int SavedCandidateIndex() const { return saved_candidate_index_; }
    int SavedFrameNumber() const { return saved_frame_number_; }
    void SetSavedCandidate(int index, int frame_number) {
        saved_candidate_index_ = index;
        saved_frame_number_ = frame_number;
    }

private:
    UrlHandle url_;
    UrlHandle referrer_;
    DocumentBase* document_ = nullptr;
    int number_;
    int scroll_x_ = 0;
    int scroll_y_ = -1;
    bool owns_document_ = false;
    UniString title_;
    int user_data_ = -1;
    int saved_candidate_index_ = 0;
    int saved_frame_number_ = 0;
};

}  // namespace velka
