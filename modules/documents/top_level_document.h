#pragma once

#include "documents/document_base.h"

namespace velka {

// The document that a holder creates for a URL shown as a page: the whole
// page of a window or frame. It feeds the URL's content to its parser
// driver, follows the URL's loading messages and tells the holder when
// everything has loaded.
class TopLevelDocument : public DocumentBase {
public:
    TopLevelDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height, int frame_id,
                     bool plugin_document);
    ~TopLevelDocument() override;

    int GetKind() override { return kKindTopLevel; }
    [[nodiscard]] int LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts) override;
    int IsLoaded(int flag) override;

    // Lays the document out again. The layout of documents is not built
    // yet: nothing is laid out and the answer is "not done".
    int Reflow(int full, int frames, int quiet);
    // Clears the load-event flags; 0.
    int ResetScriptState(bool clear_load_flags);
    // The document (and its history entry, and the holder while shown)
    // shows the URL from now on.
    void SetUrl(const UrlHandle& url);
    int plugin_document() const { return plugin_document_; }
    int layout_mode() const { return layout_mode_; }
    int auto_layout_mode() const { return auto_layout_mode_; }

private:
    // Bits of loadFlags: the load event was sent; the document counts as
    // loaded.
    static constexpr unsigned kLoadEventSent = 0x1;
    static constexpr unsigned kCountsAsLoaded = 0x2;

    unsigned load_flags_ = 0;
    int load_finished_ = 0;
    int plugin_document_;
    int layout_mode_ = 0;
    int auto_layout_mode_ = 0;
    int scale_ = 100;
};

}  // namespace velka
