#pragma once

#include <string>

#include "dom/object/dom_function.h"

namespace velka {

class DomWindow;
class UrlHandle;

// The parts of an address as a location shows them: protocol ("http:"),
// host (without port), hostname (the host and ":port" when the address
// names a port), port, pathname (up to the query), search ("?" and the
// query), hash ("#" and the fragment up to a "?") and href (the whole
// address without user name and password, with the fragment).
struct LocationParts {
    std::u16string href;
    std::u16string protocol;
    std::u16string host;
    std::u16string hostname;
    std::u16string port;
    std::u16string pathname;
    std::u16string search;
    std::u16string hash;
};
// The parts of the address; empty parts for the empty address. Throws -2
// when out of memory.
[[nodiscard]] LocationParts SplitLocation(const UrlHandle& url);

// How an address is given to a location: by assignment, or by its assign
// or replace method (a method asks for a reload when the address is the
// same; replace keeps the window's history from growing).
enum class LocationAssignment { kProperty, kAssignMethod, kReplaceMethod };

// The window's address and navigation: the parts of the document's
// address, assignments that move the window (a "#" within the page), and
// assign, replace and reload. Other origins may assign href but read
// nothing unless the window shows an empty page.
class DomLocation : public DomObject {
public:
    explicit DomLocation(DomWindow* window) : window_(window) {}

    bool IsOfType(int32_t type) override { return type == kDomLocation || DomObject::IsOfType(type); }

    // Binds a location of the window in its runtime; 0 or -2.
    [[nodiscard]] static int Create(DomWindow* window, DomLocation*& out);

    int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;

    // The address the location describes (the holder's current one when it
    // is the document's with another fragment); empty without document.
    void GetAddress(UrlHandle& out) const;
    // Assigns the text as the atom's part for the calling runtime: a put
    // result.
    [[nodiscard]] int Assign(int atom, const char16_t* text, ScriptGlobalContext* runtime,
                             LocationAssignment method);
    // Navigates to the document's address again; a put result.
    [[nodiscard]] int Reload();
    DomWindow* Window() const { return window_; }

private:
    DomWindow* window_;
};

// The methods of the Location prototype, and the window's navigate.
extern const DomValuedMethodRow kLocationMethods[];
[[nodiscard]] unsigned DomNavigateWindow(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                                         ScriptGlobalContext* runtime);

}  // namespace velka
