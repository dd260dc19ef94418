#pragma once

#include <cstdint>

namespace velka {

// One page of the global history as the lists show it.
class VisitedPage {
public:
    virtual ~VisitedPage() = default;
    virtual const char16_t* GetTitle() const = 0;
    virtual const char16_t* GetUrl() const = 0;
    // Seconds since 1970.
    virtual std::uint32_t GetLastVisit() const = 0;
};

// The global history of visited pages, in its own order, as the documents
// subsystem keeps it and registers it here. Without one the lists show no
// visited pages.
class VisitedPages {
public:
    virtual ~VisitedPages() = default;
    virtual int GetItemCount() const = 0;
    // Null out of range.
    virtual const VisitedPage* GetItem(int index) const = 0;
};

inline VisitedPages* GlobalVisitedPages = nullptr;

}  // namespace velka
