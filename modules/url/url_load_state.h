#pragma once

#include "core/messages/message_target.h"
#include "url/url_allocated.h"
#include "url/url_handle.h"

namespace velka {

class UrlRecord;

// The loading engine of one URL record, made on demand: it belongs to its
// record, which deletes it.
class UrlLoadState : public MessageTarget, public UrlAllocated {
public:
    explicit UrlLoadState(UrlRecord* record) : record_(record) {}
    ~UrlLoadState() override = default;

    UrlRecord* Record() const { return record_; }

    // The URL this load was redirected to; the empty handle when it was not.
    const UrlHandle& MovedTo() const { return moved_to_; }
    void SetMovedTo(const UrlHandle& target) { moved_to_ = target; }

private:
    UrlRecord* record_;
    UrlHandle moved_to_;
};

}  // namespace velka
