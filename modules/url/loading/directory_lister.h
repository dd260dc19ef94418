#pragma once

#include <cstdint>
#include <string>

#include "platform/clib/directory_search.h"
#include "url/records/url_allocated.h"

namespace velka {

// Walks the entries of one folder that match a name pattern, one entry at a
// time, over the system's directory search. The full device path of the
// current entry is kept ready in one buffer, so that a caller can open,
// measure or delete the entry without building the path itself. Main thread
// only; each user owns its lister.
class DirectoryLister : public UrlAllocated {
public:
    DirectoryLister() = default;
    DirectoryLister(const DirectoryLister&) = delete;
    DirectoryLister& operator=(const DirectoryLister&) = delete;
    // Closes the search.
    virtual ~DirectoryLister();

    // Copies the pattern (null or empty: every entry) and the folder, which
    // gets a backslash unless it ends with a separator. 0, or -2 when out of
    // memory (the lister stays empty and Start answers 0).
    [[nodiscard]] virtual int Construct(const char16_t* folder, const char16_t* pattern, std::uint32_t flags);
    // Opens the search on the first call; later calls only report. 1 while
    // there is a current entry, else 0.
    virtual int Start();
    // Moves to the next entry: 1 while there is one, else 0 (also after the
    // last, however often asked).
    [[nodiscard]] virtual int Next();
    // Ends the search; may be called any number of times.
    virtual void Close();
    // The current entry's name and full path; the pattern in place of the
    // name before the search starts.
    virtual const char16_t* GetName() const;
    virtual const char16_t* GetPath() const;

    // What the search knows of the current entry; null without one.
    const clib::FoundFile* Current() const;
    std::uint32_t Flags() const { return flags_; }

private:
    void PutName(const std::u16string& name);

    std::u16string path_;
    std::size_t name_position_ = 0;
    std::u16string pattern_;
    bool constructed_ = false;
    bool started_ = false;
    bool at_end_ = true;
    std::uint32_t flags_ = 0;
    clib::DirectorySearch search_;
};

}  // namespace velka
