#pragma once

#include "dom/object/dom_object.h"

namespace velka {

class BrowserWindow;
class DocumentScripting;

// The window object of a document's scripts, bound to its runtime's global
// object: the window properties (status texts, name, sizes, scroll
// offsets, the running event), its on<type> handler properties (those of
// the document node), timers, dialogs, getComputedStyle and the interface
// constructors with their constants.
class DomWindow : public DomObject {
public:
    int IsOfType(int32_t type) override { return type == kDomWindow || DomObject::IsOfType(type); }
    // Registers the window's methods and constructors on its engine object.
    void Init(ScriptGlobalContext* runtime) override;

    // Puts window, self and the document object on the global object; 0
    // or -2.
    [[nodiscard]] int DefineProperties(DomObject* document);

    // The environment of the window's document and the browser window that
    // shows it; null once gone.
    DocumentScripting* Environment() const;
    BrowserWindow* GetBrowserWindow() const;

    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutName(const char16_t* name, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

}  // namespace velka
