#pragma once

// The HTML tag names in table order: the type of a name is 256 plus its
// position (IMAGE is looked up as IMG, see LookupHtmlTagType). The list is
// the one source of the ElementType constants and of the name table.
#define VELKA_HTML_TAGS(X) \
    X(A, "A") X(P, "P") X(I, "I") X(B, "B") \
    X(U, "U") X(S, "S") X(Q, "Q") X(Li, "LI") \
    X(Ul, "UL") X(Ol, "OL") X(Dl, "DL") X(Dt, "DT") \
    X(Dd, "DD") X(H1, "H1") X(H2, "H2") X(H3, "H3") \
    X(H4, "H4") X(H5, "H5") X(H6, "H6") X(Hr, "HR") \
    X(Br, "BR") X(Em, "EM") X(Tt, "TT") X(Th, "TH") \
    X(Tr, "TR") X(Td, "TD") X(Bq, "BQ") X(Img, "IMG") \
    X(Pre, "PRE") X(Dir, "DIR") X(Div, "DIV") X(Kbd, "KBD") \
    X(Var, "VAR") X(Xmp, "XMP") X(Map, "MAP") X(Wbr, "WBR") \
    X(Big, "BIG") X(Dfn, "DFN") X(Sub, "SUB") X(Sup, "SUP") \
    X(Bdo, "BDO") X(Col, "COL") X(Del, "DEL") X(Ins, "INS") \
    X(Xml, "XML") X(Menu, "MENU") X(Font, "FONT") X(Area, "AREA") \
    X(Meta, "META") X(Nobr, "NOBR") X(Form, "FORM") X(Head, "HEAD") \
    X(Body, "BODY") X(Base, "BASE") X(Html, "HTML") X(Cite, "CITE") \
    X(Code, "CODE") X(Samp, "SAMP") X(Span, "SPAN") X(Link, "LINK") \
    X(Abbr, "ABBR") X(Table, "TABLE") X(Input, "INPUT") X(Title, "TITLE") \
    X(Frame, "FRAME") X(Small, "SMALL") X(Style, "STYLE") X(Image, "IMAGE") \
    X(Embed, "EMBED") X(Param, "PARAM") X(Label, "LABEL") X(Tbody, "TBODY") \
    X(Tfoot, "TFOOT") X(Thead, "THEAD") X(Blink, "BLINK") X(Object, "OBJECT") \
    X(Applet, "APPLET") X(Strike, "STRIKE") X(Strong, "STRONG") X(Select, "SELECT") \
    X(Option, "OPTION") X(Center, "CENTER") X(Script, "SCRIPT") X(Keygen, "KEYGEN") \
    X(Button, "BUTTON") X(Iframe, "IFRAME") X(Legend, "LEGEND") X(Caption, "CAPTION") \
    X(Address, "ADDRESS") X(Isindex, "ISINDEX") X(Listing, "LISTING") X(Bgsound, "BGSOUND") \
    X(Noembed, "NOEMBED") X(Marquee, "MARQUEE") X(Acronym, "ACRONYM") X(Textarea, "TEXTAREA") \
    X(Basefont, "BASEFONT") X(Frameset, "FRAMESET") X(Noframes, "NOFRAMES") X(Noscript, "NOSCRIPT") \
    X(Colgroup, "COLGROUP") X(Optgroup, "OPTGROUP") X(Fieldset, "FIELDSET") X(Plaintext, "PLAINTEXT") \
    X(Blockquote, "BLOCKQUOTE")

namespace velka {

// The type of a node: the HTML element types 256..360 in tag-table order,
// the text-like kinds below 256 and the unknown element. WML and other
// namespaces number their own element types from 256 (see wml_names.h);
// an element's namespace says which table applies.
enum ElementType : int {
    // The root of a document's tree, above the document element.
    kElementRoot = 0,
    kElementText = 128,
    kElementComment = 129,
    kElementProcessingInstruction = 130,
    kElementDoctype = 131,
    kElementCdata = 134,
    kElementDeclaration = 135,
    kElementUnknown = 255,
#define VELKA_HTML_TAG_ENUM(id, name) kTag##id,
    VELKA_HTML_TAGS(VELKA_HTML_TAG_ENUM)
#undef VELKA_HTML_TAG_ENUM
    kHtmlTagEnd
};

inline constexpr int kFirstHtmlTag = kTagA;
static_assert(kTagA == 256 && kTagBlockquote == 360);

}  // namespace velka
