#pragma once

namespace velka {

class DocumentTree;

// What a script's style object asks of the script environment of its
// document, which lies above the style side (the DOM side implements it
// per document): whether the document still lives, and its tree. A style
// object outlives neither question: once the document has gone it answers
// nothing and changes nothing.
class StyleObjectEnvironment {
public:
    virtual ~StyleObjectEnvironment() = default;

    virtual bool IsDocumentAlive() = 0;
    // The document's element tree, null when it cannot be had.
    virtual DocumentTree* GetDocumentTree() = 0;
};

}  // namespace velka
