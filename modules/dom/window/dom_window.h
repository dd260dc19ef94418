#pragma once

#include "dom/object/dom_object.h"

namespace velka {

class BrowserWindow;
class DocumentScripting;
class DomHistory;
class DomLocation;
class TopLevelDocument;

// The window object of a document's scripts, bound to its runtime's global
// object: the window properties (status texts, name, sizes, scroll
// offsets, the running event, the location, history, navigator and screen
// objects), its frames by index and name and the windows around it
// (parent, top, opener), its on<type> handler properties (those of the
// document node), timers, dialogs, getComputedStyle and the interface
// constructors with their constants.
class DomWindow : public DomObject {
public:
    bool IsOfType(int32_t type) override { return type == kDomWindow || DomObject::IsOfType(type); }
    // Registers the window's methods and constructors on its engine object.
    void Init(ScriptGlobalContext* runtime) override;

    // Puts the document object on the global object; 0 or -2.
    [[nodiscard]] int DefineProperties(DomObject* document);
    // What window and self answer: the holder's proxy while the holder
    // shows the window's document (so that the window equals what other
    // windows hold of it), else the window itself.
    [[nodiscard]] DomObject* Reference();

    // The environment of the window's document and the browser window that
    // shows it; null once gone.
    DocumentScripting* Environment() const;
    TopLevelDocument* Document() const;
    BrowserWindow* GetBrowserWindow() const;
    // The objects made with the window; null before its initialisation.
    DomLocation* GetLocation() const { return location_; }
    DomHistory* GetHistory() const { return history_; }
    // Whether the caller may close, focus, move or scroll the window: the
    // same origin, or that of the document that opened its browser window.
    [[nodiscard]] bool MayBeClosedBy(ScriptGlobalContext* runtime) const;

    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutName(const char16_t* name, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndex(uint32_t index, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int GetIndexCount(uint32_t* count, ScriptGlobalContext* runtime) override;
    int EnumerateAtoms(ScriptGlobalContext* runtime) override;

private:
    // The browser window's outer size (outerWidth, outerHeight) or position
    // (screenX, screenY) through its user interface; 0, 0 without one.
    void GetOuterPair(int atom, int& x, int& y) const;
    // Sets one of them (truncated) and puts the window where it is, at its
    // new size; a put result.
    [[nodiscard]] int PutOuterPair(int atom, double number, ScriptGlobalContext* runtime);
    // Makes the location, history, navigator and screen objects and keeps
    // them on the engine object. Throws -2.
    void MakeCompanions();

    DomLocation* location_ = nullptr;
    DomHistory* history_ = nullptr;
    DomObject* navigator_ = nullptr;
    DomObject* screen_ = nullptr;
};

}  // namespace velka
