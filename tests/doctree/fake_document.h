#pragma once

#include "doctree/services/document_hooks.h"

namespace velka {

// A document that counts what the document tree asks of it.
class FakeDocument : public DocumentHooks {
public:
    void RecomputeLayoutMode() override { ++layout_mode_changes; }
    void PostDeferredReflow() override { ++reflows; }
    void ClearCachedLayout() override { ++cache_clears; }
    bool HasFrames() override { return frames; }
    void PostFramesetReflow() override {
        if (!frameset_reflow_posted) ++frameset_reflows;
        frameset_reflow_posted = true;
    }

    int layout_mode_changes = 0;
    int reflows = 0;
    int cache_clears = 0;
    bool frames = false;
    bool frameset_reflow_posted = false;
    int frameset_reflows = 0;
};

}  // namespace velka
