// The methods of the table parts: a table's caption, head and foot made
// and removed, rows and cells inserted and deleted by index.

#include <cmath>

#include "doctree/names/element_types.h"
#include "dom/collections/dom_collection_filters.h"
#include "dom/html/dom_html_table_elements.h"
#include "dom/html/html_element_methods.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The order matters: values from kInsertRow on take an index argument, and the three create and
// the three delete values follow the order of kPartTypes.
enum TableMethod : int32_t {
    kCreateCaption = 0,
    kCreateTHead = 1,
    kCreateTFoot = 2,
    kDeleteCaption = 3,
    kDeleteTHead = 4,
    kDeleteTFoot = 5,
    kInsertRow = 6,
    kDeleteRow = 7,
    kInsertCell = 8,
    kDeleteCell = 9,
};

constexpr int kPartTypes[] = {kTagCaption, kTagThead, kTagTfoot};

// An index argument: whole numbers outside the int range stay outside
// every row range.
int IndexOf(const HostValue& argument) {
    // Reads the number directly, so the argument must have passed DomCheckArguments before.
    // Fractions are cut toward zero: -1.9 gives -1 and 0.7 gives 0.
    const double number = std::trunc(argument.payload.number);
    // NaN counts as 0; the infinities become -2, which the insert and delete calls refuse, as they
    // accept no negative index but -1.
    if (!std::isfinite(number)) return std::isnan(number) ? 0 : -2;
    // Checked before the cast, because converting a double outside the int range is undefined in
    // C++.
    if (number < -2.0 || number > 2147483647.0) return -2;
    return static_cast<int>(number);
}

unsigned CallTableMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                         ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    // The argument is checked only for methods that take an index, and arguments[0] is read only
    // after that check.
    const bool indexed = method >= kInsertRow;
    if (!DomIsOfType(self, kDomHtmlElement) || (indexed && !DomCheckArguments("n", count, arguments)))
        return kCallValue;
    auto* element = static_cast<DomHtmlElement*>(self);
    if (!element->SecurityCheck(runtime)) return kCallSecurityError;
    const int index = indexed ? IndexOf(arguments[0]) : 0;
    if (method == kInsertCell || method == kDeleteCell) {
        // The object's type is tested again here because a script can call a method on another
        // object than the one it was taken from.
        if (!element->IsOfType(kDomHtmlTableRow)) return kCallValue;
        return method == kInsertCell ? DomInsertItem(element, kClassCells, u"td", index, result)
                                     : DomDeleteItem(element, kClassCells, index, result);
    }
    if (element->IsOfType(kDomHtmlTableSection)) {
        if (method == kInsertRow) return DomInsertItem(element, kClassRows, u"tr", index, result);
        if (method == kDeleteRow) return DomDeleteItem(element, kClassRows, index, result);
        return kCallValue;
    }
    // Rows and other elements asked for a table method end here, which also makes the cast below
    // valid.
    if (!element->IsOfType(kDomHtmlTable)) return kCallValue;
    auto* table = static_cast<DomHtmlTableElement*>(element);
    switch (method) {
        case kCreateCaption:
        case kCreateTHead:
        case kCreateTFoot:
            // The difference picks the part: kCreateTFoot gives 2 - 0 = 2 and kDeleteTHead gives 4
            // - 3 = 1, the THEAD.
            return table->CreatePart(kPartTypes[method - kCreateCaption], result);
        case kDeleteCaption:
        case kDeleteTHead:
        case kDeleteTFoot:
            return table->DeletePart(kPartTypes[method - kDeleteCaption]);
        case kInsertRow:
            return table->InsertRow(index, result);
        // Only kDeleteRow is left, as the cell methods returned above. Removal needs no choice of
        // container, so the table shares DomDeleteItem with the sections.
        default:
            return DomDeleteItem(table, kClassRows, index, result);
    }
}

}  // namespace

// The number in a row selects the branch in CallTableMethod, so it must match the name beside it.
const DomValuedMethodRow kTableMethods[] = {
    {CallTableMethod, kCreateCaption, "createCaption", "-"},
    {CallTableMethod, kCreateTHead, "createTHead", "-"},
    {CallTableMethod, kCreateTFoot, "createTFoot", "-"},
    {CallTableMethod, kDeleteCaption, "deleteCaption", "-"},
    {CallTableMethod, kDeleteTHead, "deleteTHead", "-"},
    {CallTableMethod, kDeleteTFoot, "deleteTFoot", "-"},
    {CallTableMethod, kInsertRow, "insertRow", "n-"},
    {CallTableMethod, kDeleteRow, "deleteRow", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

const DomValuedMethodRow kTableSectionMethods[] = {
    {CallTableMethod, kInsertRow, "insertRow", "n-"},
    {CallTableMethod, kDeleteRow, "deleteRow", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

const DomValuedMethodRow kTableRowMethods[] = {
    {CallTableMethod, kInsertCell, "insertCell", "n-"},
    {CallTableMethod, kDeleteCell, "deleteCell", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
