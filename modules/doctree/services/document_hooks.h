#pragma once

namespace velka {

class ContentReader;
class MarkupElement;
class ScriptingHooks;
class WmlHolderPort;
class UrlHandle;
class WindowPort;

// The kind of inline resource an image is loaded as.
inline constexpr int kImageResource = 1;
// The media bit of the screen, as the style side numbers media types.
inline constexpr int kScreenMediaBit = 2;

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

    // Layout: post the deferred reflow of the document; drop the drawing
    // device's cached layout; post the reflow of a document with frames
    // (at most once until its window handled it).
    virtual void PostDeferredReflow() = 0;
    virtual void ClearCachedLayout() = 0;
    virtual bool HasFrames() = 0;
    virtual void PostFramesetReflow() = 0;

    // The window's layout mode (0 normal, 1 to 4 the small-screen modes)
    // and the kind of document it shows.
    virtual int LayoutMode() = 0;
    virtual int WindowDocumentKind() = 0;
    // Loads a URL as an inline resource of a kind (128: a style sheet);
    // 0, or a negative status.
    [[nodiscard]] virtual int LoadInlineResource(const UrlHandle& url, int kind) = 0;
    // The media bits the document's style is matched for (the style side's
    // numbering); the screen's by default.
    virtual int StyleMediaType() { return kScreenMediaBit; }
    // The error event of an element whose resource cannot be loaded.
    virtual void ReportLoadError(MarkupElement* /*element*/) {}
    // Runs the layout the document waits for, so that boxes can be
    // measured: 0, -2, or -1 for a document that lays nothing out.
    [[nodiscard]] virtual int RunPendingLayout() { return -1; }

    // The reader the document's text comes from, and the window it is shown
    // in; null when none.
    virtual ContentReader* GetContentReader() = 0;
    virtual WindowPort* GetWindow() = 0;
    // The document must be read again from its start (a META element named
    // another charset): the holder's restart flag.
    virtual void RequestRestart() = 0;
    virtual bool IsRestartRequested() const = 0;
    // The document's title changed.
    virtual void UpdateTitle() = 0;
    // A colour of the whole page changed: the document's view is drawn
    // again.
    virtual void InvalidateView() {}
    // An area of the document (document coordinates, right and bottom
    // exclusive) is drawn again.
    virtual void InvalidateArea(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
    // The frame a FRAME, IFRAME or OBJECT element shows takes the element's
    // changed attribute (the key): MARGINWIDTH and MARGINHEIGHT its margins
    // (the framed document's body is laid out again), NAME its name,
    // NORESIZE its no-resize state, SRC and DATA a new URL to open (without
    // a current document the frame's holder loads it). 0 when taken, -1 when
    // the document has no frame for the element (a document without frames
    // never has one), -2.
    [[nodiscard]] virtual int FrameAttributeChanged(MarkupElement* /*element*/, int /*key*/) { return -1; }

    // The size of the inline frame of an IFRAME made before its layout
    // sizes it (a script inserted it, or a target names it).
    static constexpr int kInlineFrameWidth = 300;
    static constexpr int kInlineFrameHeight = 150;
    // A script inserted an IFRAME: the document makes its inline frame of
    // the size (or finds the one it has). 0; -1 when the document keeps no
    // frames (a document without frames never makes one); -2.
    [[nodiscard]] virtual int GetOrCreateInlineFrame(MarkupElement* /*element*/, int /*width*/, int /*height*/) {
        return -1;
    }
    // The script environment of the document that a FRAME or IFRAME
    // element's frame shows (through_box: that the element's frame box
    // shows), made when missing; null when there is none, as in a document
    // without frames.
    virtual ScriptingHooks* GetFrameEnvironment(MarkupElement* /*element*/, bool /*through_box*/) {
        return nullptr;
    }

    // The window's document holder as the WML deck the document shows asks
    // it (its history, pending URL and WML context); null when none keeps
    // WML decks.
    virtual WmlHolderPort* GetWmlHolder() { return nullptr; }

    // An element leaves the tree: the document drops it from its focus and
    // highlight lists and its counters, and the view clears every pointer
    // that names it (focused, hovered, active, selection anchors, last
    // clicked, highlighted); ElementLeft tells the document (and its
    // mutation listener) that it went. A document that keeps no pointers to
    // elements has nothing to do.
    virtual void DropElementReferences(MarkupElement* /*element*/) {}
    virtual void ElementLeft(MarkupElement* /*element*/) {}

    // Parsing after queued scripts. RereadTextFrom has the document make
    // its content reader again and skip that many characters of its text,
    // so that the next data step starts there (a document that cannot
    // answers a failure); PostDataLoaded posts MSG_URL_DATA_LOADED for the
    // document's URL so that feeding goes on; CheckFrameset builds the
    // frames of a document that a closed FRAMESET took over;
    // DropFrameContent drops them when the body went.
    [[nodiscard]] virtual int RereadTextFrom(int /*position*/) { return -1; }
    virtual void PostDataLoaded() {}
    [[nodiscard]] virtual int CheckFrameset() { return 0; }
    virtual void DropFrameContent() {}
};

}  // namespace velka
