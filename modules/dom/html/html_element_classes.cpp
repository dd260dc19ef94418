/*
 * Answers, from constant tables, which script class an HTML element type belongs to, what that
 * class is called, which attributes it shows as properties and which methods its prototype gets.
 * The class_index in a row from FindHtmlClassRow is the key to the other three lookups, which also
 * accept kHtmlClassNone. The name table and the property table are plain arrays indexed by that
 * number, so their entries must stay in the order of DomHtmlClass. Results point into static
 * tables: they stay valid for the whole run and are not to be freed.
 */
#include "dom/html/html_element_classes.h"

#include <algorithm>
#include <span>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "dom/forms/form_element_methods.h"
#include "dom/html/html_element_methods.h"
#include "dom/object/dom_atoms.h"

namespace velka {

namespace {

using K = DomHtmlKind;

// Sorted by element type, searched by halving.
constexpr DomHtmlClassRow kElementClassRows[] = {
    {kTagA, kHtmlClassAnchor, K::kAnchor},
    {kTagP, kHtmlClassParagraph, K::kPlain},
    {kTagQ, kHtmlClassQuote, K::kPlain},
    {kTagLi, kHtmlClassLi, K::kPlain},
    {kTagUl, kHtmlClassUList, K::kPlain},
    {kTagOl, kHtmlClassOList, K::kPlain},
    {kTagDl, kHtmlClassDList, K::kPlain},
    {kTagH1, kHtmlClassHeading, K::kPlain},
    {kTagH2, kHtmlClassHeading, K::kPlain},
    {kTagH3, kHtmlClassHeading, K::kPlain},
    {kTagH4, kHtmlClassHeading, K::kPlain},
    {kTagH5, kHtmlClassHeading, K::kPlain},
    {kTagH6, kHtmlClassHeading, K::kPlain},
    {kTagHr, kHtmlClassHr, K::kPlain},
    {kTagBr, kHtmlClassBr, K::kPlain},
    {kTagTh, kHtmlClassTableCell, K::kTableCell},
    {kTagTr, kHtmlClassTableRow, K::kTableRow},
    {kTagTd, kHtmlClassTableCell, K::kTableCell},
    {kTagBq, kHtmlClassQuote, K::kPlain},
    {kTagImg, kHtmlClassImage, K::kImage},
    {kTagPre, kHtmlClassPre, K::kPlain},
    {kTagDir, kHtmlClassDirectory, K::kPlain},
    {kTagDiv, kHtmlClassDiv, K::kPlain},
    {kTagMap, kHtmlClassMap, K::kMap},
    {kTagCol, kHtmlClassTableCol, K::kPlain},
    {kTagDel, kHtmlClassMod, K::kPlain},
    {kTagIns, kHtmlClassMod, K::kPlain},
    {kTagMenu, kHtmlClassMenu, K::kPlain},
    {kTagFont, kHtmlClassFont, K::kPlain},
    {kTagArea, kHtmlClassArea, K::kArea},
    {kTagMeta, kHtmlClassMeta, K::kPlain},
    {kTagForm, kHtmlClassForm, K::kForm},
    {kTagHead, kHtmlClassHead, K::kPlain},
    {kTagBody, kHtmlClassBody, K::kBody},
    {kTagBase, kHtmlClassBase, K::kPlain},
    {kTagHtml, kHtmlClassHtml, K::kRoot},
    {kTagLink, kHtmlClassLink, K::kPlain},
    {kTagTable, kHtmlClassTable, K::kTable},
    {kTagInput, kHtmlClassInput, K::kInput},
    {kTagTitle, kHtmlClassTitle, K::kTitle},
    {kTagFrame, kHtmlClassFrame, K::kFrame},
    {kTagStyle, kHtmlClassStyle, K::kPlain},
    {kTagEmbed, kHtmlClassEmbed, K::kPlugin},
    {kTagParam, kHtmlClassParam, K::kPlain},
    {kTagLabel, kHtmlClassLabel, K::kFormPart},
    {kTagTbody, kHtmlClassTableSection, K::kTableSection},
    {kTagTfoot, kHtmlClassTableSection, K::kTableSection},
    {kTagThead, kHtmlClassTableSection, K::kTableSection},
    {kTagObject, kHtmlClassObject, K::kObject},
    {kTagApplet, kHtmlClassApplet, K::kPlugin},
    {kTagSelect, kHtmlClassSelect, K::kSelect},
    {kTagOption, kHtmlClassOption, K::kOption},
    {kTagScript, kHtmlClassScript, K::kScript},
    {kTagButton, kHtmlClassButton, K::kButton},
    {kTagIframe, kHtmlClassIframe, K::kFrame},
    {kTagLegend, kHtmlClassLegend, K::kFormPart},
    {kTagCaption, kHtmlClassTableCaption, K::kPlain},
    {kTagIsindex, kHtmlClassIsIndex, K::kFormPart},
    {kTagTextarea, kHtmlClassTextArea, K::kTextArea},
    {kTagBasefont, kHtmlClassBaseFont, K::kPlain},
    {kTagFrameset, kHtmlClassFrameSet, K::kPlain},
    {kTagColgroup, kHtmlClassTableCol, K::kPlain},
    {kTagOptgroup, kHtmlClassOptGroup, K::kPlain},
    {kTagFieldset, kHtmlClassFieldSet, K::kFormPart},
    {kTagBlockquote, kHtmlClassQuote, K::kPlain},
};

// Compares each row with the one before it. The test is strict, so a type listed twice fails just
// as a misplaced one does; with duplicates the search would only ever return the first of the two
// rows.
constexpr bool RowsSorted() {
    for (std::size_t i = 1; i < std::size(kElementClassRows); ++i)
        if (kElementClassRows[i - 1].element_type >= kElementClassRows[i].element_type) return false;
    return true;
}
// Checked while compiling, so a new tag value or a row added in the wrong place stops the build
// instead of making some elements lose their class at run time.
static_assert(RowsSorted(), "the class table is searched by halving");

// Indexed by DomHtmlClass: kHtmlClassTitle is 3 and the fourth string is "HTMLTitleElement". A
// class added in the middle of the enum needs its name at the same position here. One string too
// few still compiles and leaves a null pointer in the last slot, since the array size comes from
// kHtmlClassCount and not from the list.
constexpr const char* kClassNames[kHtmlClassCount] = {
    "HTMLHtmlElement",      "HTMLHeadElement",         "HTMLLinkElement",
    "HTMLTitleElement",     "HTMLMetaElement",         "HTMLBaseElement",
    "HTMLIsIndexElement",   "HTMLStyleElement",        "HTMLBodyElement",
    "HTMLFormElement",      "HTMLSelectElement",       "HTMLOptGroupElement",
    "HTMLOptionElement",    "HTMLInputElement",        "HTMLTextAreaElement",
    "HTMLButtonElement",    "HTMLLabelElement",        "HTMLFieldSetElement",
    "HTMLLegendElement",    "HTMLUListElement",        "HTMLOListElement",
    "HTMLDListElement",     "HTMLDirectoryElement",    "HTMLMenuElement",
    "HTMLLIElement",        "HTMLDivElement",          "HTMLParagraphElement",
    "HTMLHeadingElement",   "HTMLQuoteElement",        "HTMLPreElement",
    "HTMLBRElement",        "HTMLBaseFontElement",     "HTMLFontElement",
    "HTMLHRElement",        "HTMLModElement",          "HTMLAnchorElement",
    "HTMLImageElement",     "HTMLObjectElement",       "HTMLParamElement",
    "HTMLAppletElement",    "HTMLEmbedElement",        "HTMLMapElement",
    "HTMLAreaElement",      "HTMLScriptElement",       "HTMLTableElement",
    "HTMLTableCaptionElement", "HTMLTableColElement",  "HTMLTableSectionElement",
    "HTMLTableRowElement",  "HTMLTableCellElement",    "HTMLFrameSetElement",
    "HTMLFrameElement",     "HTMLIFrameElement",
};

// Builds a row whose attribute is exposed as text. The atom is the property's name in script and
// the key is the attribute behind it; the two are given separately because they often differ, as
// in htmlFor and for.
constexpr DomReflectedProperty S(int atom, int key) { return {atom, key, DomReflectedType::kString}; }
// Same pairing for an attribute exposed as a number. The type belongs to the row and not to the
// attribute, so one key can be a number in one class and a string in another.
constexpr DomReflectedProperty N(int atom, int key) { return {atom, key, DomReflectedType::kNumber}; }
// Same pairing for an attribute exposed as true or false, such as disabled or compact.
constexpr DomReflectedProperty B(int atom, int key) { return {atom, key, DomReflectedType::kBoolean}; }

// The arrays from here on hold one class's properties each, or those of several classes with equal
// sets. Order inside an array matters only if an atom occurs twice, because the lookup returns the
// first match.
constexpr DomReflectedProperty kHtml[] = {S(kAtomVersion, kAttrVersion)};
constexpr DomReflectedProperty kHead[] = {S(kAtomProfile, kAttrProfile)};
constexpr DomReflectedProperty kLink[] = {
    S(kAtomCharset, kAttrCharset), S(kAtomHref, kAttrHref),     S(kAtomHreflang, kAttrHreflang),
    S(kAtomMedia, kAttrMedia),     S(kAtomRel, kAttrRel),       S(kAtomRev, kAttrRev),
    S(kAtomTarget, kAttrTarget),   S(kAtomType, kAttrType),     B(kAtomDisabled, kAttrDisabled)};
constexpr DomReflectedProperty kMeta[] = {S(kAtomContent, kAttrContent), S(kAtomHttpEquiv, kAttrHttpEquiv),
                                          S(kAtomName, kAttrName), S(kAtomScheme, kAttrScheme)};
constexpr DomReflectedProperty kBase[] = {S(kAtomHref, kAttrHref), S(kAtomTarget, kAttrTarget)};
constexpr DomReflectedProperty kIsIndex[] = {S(kAtomPrompt, kAttrPrompt)};
constexpr DomReflectedProperty kStyle[] = {S(kAtomMedia, kAttrMedia), S(kAtomType, kAttrType),
                                           B(kAtomDisabled, kAttrDisabled)};
constexpr DomReflectedProperty kBody[] = {S(kAtomALink, kAttrAlink), S(kAtomBackground, kAttrBackground),
                                          S(kAtomBgColor, kAttrBgcolor), S(kAtomLink, kAttrLink),
                                          S(kAtomText, kAttrText), S(kAtomVLink, kAttrVlink)};
// encoding and enctype are two script names for one attribute: both rows carry kAttrEnctype, so
// they have to keep the same type.
constexpr DomReflectedProperty kForm[] = {
    S(kAtomAcceptCharset, kAttrAcceptCharset), S(kAtomAction, kAttrAction), S(kAtomEncoding, kAttrEnctype),
    S(kAtomEnctype, kAttrEnctype), S(kAtomMethod, kAttrMethod), S(kAtomName, kAttrName),
    S(kAtomTarget, kAttrTarget)};
// size is a number here, while FONT and HR expose the same attribute key as a string.
constexpr DomReflectedProperty kSelect[] = {S(kAtomName, kAttrName), N(kAtomSize, kAttrSize),
                                            N(kAtomTabIndex, kAttrTabindex), B(kAtomDisabled, kAttrDisabled),
                                            B(kAtomMultiple, kAttrMultiple)};
constexpr DomReflectedProperty kOptGroup[] = {S(kAtomLabel, kAttrLabel), B(kAtomDisabled, kAttrDisabled)};
// The selected attribute appears under the name defaultSelected, the initial state written in the
// markup. This list has no row for a plain selected property, so it can't be found through this
// table.
constexpr DomReflectedProperty kOption[] = {S(kAtomLabel, kAttrLabel), S(kAtomValue, kAttrValue),
                                            B(kAtomDefaultSelected, kAttrSelected),
                                            B(kAtomDisabled, kAttrDisabled)};
// The value attribute is reached as defaultValue, and there is no row for a plain value property,
// unlike the lists of OPTION, BUTTON and PARAM. checked and defaultChecked both carry
// kAttrChecked, so looking up either one gives the same key and type.
constexpr DomReflectedProperty kInput[] = {
    S(kAtomAccept, kAttrAccept),     S(kAtomAccessKey, kAttrAccesskey),  S(kAtomAlign, kAttrAlign),
    S(kAtomAlt, kAttrAlt),           S(kAtomDefaultValue, kAttrValue),   S(kAtomName, kAttrName),
    S(kAtomSrc, kAttrSrc),           S(kAtomType, kAttrType),            S(kAtomUseMap, kAttrUsemap),
    N(kAtomMaxLength, kAttrMaxlength), N(kAtomSize, kAttrSize),          N(kAtomTabIndex, kAttrTabindex),
    B(kAtomChecked, kAttrChecked),   B(kAtomDefaultChecked, kAttrChecked), B(kAtomDisabled, kAttrDisabled),
    B(kAtomReadOnly, kAttrReadonly)};
// cols and rows are numbers here because they count characters and lines; the FRAMESET list has
// the same two keys as strings.
constexpr DomReflectedProperty kTextArea[] = {
    S(kAtomAccessKey, kAttrAccesskey), S(kAtomName, kAttrName),     N(kAtomCols, kAttrCols),
    N(kAtomRows, kAttrRows),           N(kAtomTabIndex, kAttrTabindex), B(kAtomDisabled, kAttrDisabled),
    B(kAtomReadOnly, kAttrReadonly)};
constexpr DomReflectedProperty kButton[] = {S(kAtomAccessKey, kAttrAccesskey), S(kAtomName, kAttrName),
                                            S(kAtomValue, kAttrValue), N(kAtomTabIndex, kAttrTabindex),
                                            B(kAtomDisabled, kAttrDisabled)};
// The property is called htmlFor because for is a reserved word in script.
constexpr DomReflectedProperty kLabel[] = {S(kAtomAccessKey, kAttrAccesskey), S(kAtomHtmlFor, kAttrFor)};
constexpr DomReflectedProperty kLegend[] = {S(kAtomAccessKey, kAttrAccesskey), S(kAtomAlign, kAttrAlign)};
// Used by UL alone. OL has a list of its own because it also has start.
constexpr DomReflectedProperty kTypedList[] = {S(kAtomType, kAttrType), B(kAtomCompact, kAttrCompact)};
constexpr DomReflectedProperty kOList[] = {S(kAtomType, kAttrType), N(kAtomStart, kAttrStart),
                                           B(kAtomCompact, kAttrCompact)};
// Shared by DL, DIR and MENU. A property added here shows up on all three classes.
constexpr DomReflectedProperty kCompact[] = {B(kAtomCompact, kAttrCompact)};
// value is a number for a list item, the ordinal it takes in its list, whereas OPTION, BUTTON and
// PARAM expose the same key as a string.
constexpr DomReflectedProperty kLi[] = {S(kAtomType, kAttrType), N(kAtomValue, kAttrValue)};
// Shared by DIV, P, the headings and CAPTION, whose only reflected property is align. To give one
// of them another property, make it a separate array and change its slot in kReflected.
constexpr DomReflectedProperty kAligned[] = {S(kAtomAlign, kAttrAlign)};
// Reaches Q, BLOCKQUOTE and BQ alike, since their three element types map to the one quote class.
constexpr DomReflectedProperty kQuote[] = {S(kAtomCite, kAttrCite)};
// width is a number for PRE, a count of characters, but a string for HR and the table classes,
// where it may be a percentage.
constexpr DomReflectedProperty kPre[] = {N(kAtomWidth, kAttrWidth)};
constexpr DomReflectedProperty kBr[] = {S(kAtomClear, kAttrClear)};
// Serves both the FONT and the BASEFONT class. size stays a string because HTML allows relative
// sizes such as "+1", and a number would lose the sign's meaning.
constexpr DomReflectedProperty kFont[] = {S(kAtomColor, kAttrColor), S(kAtomFace, kAttrFace),
                                          S(kAtomSize, kAttrSize)};
constexpr DomReflectedProperty kHr[] = {S(kAtomAlign, kAttrAlign), S(kAtomSize, kAttrSize),
                                        S(kAtomWidth, kAttrWidth), B(kAtomNoShade, kAttrNoshade)};
// One class covers both INS and DEL, so this list applies to either element.
constexpr DomReflectedProperty kMod[] = {S(kAtomCite, kAttrCite), S(kAtomDateTime, kAttrDatetime)};
constexpr DomReflectedProperty kAnchor[] = {
    S(kAtomAccessKey, kAttrAccesskey), S(kAtomCharset, kAttrCharset), S(kAtomCoords, kAttrCoords),
    S(kAtomHref, kAttrHref),           S(kAtomHreflang, kAttrHreflang), S(kAtomName, kAttrName),
    S(kAtomRel, kAttrRel),             S(kAtomRev, kAttrRev),         S(kAtomShape, kAttrShape),
    S(kAtomTarget, kAttrTarget),       S(kAtomType, kAttrType),       N(kAtomTabIndex, kAttrTabindex)};
// height, width, hspace and vspace are numbers for images. OBJECT has only the two spacings as
// numbers and APPLET has none of the four, so these similar lists can't be merged.
constexpr DomReflectedProperty kImage[] = {
    S(kAtomAlign, kAttrAlign),   S(kAtomAlt, kAttrAlt),         S(kAtomBorder, kAttrBorder),
    S(kAtomLongDesc, kAttrLongdesc), S(kAtomName, kAttrName),   S(kAtomSrc, kAttrSrc),
    S(kAtomUseMap, kAttrUsemap), N(kAtomHeight, kAttrHeight),   N(kAtomHspace, kAttrHspace),
    N(kAtomVspace, kAttrVspace), N(kAtomWidth, kAttrWidth),     B(kAtomIsMap, kAttrIsmap)};
// height and width are strings here, while hspace and vspace are numbers.
constexpr DomReflectedProperty kObject[] = {
    S(kAtomAlign, kAttrAlign),       S(kAtomArchive, kAttrArchive),   S(kAtomBorder, kAttrBorder),
    S(kAtomClassId, kAttrClassid),   S(kAtomCode, kAttrCode),         S(kAtomCodeBase, kAttrCodebase),
    S(kAtomCodeType, kAttrCodetype), S(kAtomData, kAttrData),         S(kAtomHeight, kAttrHeight),
    S(kAtomName, kAttrName),         S(kAtomStandby, kAttrStandby),   S(kAtomType, kAttrType),
    S(kAtomUseMap, kAttrUsemap),     S(kAtomWidth, kAttrWidth),       N(kAtomHspace, kAttrHspace),
    N(kAtomTabIndex, kAttrTabindex), N(kAtomVspace, kAttrVspace),     B(kAtomDeclare, kAttrDeclare)};
constexpr DomReflectedProperty kParam[] = {S(kAtomName, kAttrName), S(kAtomType, kAttrType),
                                           S(kAtomValue, kAttrValue), S(kAtomValueType, kAttrValuetype)};
// All rows are strings, including hspace and vspace, which are numbers for IMG and OBJECT.
constexpr DomReflectedProperty kApplet[] = {
    S(kAtomAlign, kAttrAlign),     S(kAtomAlt, kAttrAlt),       S(kAtomArchive, kAttrArchive),
    S(kAtomCode, kAttrCode),       S(kAtomCodeBase, kAttrCodebase), S(kAtomHeight, kAttrHeight),
    S(kAtomHspace, kAttrHspace),   S(kAtomName, kAttrName),     S(kAtomObject, kAttrObject),
    S(kAtomVspace, kAttrVspace),   S(kAtomWidth, kAttrWidth)};
constexpr DomReflectedProperty kMap[] = {S(kAtomName, kAttrName)};
constexpr DomReflectedProperty kArea[] = {
    S(kAtomAccessKey, kAttrAccesskey), S(kAtomAlt, kAttrAlt),       S(kAtomCoords, kAttrCoords),
    S(kAtomHref, kAttrHref),           S(kAtomShape, kAttrShape),   S(kAtomTarget, kAttrTarget),
    N(kAtomTabIndex, kAttrTabindex),   B(kAtomNoHref, kAttrNohref)};
constexpr DomReflectedProperty kScript[] = {S(kAtomCharset, kAttrCharset), S(kAtomSrc, kAttrSrc),
                                            S(kAtomType, kAttrType), B(kAtomDefer, kAttrDefer)};
constexpr DomReflectedProperty kTable[] = {
    S(kAtomAlign, kAttrAlign),             S(kAtomBgColor, kAttrBgcolor),   S(kAtomBorder, kAttrBorder),
    S(kAtomCellPadding, kAttrCellpadding), S(kAtomCellSpacing, kAttrCellspacing), S(kAtomFrame, kAttrFrame),
    S(kAtomRules, kAttrRules),             S(kAtomSummary, kAttrSummary),   S(kAtomWidth, kAttrWidth)};
// Used by COL and COLGROUP. The attributes char and charoff go by the shorter names ch and chOff,
// here as in the section, row and cell lists.
constexpr DomReflectedProperty kTableCol[] = {S(kAtomAlign, kAttrAlign), S(kAtomCh, kAttrChar),
                                              S(kAtomChOff, kAttrCharoff), S(kAtomVAlign, kAttrValign),
                                              S(kAtomWidth, kAttrWidth), N(kAtomSpan, kAttrSpan)};
constexpr DomReflectedProperty kTableSection[] = {S(kAtomAlign, kAttrAlign), S(kAtomCh, kAttrChar),
                                                  S(kAtomChOff, kAttrCharoff), S(kAtomVAlign, kAttrValign)};
constexpr DomReflectedProperty kTableRow[] = {
    S(kAtomAlign, kAttrAlign), S(kAtomBgColor, kAttrBgcolor), S(kAtomCh, kAttrChar),
    S(kAtomChOff, kAttrCharoff), S(kAtomHeight, kAttrHeight), S(kAtomVAlign, kAttrValign),
    S(kAtomWidth, kAttrWidth)};
// Used by TH and TD, which share one class. Only the two spans are numbers; width and height stay
// strings.
constexpr DomReflectedProperty kTableCell[] = {
    S(kAtomAbbr, kAttrAbbr),       S(kAtomAlign, kAttrAlign),   S(kAtomAxis, kAttrAxis),
    S(kAtomBgColor, kAttrBgcolor), S(kAtomCh, kAttrChar),       S(kAtomChOff, kAttrCharoff),
    S(kAtomHeaders, kAttrHeaders), S(kAtomHeight, kAttrHeight), S(kAtomScope, kAttrScope),
    S(kAtomVAlign, kAttrValign),   S(kAtomWidth, kAttrWidth),   N(kAtomColSpan, kAttrColspan),
    N(kAtomRowSpan, kAttrRowspan), B(kAtomNoWrap, kAttrNowrap)};
// cols and rows are strings because each holds a comma-separated list of lengths, such as "20%,*".
constexpr DomReflectedProperty kFrameSet[] = {S(kAtomCols, kAttrCols), S(kAtomRows, kAttrRows)};
constexpr DomReflectedProperty kFrame[] = {
    S(kAtomFrameBorder, kAttrFrameborder), S(kAtomLongDesc, kAttrLongdesc),
    S(kAtomMarginHeight, kAttrMarginheight), S(kAtomMarginWidth, kAttrMarginwidth),
    S(kAtomName, kAttrName), S(kAtomScrolling, kAttrScrolling), S(kAtomSrc, kAttrSrc),
    B(kAtomNoResize, kAttrNoresize)};
// FRAME and IFRAME share the implementation kind kFrame but are separate classes, so this list
// repeats the frame properties and adds align, height and width.
constexpr DomReflectedProperty kIframe[] = {
    S(kAtomAlign, kAttrAlign), S(kAtomFrameBorder, kAttrFrameborder), S(kAtomHeight, kAttrHeight),
    S(kAtomLongDesc, kAttrLongdesc), S(kAtomMarginHeight, kAttrMarginheight),
    S(kAtomMarginWidth, kAttrMarginwidth), S(kAtomName, kAttrName), S(kAtomScrolling, kAttrScrolling),
    S(kAtomSrc, kAttrSrc), S(kAtomWidth, kAttrWidth), B(kAtomNoResize, kAttrNoresize)};

using Properties = std::span<const DomReflectedProperty>;

// By class index; classes without reflected properties have none.
const Properties kReflected[kHtmlClassCount] = {
    kHtml,      kHead,      kLink,      {},         kMeta,     kBase,     kIsIndex,      kStyle,
    kBody,      kForm,      kSelect,    kOptGroup,  kOption,   kInput,    kTextArea,     kButton,
    kLabel,     {},         kLegend,    kTypedList, kOList,    kCompact,  kCompact,      kCompact,
    kLi,        kAligned,   kAligned,   kAligned,   kQuote,    kPre,      kBr,           kFont,
    kFont,      kHr,        kMod,       kAnchor,    kImage,    kObject,   kParam,        kApplet,
    {},         kMap,       kArea,      kScript,    kTable,    kAligned,  kTableCol,     kTableSection,
    kTableRow,  kTableCell, kFrameSet,  kFrame,     kIframe,
};

}  // namespace

// Halves the 65 rows, which takes about seven comparisons. Several element types can lead to one
// class, H1 to H6 for example, so a class index can't be turned back into a single type.
const DomHtmlClassRow* FindHtmlClassRow(int element_type) {
    const auto* end = std::end(kElementClassRows);
    const auto* found = std::lower_bound(std::begin(kElementClassRows), end, element_type,
                                         [](const DomHtmlClassRow& row, int type) { return row.element_type < type; });
    // lower_bound gives the first row that is not smaller, which for an unlisted type is the next
    // larger one or the end. The end has to be ruled out before the row is read, and the equality
    // test then turns a near miss into null.
    return found != end && found->element_type == element_type ? found : nullptr;
}

const char* DomHtmlClassName(int class_index) {
    // Any index outside the table, kHtmlClassNone (-1) included, gets the general name, so the
    // result is never null while the name table is full.
    return class_index >= 0 && class_index < kHtmlClassCount ? kClassNames[class_index] : "HTMLElement";
}

// Scans the class's list from the front; the longest, OBJECT's, has 18 rows. For kHtmlClassOption
// and kAtomDefaultSelected it passes label and value, then returns the third row, which names
// kAttrSelected as a boolean.
const DomReflectedProperty* FindReflectedProperty(int class_index, int atom) {
    // Must come before the indexing below, since kHtmlClassNone would read ahead of the table.
    if (class_index < 0 || class_index >= kHtmlClassCount) return nullptr;
    // Classes with an empty span, such as TITLE, FIELDSET and EMBED, skip the loop and end in
    // null.
    for (const DomReflectedProperty& property : kReflected[class_index])
        if (property.atom == atom) return &property;
    return nullptr;
}

// Gives only what a class adds to the methods every HTML element has, which are in
// kHtmlElementMethods. The result is a bare pointer without a length, and null stands for no
// methods, so test it before walking the rows.
const DomValuedMethodRow* DomHtmlClassMethods(int class_index) {
    switch (class_index) {
        case kHtmlClassForm:
            return kFormMethods;
        case kHtmlClassSelect:
            return kSelectMethods;
        case kHtmlClassTextArea:
            return kTextControlMethods;
        case kHtmlClassInput:
            return kInputElementMethods;
        // Buttons and anchors add only click and share one table; inputs have their own because
        // they add select as well.
        case kHtmlClassButton:
        case kHtmlClassAnchor:
            return kClickableElementMethods;
        case kHtmlClassTable:
            return kTableMethods;
        case kHtmlClassTableSection:
            return kTableSectionMethods;
        case kHtmlClassTableRow:
            return kTableRowMethods;
        default:
            return nullptr;
    }
}

}  // namespace velka
