#include "dom/window/dom_window.h"

#include "core/status.h"
#include "dom/node/dom_node_events.h"
#include "ecmascript/embedding/property_attributes.h"

namespace velka {

namespace {

// The listener methods of the window register with its document.
const DomValuedMethodRow kWindowListenerMethods[] = {
    {DomCallEventTargetMethod, kAddEventListener, "addEventListener", "s-b-"},
    {DomCallEventTargetMethod, kRemoveEventListener, "removeEventListener", "s-b-"},
    {DomCallEventTargetMethod, kAttachEvent, "attachEvent", "s-"},
    {DomCallEventTargetMethod, kDetachEvent, "detachEvent", "s-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

void DomWindow::Init(ScriptGlobalContext*) {
    for (const DomValuedMethodRow* row = kWindowListenerMethods; row->function; ++row)
        DomFunction::CreateValued(this, *row);
}

int DomWindow::DefineProperties(DomObject* document) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontDelete;
    const HostValue self = HostValue::Object(EngineObject());
    if (PutEngineProperty(u"window", self, kFixed) < 0 || PutEngineProperty(u"self", self, kFixed) < 0 ||
        PutEngineProperty(u"document", HostValue::Object(document->EngineObject()), kFixed) < 0)
        return kStatusOutOfMemory;
    return kStatusOk;
}

}  // namespace velka
