#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
class MessageDispatcher;
class UrlHandle;
class WmlContext;

// The window or frame that shows documents and keeps their history, as the
// WML context asks it: the documents-and-windows side implements it.
class WmlHolderPort {
public:
    virtual ~WmlHolderPort() = default;

    // The window's dispatcher and the holder's frame id.
    virtual MessageDispatcher* WindowDispatcher() = 0;
    virtual int FrameId() = 0;
    // The URL of the document shown, and of the history entry before it
    // (the empty URL when there is none).
    virtual void GetCurrentUrl(UrlHandle& out) = 0;
    // The tree of the document shown (its charset is a GO's), null when
    // none is.
    virtual DocumentTree* GetCurrentTree() = 0;
    virtual void GetPreviousUrl(UrlHandle& out) = 0;
    // The URL the next MSG_LOAD_PENDING_URL loads; extra marks a load
    // started from a list choice.
    virtual void SetPendingUrl(const UrlHandle& url, bool extra) = 0;
    // Keeps only the current history entry.
    virtual void TrimHistory() = 0;
    // The holder's WML context, null until made; CreateWmlContext makes it
    // on demand with the holder as its owner and its state saved: 0 or -2.
    virtual WmlContext* GetWmlContext() = 0;
    [[nodiscard]] virtual int CreateWmlContext() = 0;
    // Tells the user that the deck refuses access.
    virtual void ShowAccessDenied() = 0;
};

}  // namespace velka
