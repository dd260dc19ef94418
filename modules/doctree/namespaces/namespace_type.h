#pragma once

namespace velka {

// What a namespace means to the rest of the system. Unknown namespaces
// (13) are treated as HTML by the element code.
enum NamespaceType : int {
    kNamespaceNone = 0,
    kNamespaceHtml = 1,
    kNamespaceWml = 2,
    kNamespaceSvg = 5,
    kNamespaceVoiceXml = 6,
    kNamespaceXmlEvents = 7,
    kNamespaceMailDisplay = 8,
    kNamespaceXhtmlVoice = 9,
    kNamespaceXlink = 10,
    kNamespaceXml = 11,
    kNamespaceAtom = 12,
    kNamespaceUnknown = 13,
};

// The fixed indexes of the built-in namespace entries.
enum BuiltInNamespace : int {
    kNsHtml = 0,
    kNsXhtmlTransitional = 1,
    kNsHtml4Strict = 2,
    kNsXhtml = 3,
    kNsXhtmlSlash = 4,
    kNsHtml40 = 5,
    kNsWml = 6,
    kNsSvg = 7,
    kNsVoiceXml = 8,
    kNsXmlEvents = 9,
    kNsMailDisplay = 10,
    kNsXhtmlVoice = 11,
    kNsXlink = 12,
    kNsXml = 13,
    kNsAtom = 14,
    kBuiltInNamespaceCount = 15,
};

}  // namespace velka
