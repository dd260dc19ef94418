#pragma once

namespace velka {

class DocumentTree;
class DomDocument;
class DomNode;
class MarkupElement;

// The wrapper of a tree node for scripts of the owner document's runtime,
// made when it has none: its class follows the node's kind, its tree node
// links back to it, it is in the document when the owner document's
// container holds it, and a node without parent makes a keep-alive
// wrapper. 0, -1 (no runtime or null node), -2.
[[nodiscard]] int DomGetNodeObject(DomDocument* owner, MarkupElement* node, DomNode*& out);

// The document deletes its tree: every wrapper in it forgets its tree
// node first, so that none points into freed memory and the tree is not
// kept for them.
void DomForgetTreeWrappers(MarkupElement* root);

// A wrapper goes: its tree node forgets it, and a tree out of any document
// goes with the wrapper at its top (or, when its top has none, with the
// last wrapper in it). Touches no runtime: the collector may have deleted
// it already.
void DomReleaseTreeNode(DomNode* wrapper, MarkupElement* node);

// Deletes a tree out of any document from its top, every wrapper in it
// forgetting its tree node first.
void DomFreeDetachedTree(MarkupElement* top);

// For the collector's trace of a wrapper of the node: the tree the node
// lies in is kept while a script holds any wrapper in it (the wrapper of
// its top, and every keep-alive wrapper below that).
void DomMarkTreeOf(DomNode* wrapper, MarkupElement* node);
// Marks every keep-alive wrapper of the subtree (a document's or
// fragment's own tree).
void DomMarkKeptWrappers(MarkupElement* root);

// A new empty container (the tree node of a document's or fragment's
// top-level nodes), made by script; 0 or -2.
[[nodiscard]] int DomMakeContainer(DocumentTree* tree, MarkupElement*& out);

// The top of the tree a node lies in.
[[nodiscard]] MarkupElement* DomTreeTop(MarkupElement* node);

}  // namespace velka
