#pragma once

namespace velka {

class DocumentBase;

// Moves the document's view for a scroll action (kActionScroll to
// kActionPageRight, without the line start and end): by count pixels (Scroll),
// by count lines of 40 pixels, by a page less 20 pixels of overlap, or to
// the start or end, never past the document's edges. 1 when the view
// moved; 0 otherwise, for a document without view and for any other
// action. With the preference "Smooth Scrolling" a vertical move glides
// there in steps.
int HandleScrollAction(DocumentBase* document, int action, int count);

// Moves the document's view by percentages of its width and height
// (negative: left and up), never past the document's edges; 1 when the
// view moved.
int ScrollByViewPercent(DocumentBase* document, int horizontal_percent, int vertical_percent);

}  // namespace velka
