#pragma once

namespace velka {

// The attribute keys of XML Events (namespace type 7) and of the "xml:"
// attributes (namespace type 11).
enum XmlEventsAttrKey : int {
    kXmlEventsEvent = 10,
    kXmlEventsPhase,
    kXmlEventsTarget,
    kXmlEventsHandler,
    kXmlEventsObserver,
    kXmlEventsPropagate,
    kXmlEventsDefaultAction,
    kXmlEventsUnknown = 255,
};

enum XmlAttrKey : int {
    kXmlAttrId = 1,
    kXmlAttrLang,
    kXmlAttrBase,
    kXmlAttrSpace,
};

}  // namespace velka
