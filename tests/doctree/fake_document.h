/*
 * Plays the document's part for the tree under test: calls are counted or written down with their
 * arguments, and answers come from public fields that a test sets beforehand. Nothing is loaded or
 * laid out. Two flags carry state from one call to another: a posted frameset reflow holds back
 * further counting, and running the pending layout makes later frame changes succeed.
 */
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "doctree/services/document_hooks.h"
#include "url/records/url_handle.h"

namespace velka {

// A document that counts what the document tree asks of it.
class FakeDocument : public DocumentHooks {
public:
    void RecomputeLayoutMode() override { ++layout_mode_changes; }
    void PostDeferredReflow() override { ++reflows; }
    void ClearCachedLayout() override { ++cache_clears; }
    bool HasFrames() override { return frames; }
    void PostFramesetReflow() override {
        // While a reflow is marked as posted, more requests do not count: two in a row give 1.
        // Nothing here clears the mark, so a test that wants to count another one resets it.
        if (!frameset_reflow_posted) ++frameset_reflows;
        frameset_reflow_posted = true;
    }

    int LayoutMode() override { return layout_mode; }
    int WindowDocumentKind() override { return document_kind; }
    int LoadInlineResource(const UrlHandle& url, int kind) override {
        // The request is written down even when load_status reports a failure. loads and
        // load_kinds grow together, so equal indexes belong to the same call.
        loads.push_back(url);
        load_kinds.push_back(kind);
        return load_status;
    }

    ContentReader* GetContentReader() override { return reader; }
    WindowPort* GetWindow() override { return window; }
    // Stays set until a test clears the field.
    void RequestRestart() override { restart = true; }
    bool IsRestartRequested() const override { return restart; }
    void UpdateTitle() override { ++titles; }
    void ReportLoadError(MarkupElement* element) override { load_errors.push_back(element); }
    void InvalidateView() override { ++view_invalidations; }
    void InvalidateArea(int left, int top, int right, int bottom) override {
        invalidated_areas.push_back({left, top, right, bottom});
    }
    // The document makes its frames when it lays out.
    int FrameAttributeChanged(MarkupElement* element, int key) override {
        // Before the frames exist the change is refused with -1 and not recorded. After
        // RunPendingLayout the same call is recorded and answers 0, so a test can follow a caller
        // that runs the layout and tries again.
        if (!frames_made) return -1;
        frame_changes.push_back({element, key});
        return 0;
    }
    int RunPendingLayout() override {
        ++pending_layouts;
        frames_made = true;
        return 0;
    }
    int GetOrCreateInlineFrame(MarkupElement* element, int width, int height) override {
        inline_frames.push_back({element, width, height});
        return inline_frame_status;
    }
    WmlHolderPort* GetWmlHolder() override { return wml_holder; }
    // Keeps the bare pointer, which does not keep the element alive; a test can compare it but
    // should not count on reading through it later.
    void DropElementReferences(MarkupElement* element) override { dropped.push_back(element); }
    void ElementLeft(MarkupElement* element) override { left.push_back(element); }
    int RereadTextFrom(int position) override {
        reread_positions.push_back(position);
        return 0;
    }
    void PostDataLoaded() override { ++data_loaded_posts; }
    int CheckFrameset() override {
        ++frameset_checks;
        return 0;
    }

    struct InlineFrameRequest {
        MarkupElement* element;
        int width;
        int height;
        // Lets a test compare a recorded request with an expected one, element and both sizes at
        // once.
        bool operator==(const InlineFrameRequest&) const = default;
    };
    std::vector<InlineFrameRequest> inline_frames;
    int inline_frame_status = 0;
    WmlHolderPort* wml_holder = nullptr;
    std::vector<MarkupElement*> dropped;
    std::vector<MarkupElement*> left;
    std::vector<int> reread_positions;
    int data_loaded_posts = 0;
    int frameset_checks = 0;

    // The reader, the window and the WML holder are plain pointers that a test supplies; they are
    // null otherwise, and this class does not delete them.
    ContentReader* reader = nullptr;
    WindowPort* window = nullptr;
    bool restart = false;
    int titles = 0;
    int layout_mode = 0;
    int document_kind = 0;
    std::vector<UrlHandle> loads;
    std::vector<int> load_kinds;
    int load_status = 0;
    int layout_mode_changes = 0;
    int reflows = 0;
    int cache_clears = 0;
    bool frames = false;
    bool frameset_reflow_posted = false;
    int frameset_reflows = 0;
    std::vector<MarkupElement*> load_errors;
    int view_invalidations = 0;
    std::vector<std::array<int, 4>> invalidated_areas;
    bool frames_made = false;
    int pending_layouts = 0;
    std::vector<std::pair<MarkupElement*, int>> frame_changes;
};

}  // namespace velka
