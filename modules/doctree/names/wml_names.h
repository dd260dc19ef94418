/*
 * Holds the WML names as two lists that are expanded into the enums below and into the lookup
 * tables of markup_names.cpp, so both sides take a name's number from its place in the list.
 */
#pragma once

// The WML 1.x tag and attribute names in table order: WML element types are
// 256 plus the position, WML attribute keys 1 plus the position.
#define VELKA_WML_TAGS(X) \
    X(Do, "DO") X(Go, "GO") X(Wml, "WML") X(Card, "CARD") \
    X(Noop, "NOOP") X(Prev, "PREV") X(Timer, "TIMER") X(Access, "ACCESS") \
    X(Anchor, "ANCHOR") X(Setvar, "SETVAR") X(Widget, "WIDGET") X(Onevent, "ONEVENT") \
    X(Refresh, "REFRESH") X(Template, "TEMPLATE") X(Postfield, "POSTFIELD")

// Entries must be in upper case, since lookups fold the candidate to upper case before comparing.
#define VELKA_WML_ATTRS(X) \
    X(Mode, "MODE") X(Name, "NAME") X(Path, "PATH") X(Forua, "FORUA") \
    X(Iname, "INAME") X(Value, "VALUE") X(Domain, "DOMAIN") X(Format, "FORMAT") \
    X(Ivalue, "IVALUE") X(Onpick, "ONPICK") X(Emptyok, "EMPTYOK") X(Ordered, "ORDERED") \
    X(Ontimer, "ONTIMER") X(Localsrc, "LOCALSRC") X(Optional, "OPTIONAL") X(XmlLang, "XML:LANG") \
    X(XmlSpace, "XML:SPACE") X(Newcontext, "NEWCONTEXT") X(Sendreferer, "SENDREFERER") X(CacheControl, "CACHE_CONTROL") \
    X(Onenterforward, "ONENTERFORWARD") X(Onenterbackward, "ONENTERBACKWARD")

namespace velka {

enum WmlElementType : int {
    // Makes the first tag 256, so DO is 256 and GO is 257.
    kWmlBeforeFirst = 255,
#define VELKA_WML_TAG_ENUM(id, name) kWml##id,
    VELKA_WML_TAGS(VELKA_WML_TAG_ENUM)
#undef VELKA_WML_TAG_ENUM
    kWmlTagEnd
};

enum WmlAttrKey : int {
    // Takes 0, so MODE is 1; the end marker of the list, 23, doubles as the unknown key.
    kWmlAttrNone = 0,
#define VELKA_WML_ATTR_ENUM(id, name) kWmlAttr##id,
    VELKA_WML_ATTRS(VELKA_WML_ATTR_ENUM)
#undef VELKA_WML_ATTR_ENUM
    kWmlAttrUnknown
};

// Fails the build when an added or removed name shifts these numbers.
static_assert(kWmlPostfield == 270 && kWmlAttrOnenterbackward == 22 && kWmlAttrUnknown == 23);

}  // namespace velka
