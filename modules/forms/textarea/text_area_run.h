#pragma once

#include <string>

#include "core/containers/list_link.h"

namespace velka {

class TextAreaLayout;

// A piece of a text area's text laid out on one visual line in one font: a
// word-wrapped line, the part of it in a fallback face, a TAB, or a hard
// line break (CR LF, width 0), which ends its line. The last run of every
// text is such a break.
class TextAreaRun : public ListLink {
public:
    ~TextAreaRun() override { Unlink(); }

    bool IsBreak() const { return !text.empty() && text[0] == u'\r'; }
    bool IsTab() const { return text.size() == 1 && text[0] == u'\t'; }
    int Length() const { return static_cast<int>(text.size()); }
    TextAreaRun* NextRun() const { return static_cast<TextAreaRun*>(Next()); }
    TextAreaRun* PreviousRun() const { return static_cast<TextAreaRun*>(Prev()); }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::u16string text;
    int font = 0;
    // The next run stands on the same visual line.
    bool continues = false;
};

}  // namespace velka
