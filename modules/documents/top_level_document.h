#pragma once

#include <cstdint>

#include "doctree/services/document_hooks.h"
#include "documents/document_base.h"

namespace velka {

class ContentReader;
class ParserDriver;
class TopLevelDocument;

// Who hears the events a top-level document sends to itself ("load"); the
// script environment registers here. Without one the events go nowhere.
class DocumentEventListener {
public:
    virtual ~DocumentEventListener() = default;
    virtual void OnDocumentEvent(TopLevelDocument* document, int event) = 0;
};

inline DocumentEventListener* GlobalDocumentEventListener = nullptr;

// The document that a holder creates for a URL shown as a page: the whole
// page of a window or frame. It reads the URL's stored content through a
// content reader into its parser driver in slices, follows the URL's
// loading messages and, once the logical document is complete, tells the
// holder and sends its load event. It is the document tree's document.
class TopLevelDocument : public DocumentBase, public DocumentHooks {
public:
    // Event numbers of the document events.
    static constexpr int kEventLoad = 1;

    TopLevelDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height, int frame_id,
                     bool plugin_document);
    ~TopLevelDocument() override;

    // The document interface.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    int GetKind() override { return kKindTopLevel; }
    [[nodiscard]] int LoadDocument(const UrlHandle& url, bool keep_inline_loads, bool drop_scripts) override;
    const char16_t* GetTitle() override;
    void GetRefreshUrl(UrlHandle& out) override;
    int Unload(int keep_state) override;
    int StopLoading(int stop_all) override;
    [[nodiscard]] int StartParsing() override;
    int NeedsReload(int mode) override;
    int IsLoaded(int flag) override;
    int SetShown(int shown) override;
    int HandleUrlMessage(unsigned message, UrlRecord* record, std::intptr_t second) override;
    int IsEmptyDocument() override;

    // What the document tree asks of its document.
    void RecomputeLayoutMode() override {}
    void PostDeferredReflow() override;
    void ClearCachedLayout() override {}
    bool HasFrames() override { return false; }
    void PostFramesetReflow() override {}
    int LayoutMode() override { return layout_mode_; }
    int WindowDocumentKind() override;
    [[nodiscard]] int LoadInlineResource(const UrlHandle& url, int kind) override;
    ContentReader* GetContentReader() override { return reader_; }
    WindowPort* GetWindow() override;
    void RequestRestart() override;
    bool IsRestartRequested() const override;
    void UpdateTitle() override;

    // Feeds the parser what the content reader holds; with flush the
    // caller's data message drives the next slice, else the document posts
    // it. 0, or a failure status.
    [[nodiscard]] int FeedParser(bool flush);
    // The logical document and all inline loads are complete.
    [[nodiscard]] int OnAllLoaded();
    [[nodiscard]] int FireLoadEvents(bool from_frames);
    int IsTreeLoaded() const;
    // Lays the document out again. The layout of documents is not built
    // yet: nothing is laid out and the answer is "not done".
    int Reflow(int full, int frames, int quiet);
    // Clears the load-event flags; 0.
    int ResetScriptState(bool clear_load_flags);
    // The document (and its history entry, and the holder while shown)
    // shows the URL from now on.
    void SetUrl(const UrlHandle& url);
    ParserDriver* parser_driver() const { return driver_; }
    int load_finished() const { return load_finished_; }
    int plugin_document() const { return plugin_document_; }
    int layout_mode() const { return layout_mode_; }
    int auto_layout_mode() const { return auto_layout_mode_; }

private:
    // Bits of loadFlags: the load event was sent; the document counts as
    // loaded.
    static constexpr unsigned kLoadEventSent = 0x1;
    static constexpr unsigned kCountsAsLoaded = 0x2;

    [[nodiscard]] int CreateParserDriver();
    bool OpenContentReader();
    // One parse step over what the reader holds; more tells whether more
    // data will come.
    [[nodiscard]] int ParseSlice(bool& more, bool stopped);
    // The parser takes what is left as the end of a stopped load.
    void FinishStoppedLoad();
    bool IsUrlLoading() const;
    UrlRecord* TargetRecord() const;
    void ReleaseParser();

    ParserDriver* driver_ = nullptr;
    ContentReader* reader_ = nullptr;
    std::int32_t characters_fed_ = 0;
    unsigned load_flags_ = 0;
    int load_finished_ = 0;
    int plugin_document_;
    int layout_mode_ = 0;
    int auto_layout_mode_ = 0;
    int scale_ = 100;
    int reflow_posted_ = 0;
    int destroying_ = 0;
};

}  // namespace velka
