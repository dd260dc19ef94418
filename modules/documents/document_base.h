#pragma once

#include "core/memory/cached_document.h"

namespace velka {

// Base of every document. Only what memory management asks of a document is
// declared so far; the documents subsystem extends it.
class DocumentBase : public CachedDocument {
public:
    // A document without content has nothing to free: 0.
    [[nodiscard]] int FreeCachedContent(int flag) override {
        (void)flag;
        return 0;
    }
};

}  // namespace velka
