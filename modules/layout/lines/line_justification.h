#pragma once

namespace velka {

class BoxWalker;
class CascadeEntry;
class Line;
struct CascadedProps;

// The properties of the container whose line this is, seen from the level
// of an element on the line: text-align and white-space of the block, not
// of an inline element on the line.
const CascadedProps& LineProperties(const CascadeEntry* own);

// The share of the free width each gap between words gets on a justified
// line, 0 on a line that is not spread (not justified, preformatted, the
// last line of its run, or without gaps).
double JustifyShare(Line* line, const CascadedProps& props);

// The gaps the walker passed so far on the line, counted from 0 when the
// walk reaches a new line.
int GapsPassedOn(BoxWalker* walker, Line* line);

}  // namespace velka
