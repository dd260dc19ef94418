#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/text/keyword_match.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "layout/rect.h"

namespace velka::testing {

// A page of the tests. With frames it stands for a frameset document: each
// frame has a name and a holder of its own, and the history calls of the
// document interface reach the frames' holders as a frameset's do.
class TestDocument : public DocumentBase {
public:
    TestDocument(DocumentHolder* holder, const UrlHandle& url)
        : DocumentBase(holder, url, 100, 100, holder->GetFrameId()) {}

    DocumentHolder* AddFrame(int frame_id, const std::u16string& name) {
        frames_.push_back({std::make_unique<DocumentHolder>(GetWindow(), frame_id, this), name});
        frames_.back().holder->SetDrawingDevice(GetDrawingDevice());
        return frames_.back().holder.get();
    }

    bool IsFrameset() override { return !frames_.empty(); }
    DocumentHolder* GetHolderForFrameId(int frame_id) override {
        if (frame_id == frame_id_) return holder_;
        for (Frame& frame : frames_)
            if (frame.holder->GetFrameId() == frame_id) return frame.holder.get();
        return nullptr;
    }
    DocumentBase* GetDocumentForFrameId(int frame_id) override {
        if (frame_id == frame_id_) return this;
        DocumentHolder* holder = GetHolderForFrameId(frame_id);
        return holder ? holder->GetCurrentDocument() : nullptr;
    }
    void ResolveTargetName(const char16_t*& name, int& frame_id) override {
        DocumentBase::ResolveTargetName(name, frame_id);
        for (Frame& frame : frames_) {
            if (!name || !UniEquals(name, frame.name.c_str())) continue;
            frame_id = frame.holder->GetFrameId();
            name = nullptr;
        }
    }
    void RemoveHistoryFrom(int number) override {
        for (Frame& frame : frames_) frame.holder->DropEntriesFrom(number, false);
    }
    void RemoveHistoryBefore(int number) override {
        for (Frame& frame : frames_) frame.holder->DropEntriesBefore(number, false);
    }
    int FindHistoryEntry(int number, int forward) override {
        for (Frame& frame : frames_)
            if (frame.holder->HasHistoryNumber(number, forward)) return 1;
        return 0;
    }
    void MoveFramesInHistory(int number) override {
        for (Frame& frame : frames_) frame.holder->MoveInHistory(number, false);
    }
    void CompactHistoryNumbers(int& highest, int& shift, int& lowest, int& highest_seen) override {
        for (Frame& frame : frames_) frame.holder->RenumberEntries(highest, shift, lowest, highest_seen);
    }

private:
    struct Frame {
        std::unique_ptr<DocumentHolder> holder;
        std::u16string name;
    };
    std::vector<Frame> frames_;
};

// A navigation that ends in a new document, as the holder makes one: a new
// history number (or, for the first document of a new frame, the number of
// its frameset), a new entry owning the document, the old one hidden.
inline TestDocument* Navigate(DocumentHolder* holder, const UrlHandle& url, bool new_number = true) {
    BrowserWindow* window = holder->GetWindow();
    window->SetHistoryNumberTaken(!new_number);
    int number = window->TakeNewHistoryNumber();
    DocumentBase* previous = holder->GetCurrentDocument();
    auto* document = new TestDocument(holder, url);
    if (holder->AppendEntry(url, document, number, true) < 0) return nullptr;
    if (previous && previous->SetShown(0) < 0) return nullptr;
    if (document->SetShown(1) < 0) return nullptr;
    window->SetHistoryNumberTaken(0);
    return document;
}

// A page of a fixed laid-out size.
class SizedDocument : public TestDocument {
public:
    SizedDocument(DocumentHolder* holder, const UrlHandle& url, int width, int height)
        : TestDocument(holder, url), document_width_(width), document_height_(height) {}
    int GetDocumentWidth() override { return document_width_; }
    int GetDocumentHeight() override { return document_height_; }
    void SetExtent(int width, int height) {
        document_width_ = width;
        document_height_ = height;
    }
    // The position the document keeps, whatever its view shows.
    void KeepScrollPosition(int x, int y) {
        scroll_x_ = x;
        scroll_y_ = y;
    }
    int Paint(const Rect& rect, DrawingDevice*) override {
        painted.push_back(rect);
        return kNotDone;
    }

    std::vector<Rect> painted;

private:
    int document_width_;
    int document_height_;
};

}  // namespace velka::testing
