#pragma once

#include <string>

#include "style/style_allocated.h"

namespace velka {

class CssDeclaration;
class CssDeclarationList;
class DocumentTree;
class MarkupElement;
class StyleObjectEnvironment;

// The code a refused change reports: the object is read only (the script
// host raises its no-modification error).
inline constexpr int kStyleReadOnlyCode = 4;

// A script's style object: the declarations of an element's STYLE
// attribute, which it reads and changes by property name, or (read only)
// the element's computed style or that of one of its pseudo-elements. Each
// change restyles the element with the least work the property needs:
// repaint only, relayout, or a rebuilt box. The object names no property
// once its document has gone.
//
// Properties are numbers as the CSS vocabulary gives them, -1 for a name
// that names none. Setters report 4 through code when the object is read
// only, else 0.
class StyleDeclaration : public StyleAllocated {
public:
    // Pseudo: the name of a pseudo-element (with or without its colons),
    // null for the element itself; only computed style uses it.
    StyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element, bool read_only,
                     const char16_t* pseudo);
    StyleDeclaration(const StyleDeclaration&) = delete;
    StyleDeclaration& operator=(const StyleDeclaration&) = delete;

    bool IsReadOnly() const { return read_only_; }
    MarkupElement* Element() const { return element_; }

    // Reading. The value as CSS text appended to out (nothing for no
    // value; shorthands written back from their longhands): 0, or -2 when
    // the text cannot grow.
    [[nodiscard]] int GetPropertyValueByName(std::u16string& out, const char16_t* name);
    [[nodiscard]] int GetPropertyValue(std::u16string& out, int property);
    // The value in pixels (percentages of LEFT, WIDTH and RIGHT against the
    // container's width, of the others against its height), or its number;
    // 0 without a value.
    double GetPropertyPixels(int property);
    double GetPropertyNumber(int property);
    // The number of declarations of the STYLE attribute (0 for computed
    // style), and the lower-case name of the one at the index appended to
    // out (nothing out of range): 0, or -2.
    int GetLength();
    [[nodiscard]] int GetItem(std::u16string& out, int index);

    // Changing. Each answers 0, -1 for a refused change, or a negative
    // status (-2 out of memory, the parser's status); a failed change
    // leaves the STYLE declarations as they were.
    //
    // Sets the property from CSS text; an empty text removes it (as
    // scripts expect of setting a property by name).
    [[nodiscard]] int SetPropertyByName(const char16_t* name, const char16_t* text, int& code);
    [[nodiscard]] int SetProperty(int property, const char16_t* text, int& code);
    // The number text in pixels, or in the unit of the present value
    // (pixels when it has none or a unit that is no length).
    [[nodiscard]] int SetPropertyPixels(int property, const char16_t* number, int& code);
    [[nodiscard]] int SetPropertyWithUnit(int property, const char16_t* number, int& code);
    [[nodiscard]] int SetPropertyText(int property, const char16_t* text, int& code);
    // Removes the property (a shorthand its longhands), its old value
    // appended to old_value when one is given.
    [[nodiscard]] int RemovePropertyByName(std::u16string* old_value, const char16_t* name, int& code);
    [[nodiscard]] int RemoveProperty(std::u16string* old_value, int property, int& code);

    // The shorthand's value written back from its longhands.
    [[nodiscard]] int GetShorthandValue(std::u16string& out, int shorthand);
    // The declaration that answers the property: a new computed one, or the
    // STYLE attribute's own; give it back with ReleaseDeclaration. Null
    // without a living document, without STYLE or without a value.
    CssDeclaration* GetDeclaration(int property);
    void ReleaseDeclaration(CssDeclaration* declaration);
    // Restyles the element after a change of the property: 0, or -2.
    [[nodiscard]] int NotifyStyleChange(int property);

private:
    // The document's tree while the document lives, else null.
    DocumentTree* LiveTree() const;
    CssDeclarationList* StyleList() const;
    // The STYLE list, made and stored when the element has none; null
    // when memory runs out.
    CssDeclarationList* EnsureStyleList();
    // A change of BODY's or HTML's page colours, background and font: the
    // document's base font state and the page's background follow. 0, or
    // -2.
    [[nodiscard]] int RefreshPageStyle(DocumentTree* tree, int property);
    // Repaints the element's area, or the whole view for BODY and HTML.
    void Repaint(DocumentTree* tree);
    // The number text with the unit's suffix set as the property's value.
    [[nodiscard]] int SetNumberText(int property, const char16_t* number, const char16_t* suffix, int& code);

    StyleObjectEnvironment* environment_;
    MarkupElement* element_;
    bool read_only_;
    int pseudo_;
};

// The property named (without regard to case), -1 for a name that names
// none.
int StylePropertyOfName(const char16_t* name);

}  // namespace velka
