#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_link.h"
#include "documents/document/inline_image_use.h"
#include "url/records/url_handle.h"

namespace velka {

class UrlRecord;

// What a load of an inline resource answers beyond 0 and negative
// statuses: the load was started; the content was there and is applied.
inline constexpr int kInlineLoadStarted = 1;
inline constexpr int kInlineLoadApplied = 2;

// The record whose status a load of the URL follows (redirects followed);
// null for an empty URL.
[[nodiscard]] UrlRecord* InlineLoadTarget(const UrlHandle& url);

// One resource that a page loads beside its own content, kept by the
// top-level document per URL: its kind (the load type of its first use;
// foreground and background images share the image kind), whether it is
// counted as loading or as done, and for an image the page's use of the
// URL's shared image.
class InlineLoadRecord : public ListLink {
public:
    // Kinds: an image (of an IMG, an image INPUT, a list item), a script, a
    // linked style sheet, the data of an OBJECT whose type is still open
    // (used as an image once it turns out to be one), a background image
    // (kept as an image).
    static constexpr int kImage = 1;
    static constexpr int kScript = 64;
    static constexpr int kStyleSheet = 128;
    static constexpr int kObject = 256;
    static constexpr int kBackgroundImage = 4096;

    InlineLoadRecord(const UrlHandle& url, int kind) : url_(url), kind_(kind) {}

    const UrlHandle& Url() const { return url_; }
    int GetKind() const { return kind_; }
    // The record whose status the load follows (redirects followed).
    UrlRecord* TargetRecord() const;
    bool Loading() const { return state_ == State::kLoading; }
    bool Stopped() const { return state_ == State::kStopped; }
    void MarkLoading() { state_ = State::kLoading; }
    void MarkStopped() { state_ = State::kStopped; }
    // Neither started nor stopped: recorded only (images off, or over the
    // image limit of the layout mode).
    bool Recorded() const { return state_ == State::kRecorded; }

    // The page's use of the image of an image record; null for other kinds.
    InlineImageUse* ImageUse() const { return image_use_.get(); }
    void SetImageUse(std::unique_ptr<InlineImageUse> use) { image_use_ = std::move(use); }

private:
    enum class State { kRecorded, kLoading, kStopped };

    UrlHandle url_;
    int kind_;
    State state_ = State::kRecorded;
    std::unique_ptr<InlineImageUse> image_use_;
};

}  // namespace velka
