#pragma once

#include <string>

#include "dom/object/dom_function.h"

namespace velka {

class DomWindow;

// The browser's identity for scripts: the names of the "Special" settings,
// the User-Agent text and its version part, the language, the cookie
// switch, the system name, and the plug-in and MIME-type lists.
class DomNavigator : public DomObject {
public:
    explicit DomNavigator(DomWindow* window) : window_(window) {}

    // Binds a navigator of the window in its runtime; 0 or -2.
    [[nodiscard]] static int Create(DomWindow* window, DomNavigator*& out);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;

private:
    // The plug-in or MIME-type list, made on first read; a get result.
    [[nodiscard]] int GetList(bool plugins, HostValue* out);

    DomWindow* window_;
};

// The device screen: its size, usable size and depths. The values cannot
// be assigned.
class DomScreen : public DomObject {
public:
    [[nodiscard]] static int Create(DomWindow* window, DomScreen*& out);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// The version part of a User-Agent text: from after its first "/" to its
// first ")" included; empty without a "/".
[[nodiscard]] std::string UserAgentVersionPart(const std::string& user_agent);

// The methods of the Navigator prototype (javaEnabled, taintEnabled) and
// of the PluginArray prototype (refresh).
extern const DomMethodRow kNavigatorMethods[];
extern const DomMethodRow kPluginArrayMethods[];

}  // namespace velka
