#pragma once

namespace velka {

// What the memory manager asks of a cached document when memory runs short.
// The documents implement it.
class CachedDocument {
public:
    virtual ~CachedDocument() = default;

    // Asked to free the content of a cached document that is not shown: 0
    // when nothing was freed (the document is in use or holds nothing);
    // otherwise the content is dropped and the answer is 1.
    [[nodiscard]] virtual int FreeCachedContent(int flag) = 0;
};

}  // namespace velka
