/*
 * Reaches a tree's layout document by a checked cast; a null tree or another document type gives
 * null.
 */
#include "style/context/layout_document.h"

#include "doctree/document/document_tree.h"
#include "doctree/services/document_hooks.h"

namespace velka {

LayoutDocument* LayoutDocumentOfTree(const DocumentTree* tree) {
    return tree ? dynamic_cast<LayoutDocument*>(tree->Document()) : nullptr;
}

}  // namespace velka
