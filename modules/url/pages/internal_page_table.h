#pragma once

namespace velka {

// The pages of the browser's own scheme by page code.
enum InternalPage : int {
    kInternalPageNone = 0,
    kInternalPageCache = 1,
    kInternalPagePlugins = 2,
    kInternalPageAbout = 3,
    kInternalPageHistory = 4,
    kInternalPageHelp = 13,
    kInternalPageBlank = 15,
};

// The names of the pages of the browser's own scheme with their page codes,
// in rows sorted by name and searched by halving.
class InternalPageTable {
public:
    // The page code of an internal page name (the URL's path text),
    // compared without regard to case; a name that begins with "/" and holds
    // a further "/" is compared by its part before that "/" ("/help/x" is a
    // help page). 0 for an unknown name.
    static int Find(const char* name);
};

}  // namespace velka
