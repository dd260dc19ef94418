#pragma once

// The HTML attribute names in table order: the key of a name is 10 plus its
// position (SEQNUM is looked up as START, see LookupAttrKey). The list is
// the one source of the AttrKey constants and of the name table.
#define VELKA_HTML_ATTRS(X) \
    X(Id, "ID") X(Src, "SRC") X(Alt, "ALT") X(Rel, "REL") \
    X(Rev, "REV") X(Dir, "DIR") X(For, "FOR") X(Href, "HREF") \
    X(Name, "NAME") X(Type, "TYPE") X(Size, "SIZE") X(Rows, "ROWS") \
    X(Cols, "COLS") X(Text, "TEXT") X(Link, "LINK") X(Loop, "LOOP") \
    X(Face, "FACE") X(Code, "CODE") X(Abbr, "ABBR") X(Axis, "AXIS") \
    X(Char, "CHAR") X(Cite, "CITE") X(Data, "DATA") X(Lang, "LANG") \
    X(Span, "SPAN") X(Class, "CLASS") X(Style, "STYLE") X(Width, "WIDTH") \
    X(Align, "ALIGN") X(Value, "VALUE") X(Ismap, "ISMAP") X(Vlink, "VLINK") \
    X(Color, "COLOR") X(Title, "TITLE") X(Clear, "CLEAR") X(Xmlns, "XMLNS") \
    X(Media, "MEDIA") X(Label, "LABEL") X(Start, "START") X(Shape, "SHAPE") \
    X(Alink, "ALINK") X(Defer, "DEFER") X(Frame, "FRAME") X(Rules, "RULES") \
    X(Scope, "SCOPE") X(Event, "EVENT") X(Height, "HEIGHT") X(Nowrap, "NOWRAP") \
    X(Action, "ACTION") X(Method, "METHOD") X(Border, "BORDER") X(Valign, "VALIGN") \
    X(Vspace, "VSPACE") X(Hspace, "HSPACE") X(Coords, "COORDS") X(Nohref, "NOHREF") \
    X(Dynsrc, "DYNSRC") X(Usemap, "USEMAP") X(Target, "TARGET") X(Prompt, "PROMPT") \
    X(Onload, "ONLOAD") X(Onblur, "ONBLUR") X(Hidden, "HIDDEN") X(Accept, "ACCEPT") \
    X(Object, "OBJECT") X(Scheme, "SCHEME") X(Seqnum, "SEQNUM") X(Colspan, "COLSPAN") \
    X(Rowspan, "ROWSPAN") X(Compact, "COMPACT") X(Checked, "CHECKED") X(Bgcolor, "BGCOLOR") \
    X(Noshade, "NOSHADE") X(Enctype, "ENCTYPE") X(Content, "CONTENT") X(Onclick, "ONCLICK") \
    X(Onabort, "ONABORT") X(Onerror, "ONERROR") X(Onfocus, "ONFOCUS") X(Onreset, "ONRESET") \
    X(Archive, "ARCHIVE") X(Charoff, "CHAROFF") X(Charset, "CHARSET") X(Classid, "CLASSID") \
    X(Declare, "DECLARE") X(Headers, "HEADERS") X(Onkeyup, "ONKEYUP") X(Profile, "PROFILE") \
    X(Standby, "STANDBY") X(Summary, "SUMMARY") X(Version, "VERSION") X(Multiple, "MULTIPLE") \
    X(Selected, "SELECTED") X(Disabled, "DISABLED") X(Behavior, "BEHAVIOR") X(Language, "LANGUAGE") \
    X(Noresize, "NORESIZE") X(Onchange, "ONCHANGE") X(Onresize, "ONRESIZE") X(Onscroll, "ONSCROLL") \
    X(Onsubmit, "ONSUBMIT") X(Onunload, "ONUNLOAD") X(Codebase, "CODEBASE") X(Codetype, "CODETYPE") \
    X(Datetime, "DATETIME") X(Hreflang, "HREFLANG") X(Longdesc, "LONGDESC") X(Onselect, "ONSELECT") \
    X(Readonly, "READONLY") X(Tabindex, "TABINDEX") X(Maxlength, "MAXLENGTH") X(Direction, "DIRECTION") \
    X(Topmargin, "TOPMARGIN") X(Scrolling, "SCROLLING") X(Challenge, "CHALLENGE") X(Accesskey, "ACCESSKEY") \
    X(Onkeydown, "ONKEYDOWN") X(Valuetype, "VALUETYPE") X(Onmouseup, "ONMOUSEUP") X(Background, "BACKGROUND") \
    X(HttpEquiv, "HTTP-EQUIV") X(Leftmargin, "LEFTMARGIN") X(Onmouseout, "ONMOUSEOUT") X(Ondblclick, "ONDBLCLICK") \
    X(Onkeypress, "ONKEYPRESS") X(Cellspacing, "CELLSPACING") X(Cellpadding, "CELLPADDING") X(Marginwidth, "MARGINWIDTH") \
    X(Frameborder, "FRAMEBORDER") X(Onmouseover, "ONMOUSEOVER") X(Pluginspace, "PLUGINSPACE") X(Onmousedown, "ONMOUSEDOWN") \
    X(Onmousemove, "ONMOUSEMOVE") X(Rightmargin, "RIGHTMARGIN") X(Scrolldelay, "SCROLLDELAY") X(Bgproperties, "BGPROPERTIES") \
    X(Marginheight, "MARGINHEIGHT") X(Bottommargin, "BOTTOMMARGIN") X(Framespacing, "FRAMESPACING") X(Scrollamount, "SCROLLAMOUNT") \
    X(AcceptCharset, "ACCEPT-CHARSET")

namespace velka {

// Attribute keys: 10..150 are the HTML attributes; key 1 (the parameter
// list of OBJECT, EMBED and APPLET) and keys 200..255 other than 216 are
// internal values that the element code and other subsystems keep on an
// element; 216 is an attribute whose name its namespace's table does not
// know, stored with its name. WML, XML and XML Events attributes number
// their own keys (see wml_names.h and xml_names.h).
enum AttrKey : int {
    kAttrNone = 0,
    kAttrParameterList = 1,
    kAttrBeforeFirst = 9,
#define VELKA_HTML_ATTR_ENUM(id, name) kAttr##id,
    VELKA_HTML_ATTRS(VELKA_HTML_ATTR_ENUM)
#undef VELKA_HTML_ATTR_ENUM
    kHtmlAttrEnd,

    kAttrContentPieces = 201,
    // Set once the element's inline image has loaded.
    kAttrImageLoaded = 202,
    kAttrStyleSheet = 204,
    kAttrFontNumber = 205,
    // The form number of a FORM, the index of a control within its form,
    // the object number of an OBJECT, EMBED or APPLET.
    kAttrFormIndex = 206,
    // The number of the form around a control, -1 when none.
    kAttrFormNumber = 207,
    kAttrTagName = 212,
    kAttrNumberText = 215,
    kAttrUnknownName = 216,
    // The URL an element of unknown name links to.
    kAttrLinkUrl = 218,
    kAttrFormValue = 222,
    kAttrScrollX = 224,
    kAttrScrollY = 225,
    kAttrSrcCopy = 227,
    kAttrInlineImage = 228,
    kAttrSecondInlineImage = 229,
    kAttrFormObject = 231,
    // The horizontal and vertical scale of an image in thousandths, kept by
    // layout for the image maps drawn over it.
    kAttrImageScaleX = 234,
    kAttrImageScaleY = 235,
    // The line-fit hint of a replaced element on a small screen: the width
    // of the other content on its line (low 16 bits) and its own width
    // there (high 16 bits); the range of maximum widths over which layout
    // shrinks the element's horizontal extras.
    kAttrLineFit = 237,
    // The id of the frame a FRAME, FRAMESET, IFRAME or OBJECT element shows
    // (the document's frame tree keeps it).
    kAttrFrameKey = 238,
    kAttrParserFlag = 233,
};

static_assert(kAttrId == 10 && kAttrAcceptCharset == 150);

}  // namespace velka
