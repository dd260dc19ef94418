#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velka {

class MarkupElement;

// Decides which tree nodes a collection holds and whether its walk enters
// a node's children.
class DomNodeCollectionFilter {
public:
    virtual ~DomNodeCollectionFilter() = default;

    virtual void Test(const MarkupElement* node, bool& include, bool& descend) const = 0;
    // A copy that owns its texts and base; null when out of memory.
    [[nodiscard]] virtual std::unique_ptr<DomNodeCollectionFilter> Clone() const = 0;
    // Whether the filter keeps the walk out of some matching nodes'
    // subtrees (a walk backwards cannot then be used).
    virtual bool IsShallow() const { return false; }
};

// Kinds of the element-class filter.
enum DomElementClassKind : int {
    // Elements of listed tags and processing instructions, in the subtree.
    kClassAllElements = 0,
    kClassAllElementsToo = 1,
    // The same, direct children only.
    kClassChildElements = 2,
    // Every node, direct children only.
    kClassChildNodes = 3,
    // HTML elements of one kind or a few (the rest of the walk is not
    // entered below options, rows, cells, table bodies and the SELECT of a
    // form's controls).
    kClassOptions = 4,
    kClassOptionsToo = 5,
    kClassImages = 6,
    kClassFormControls = 7,
    kClassApplets = 8,
    // A and AREA with HREF.
    kClassLinks = 9,
    kClassForms = 10,
    // A with NAME.
    kClassAnchors = 11,
    // What the document finds by name: IMG, FORM, EMBED, APPLET, IFRAME.
    kClassDocumentNamed = 12,
    kClassEmbeds = 13,
    kClassPlugins = 14,
    kClassAreas = 15,
    kClassRows = 16,
    kClassCells = 17,
    kClassBodies = 18,
    // What the window finds by name: HTML elements but forms inside forms
    // and the controls of a form.
    kClassWindowNamed = 19,
    kClassScripts = 20,
    kClassFormControlsToo = 21,
    // STYLE, and LINK with a style-sheet REL.
    kClassStyleSheets = 22,
};

// Nodes by their class (the kinds above).
class DomElementClassFilter final : public DomNodeCollectionFilter {
public:
    explicit DomElementClassFilter(int kind) : kind_(kind) {}

    void Test(const MarkupElement* node, bool& include, bool& descend) const override;
    [[nodiscard]] std::unique_ptr<DomNodeCollectionFilter> Clone() const override;
    bool IsShallow() const override;

private:
    int kind_;
};

// Elements by tag name (any element without a name), after a base filter.
class DomTagNameFilter final : public DomNodeCollectionFilter {
public:
    // A null name matches every element; case_sensitive for XML documents.
    DomTagNameFilter(std::unique_ptr<DomNodeCollectionFilter> base, const char16_t* name,
                     bool case_sensitive);

    void Test(const MarkupElement* node, bool& include, bool& descend) const override;
    [[nodiscard]] std::unique_ptr<DomNodeCollectionFilter> Clone() const override;
    bool IsShallow() const override { return base_ && base_->IsShallow(); }

private:
    std::unique_ptr<DomNodeCollectionFilter> base_;
    std::u16string name_;
    bool any_;
    bool case_sensitive_;
};

// Elements whose NAME (for the elements that have one) or id equals a
// name, after a base filter.
class DomNamedItemFilter final : public DomNodeCollectionFilter {
public:
    DomNamedItemFilter(std::unique_ptr<DomNodeCollectionFilter> base, const char16_t* name, bool match_name,
                       bool match_id);

    void Test(const MarkupElement* node, bool& include, bool& descend) const override;
    [[nodiscard]] std::unique_ptr<DomNodeCollectionFilter> Clone() const override;
    bool IsShallow() const override { return base_ && base_->IsShallow(); }

private:
    std::unique_ptr<DomNodeCollectionFilter> base_;
    std::u16string name_;
    bool match_name_;
    bool match_id_;
};

// Whether the element's id is the text.
[[nodiscard]] bool DomIdEquals(const MarkupElement* node, std::u16string_view id);
// Whether an element's NAME attribute counts for named lookups (A, IMG,
// FORM, INPUT and the other elements that have one).
[[nodiscard]] bool DomElementHasNameAttribute(const MarkupElement* node);

}  // namespace velka
