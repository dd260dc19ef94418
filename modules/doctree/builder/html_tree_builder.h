#pragma once

#include "doctree/tokenizer/html_tokenizer.h"

namespace velka {

class DocumentTree;
class MarkupElement;

// The answers of ParseHtmlContent.
enum BuilderResult : int {
    // The element ended; the parent reads on (a handed-back token first).
    kBuilderEnded = 0,
    // The element refused a token and ended; handled as kBuilderEnded.
    kBuilderRefused = 1,
    // The slice ended with the element open; the insertion point was saved.
    kBuilderSliceEnded = 2,
    // The nesting is too deep.
    kBuilderTooDeep = 3,
    // Body content before any BODY: climb to the HTML element.
    kBuilderNeedsBody = 6,
    // An implied BODY was made: the root re-enters the tree.
    kBuilderBodyMade = 7,
    kBuilderOutOfMemory = -2,
    // Suspended until more text arrives; the insertion point was saved.
    kBuilderSuspended = -4092,
};

// Activations deeper than this answer kBuilderTooDeep at once; the
// activations above kBuilderResumeDepth pass it up, so that deeper markup
// goes on at that depth.
inline constexpr int kBuilderMaxDepth = 500;
inline constexpr int kBuilderResumeDepth = 249;

// The HTML tree builder: turns the tokens of a slice of source into the
// children of an open element by the insertion rules, calling itself for
// every new element that can have content (the nesting of the calls is the
// stack of open elements). It makes up implied elements and end tags,
// closes elements that markup leaves open, and stops at the end of a slice
// with the insertion point saved in the document tree; the next call with
// the root and that resume element walks back down through the last
// children and goes on. depth is 0 for the root; preserve keeps white
// space (inside PRE and the like).
int ParseHtmlContent(MarkupElement* element, DocumentTree* tree, SourceSlice& slice, int depth, bool preserve,
                     MarkupElement* resume);

// Parses a slice as content of an element of the tree (its depth and
// whether it keeps white space taken from its ancestors), going on at the
// resume element below it when one is given; answers as ParseHtmlContent.
int ParseHtmlInto(MarkupElement* element, DocumentTree* tree, SourceSlice& slice, MarkupElement* resume);

// True for elements that never get content of their own (void elements,
// table parts outside a table and the like).
bool HasNoContent(const MarkupElement* element);

}  // namespace velka
