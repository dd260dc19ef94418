/*
 * Stands in for a window's holder in WML tests: the test sets the current and previous URL as
 * plain fields, and the remaining window services do nothing or return null.
 */
#pragma once

#include <memory>

#include "doctree/services/wml_holder_port.h"
#include "doctree/wml/wml_context.h"
#include "url/records/url_handle.h"

namespace velka {

// A holder that shows one URL after another and makes its WML context on
// demand.
class BindingHolder : public WmlHolderPort {
public:
    MessageDispatcher* WindowDispatcher() override { return nullptr; }
    int FrameId() override { return 1; }
    void GetCurrentUrl(UrlHandle& out) override { out = current; }
    DocumentTree* GetCurrentTree() override { return nullptr; }
    void GetPreviousUrl(UrlHandle& out) override { out = previous; }
    void SetPendingUrl(const UrlHandle&, bool) override {}
    void TrimHistory() override {}
    void ShowAccessDenied() override {}
    WmlContext* GetWmlContext() override { return context.get(); }
    // With refuse_context set this fails with -2 and leaves any existing context alone. Otherwise
    // a new context replaces the old one and stays in place even if SaveState returns an error.
    int CreateWmlContext() override {
        if (refuse_context) return -2;
        context = std::make_unique<WmlContext>(this);
        return context->SaveState();
    }

    UrlHandle current;
    UrlHandle previous;
    std::unique_ptr<WmlContext> context;
    bool refuse_context = false;
};

}  // namespace velka
