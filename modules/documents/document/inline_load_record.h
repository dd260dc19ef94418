#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "url/records/url_handle.h"

namespace velka {

class UrlRecord;

// One resource that a page loads beside its own content, kept by the
// top-level document per URL: its kind (the load type of its first use)
// and whether it is counted as loading or as done.
class InlineLoadRecord : public ListLink {
public:
    // Kinds: a linked style sheet, a script.
    static constexpr int kStyleSheet = 128;
    static constexpr int kScript = 64;

    InlineLoadRecord(const UrlHandle& url, int kind) : url_(url), kind_(kind) {}

    const UrlHandle& Url() const { return url_; }
    int GetKind() const { return kind_; }
    // The record whose status the load follows (redirects followed).
    UrlRecord* TargetRecord() const;
    bool Loading() const { return state_ == State::kLoading; }
    bool Stopped() const { return state_ == State::kStopped; }
    void MarkLoading() { state_ = State::kLoading; }
    void MarkStopped() { state_ = State::kStopped; }

private:
    enum class State { kRecorded, kLoading, kStopped };

    UrlHandle url_;
    int kind_;
    State state_ = State::kRecorded;
};

}  // namespace velka
