#pragma once

namespace velka {

// Base of every document. Only what memory management asks of a document is
// declared so far; the documents subsystem extends it.
class DocumentBase {
public:
    virtual ~DocumentBase() = default;

    // Asked to free the content of a cached document that is not shown: 0
    // refuses (the document is in use); otherwise the content is dropped and
    // the answer is 1.
    virtual int FreeCachedContent(int flag) {
        (void)flag;
        return 1;
    }
};

}  // namespace velka
