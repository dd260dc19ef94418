#include "dom/window/dom_window.h"

#include "core/status.h"
#include "ecmascript/embedding/property_attributes.h"

namespace velka {

int DomWindow::DefineProperties(DomObject* document) {
    constexpr unsigned kFixed = kAttributeReadOnly | kAttributeDontDelete;
    const HostValue self = HostValue::Object(EngineObject());
    if (PutEngineProperty(u"window", self, kFixed) < 0 || PutEngineProperty(u"self", self, kFixed) < 0 ||
        PutEngineProperty(u"document", HostValue::Object(document->EngineObject()), kFixed) < 0)
        return kStatusOutOfMemory;
    return kStatusOk;
}

}  // namespace velka
