#pragma once

#include "dom/object/dom_function.h"

namespace velka {

// The HTML element classes that have a name and a prototype of their own,
// by index (the order of the window's constructors).
enum DomHtmlClass : int {
    kHtmlClassNone = -1,
    kHtmlClassHtml = 0,
    kHtmlClassHead,
    kHtmlClassLink,
    kHtmlClassTitle,
    kHtmlClassMeta,
    kHtmlClassBase,
    kHtmlClassIsIndex,
    kHtmlClassStyle,
    kHtmlClassBody,
    kHtmlClassForm,
    kHtmlClassSelect,
    kHtmlClassOptGroup,
    kHtmlClassOption,
    kHtmlClassInput,
    kHtmlClassTextArea,
    kHtmlClassButton,
    kHtmlClassLabel,
    kHtmlClassFieldSet,
    kHtmlClassLegend,
    kHtmlClassUList,
    kHtmlClassOList,
    kHtmlClassDList,
    kHtmlClassDirectory,
    kHtmlClassMenu,
    kHtmlClassLi,
    kHtmlClassDiv,
    kHtmlClassParagraph,
    kHtmlClassHeading,
    kHtmlClassQuote,
    kHtmlClassPre,
    kHtmlClassBr,
    kHtmlClassBaseFont,
    kHtmlClassFont,
    kHtmlClassHr,
    kHtmlClassMod,
    kHtmlClassAnchor,
    kHtmlClassImage,
    kHtmlClassObject,
    kHtmlClassParam,
    kHtmlClassApplet,
    kHtmlClassEmbed,
    kHtmlClassMap,
    kHtmlClassArea,
    kHtmlClassScript,
    kHtmlClassTable,
    kHtmlClassTableCaption,
    kHtmlClassTableCol,
    kHtmlClassTableSection,
    kHtmlClassTableRow,
    kHtmlClassTableCell,
    kHtmlClassFrameSet,
    kHtmlClassFrame,
    kHtmlClassIframe,
    kHtmlClassCount,
};

// Which implementation class an element's object is made of.
enum class DomHtmlKind : int {
    kPlain,
    kPlugin,
    kAnchor,
    kArea,
    kImage,
    kMap,
    kScript,
    kTitle,
    kBody,
    kRoot,
    kFrame,
    kObject,
    kTable,
    kTableSection,
    kTableRow,
    kTableCell,
    // The form classes: FORM, the controls and the form parts.
    kForm,
    kInput,
    kSelect,
    kOption,
    kTextArea,
    kButton,
    kFormPart,
};

// One row of the class table: an HTML element type, its class and the
// implementation class of its objects.
struct DomHtmlClassRow {
    int element_type;
    int class_index;
    DomHtmlKind kind;
};

// The row of an HTML element type; null for a type without a class of its
// own (its objects are plain "HTMLElement"s).
[[nodiscard]] const DomHtmlClassRow* FindHtmlClassRow(int element_type);
// The class name of an index, "HTMLElement" for kHtmlClassNone.
[[nodiscard]] const char* DomHtmlClassName(int class_index);

enum class DomReflectedType : int { kString, kNumber, kBoolean };

// A property of a class that reflects an attribute of the element.
struct DomReflectedProperty {
    int atom;
    int key;
    DomReflectedType type;
};

// The reflected property of the class under the atom, null when the class
// has none.
[[nodiscard]] const DomReflectedProperty* FindReflectedProperty(int class_index, int atom);

// The methods of a class's prototype (null when it has none of its own).
[[nodiscard]] const DomValuedMethodRow* DomHtmlClassMethods(int class_index);

}  // namespace velka
