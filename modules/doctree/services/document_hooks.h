#pragma once

namespace velka {

// What the document tree asks of its document, the page that a window's
// document holder shows, which lies above it: the document side implements
// it and hands it to the tree. Without one the tree only keeps its own
// state.
class DocumentHooks {
public:
    virtual ~DocumentHooks() = default;

    // The document was found to be written for handheld devices: the
    // window's small-screen layout modes no longer apply to it.
    virtual void RecomputeLayoutMode() = 0;
};

}  // namespace velka
