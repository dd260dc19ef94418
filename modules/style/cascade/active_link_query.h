#pragma once

namespace velka {

class MarkupElement;

// Which link of a window is its active one (the link the user has chosen
// and not yet left). The side that keeps the window's link selection
// answers it for the documents the window shows.
class ActiveLinkQuery {
public:
    virtual ~ActiveLinkQuery() = default;
    virtual bool IsActiveLink(const MarkupElement* element) const = 0;
};

}  // namespace velka
