/*
 * Interprets list-like and numeric attributes: the ROWS and COLS of a FRAMESET, list types, cell
 * colours and the COORDS of an AREA. The frameset methods fetch their text through one helper,
 * which gives null for other elements, so counting and parsing both answer 0 there. DrawAreaShape
 * scales the coordinates to the image and then either reports a bounding rectangle or draws the
 * outline.
 */
#include <algorithm>

#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_canvas.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

// SHAPE values of an AREA.
enum AreaShape : int {
    kShapeRectangle = 1,
    kShapeCircle = 2,
    kShapePolygon = 3,
};

// Scales are in thousandths, so 1000 leaves a coordinate unchanged.
constexpr int kDefaultScale = 1000;
// A COORDS list keeps at most 512 numbers.
constexpr int kMaxPointValues = 512;

bool IsFrameBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char16_t* FramesetList(const MarkupElement& element, int key) {
    if (!element.IsHtmlType(kTagFrameset)) return nullptr;
    return reinterpret_cast<const char16_t*>(element.GetAttr(key, kValueText, 0, element.NamespaceIndex()));
}

// Counts commas plus one, so empty entries count too: "50%,,*" has 3 entries, although
// GetFramesetSize answers 0 for the middle one.
int CountEntries(const char16_t* list) {
    if (!list || !*list) return 0;
    int count = 1;
    for (; *list; ++list)
        if (*list == ',') ++count;
    return count;
}

int OwnBgColor(const MarkupElement& element) {
    return static_cast<int>(element.GetAttr(kAttrBgcolor, kValueNumber, -1, element.NamespaceIndex()));
}

}  // namespace

// The unit is 0 for a relative share, 1 for a percentage and 2 for a plain number. From "100, 25%,
// *", index 1 gives 25 with unit 1. When the result is 0, value and unit are left untouched.
int GetFramesetSize(const char16_t* list, int index, int& value, int& unit) {
    if (!list) return 0;
    const char16_t* p = list;
    for (int i = 0; i < index; ++i) {
        while (*p && *p != ',') ++p;
        if (!*p) return 0;
        ++p;
    }
    while (IsFrameBlank(*p)) ++p;
    // A bare star is one share. "2*" takes the digit path below and gives 2 with unit 0.
    if (*p == '*') {
        value = 1;
        unit = 0;
        return 1;
    }
    if (!IsAsciiDigit(*p)) return 0;
    int number = 0;
    // The test keeps the number below 1000000000, which fits an int; further digits are consumed
    // but ignored.
    for (; IsAsciiDigit(*p); ++p)
        if (number < 100000000) number = number * 10 + (*p - '0');
    while (IsAsciiDigit(*p) || *p == '.') ++p;
    while (IsFrameBlank(*p)) ++p;
    // Any fraction has been skipped by now, not rounded: "12.5%" gives 12 with unit 1.
    value = number;
    unit = *p == '*' ? 0 : *p == '%' ? 1 : 2;
    return 1;
}

int MarkupElement::GetFramesetRowSize(int index, int& value, int& unit) const {
    return GetFramesetSize(FramesetList(*this, kAttrRows), index, value, unit);
}

int MarkupElement::GetFramesetColSize(int index, int& value, int& unit) const {
    return GetFramesetSize(FramesetList(*this, kAttrCols), index, value, unit);
}

int MarkupElement::CountFramesetRows() const { return CountEntries(FramesetList(*this, kAttrRows)); }
int MarkupElement::CountFramesetCols() const { return CountEntries(FramesetList(*this, kAttrCols)); }

// An explicit TYPE wins on any element. An LI without one asks its parent, so it is decimal inside
// an OL and a disc inside a UL.
int MarkupElement::GetListType() const {
    if (HasAttr(kAttrType, NamespaceIndex())) return static_cast<int>(GetAttr(kAttrType, kValueNumber, 1, NamespaceIndex()));
    if (!IsHtml()) return 1;
    switch (Type()) {
    case kTagUl:
    case kTagMenu: return kStyleDisc;
    case kTagOl: return kListDecimal;
    case kTagLi: {
        const MarkupElement* parent = ParentActual();
        return parent ? parent->GetListType() : 1;
    }
    default: return 1;
    }
}

int MarkupElement::GetRowSpan() const {
    return static_cast<int>(GetAttr(kAttrRowspan, kValueNumber, 1, NamespaceIndex()));
}

// -1 means no colour. A cell without its own colour takes that of its row, but only when the row
// is its direct parent; the table's colour is not looked up.
int MarkupElement::GetCellBgColor() const {
    if (!IsHtml()) return -1;
    switch (Type()) {
    case kTagTable: return OwnBgColor(*this);
    case kTagTh:
    case kTagTd: {
        const int own = OwnBgColor(*this);
        if (own != -1) return own;
        const MarkupElement* row = ParentActual();
        return row && row->IsHtmlType(kTagTr) ? OwnBgColor(*row) : -1;
    }
    default: return -1;
    }
}

// Returns 0 when COORDS is missing or too short or the shape is unknown, and 1 otherwise. With out
// given, it only reports the rectangle and draws nothing.
int MarkupElement::DrawAreaShape(DocumentCanvas* device, int x, int y, int width, int height, int color, int* out,
                                 const MarkupElement* image) const {
    const auto* coords = reinterpret_cast<const CoordinateList*>(GetAttr(kAttrCoords, kValueCoordinates, 0, NamespaceIndex()));
    if (!coords) return 0;
    const int shape = static_cast<int>(GetAttr(kAttrShape, kValueNumber, kShapeRectangle, NamespaceIndex()));
    const long scale_x = image ? image->GetAttr(kAttrImageScaleX, kValueNumber, kDefaultScale, 0) : kDefaultScale;
    const long scale_y = image ? image->GetAttr(kAttrImageScaleY, kValueNumber, kDefaultScale, 0) : kDefaultScale;
    // A coordinate of 40 at scale 1500 becomes 40 * 1500 / 1000 = 60.
    auto scaled = [coords](int i, long scale) { return static_cast<int>(coords->values[i] * scale / 1000); };
    int rect[4];
    int points[kMaxPointValues];
    int point_values = 0;
    switch (shape) {
    case kShapeRectangle: {
        if (coords->count < 4) return 0;
        const int left = std::min(scaled(0, scale_x), width);
        const int top = std::min(scaled(1, scale_y), height);
        // Coordinates 10 and 50 give a width of 40; a reversed pair gives 1. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp requires.
        const int w = std::clamp(scaled(2, scale_x) - left, 1, std::max(width, 1));
        const int h = std::clamp(scaled(3, scale_y) - top, 1, std::max(height, 1));
        rect[0] = x + left;
        rect[1] = y + top;
        rect[2] = rect[0] + w;
        rect[3] = rect[1] + h;
        break;
    }
    case kShapeCircle: {
        if (coords->count < 3) return 0;
        // The smaller scale is used so that the circle stays round on an unevenly scaled image.
        // With x and y 0 and no scaling, "50,40,10" gives the rectangle 41, 31, 61, 51.
        const int radius = scaled(2, std::min(scale_x, scale_y));
        const int cx = x + 1 + scaled(0, scale_x);
        const int cy = y + 1 + scaled(1, scale_y);
        rect[0] = cx - radius;
        rect[1] = cy - radius;
        rect[2] = cx + radius;
        rect[3] = cy + radius;
        break;
    }
    case kShapePolygon: {
        if (coords->count < 2) return 0;
        int right = 0;
        int bottom = 0;
        // A trailing number without a partner is ignored. Points beyond the array's capacity are
        // not stored but still widen the bounds.
        for (int i = 0; i + 1 < coords->count; i += 2) {
            const int px = scaled(i, scale_x);
            const int py = scaled(i + 1, scale_y);
            right = std::max(right, px);
            bottom = std::max(bottom, py);
            if (point_values + 2 <= kMaxPointValues) {
                points[point_values++] = x + px;
                points[point_values++] = y + py;
            }
        }
        // The rectangle starts at the given origin, not at the leftmost or topmost point.
        rect[0] = x;
        rect[1] = y;
        rect[2] = x + right;
        rect[3] = y + bottom;
        break;
    }
    default: return 0;
    }
    if (out) {
        std::copy(rect, rect + 4, out);
        return 1;
    }
    if (!device) return 1;
    // Conversion to screen lengths comes after the early return, so the rectangle in out is
    // unconverted.
    for (int& value : rect) value = device->ToScreenLength(value);
    for (int i = 0; i < point_values; ++i) points[i] = device->ToScreenLength(points[i]);
    if (shape == kShapeRectangle) device->DrawRectangle(rect[0], rect[1], rect[2], rect[3], color);
    if (shape == kShapeCircle) device->DrawEllipse(rect[0], rect[1], rect[2], rect[3], color);
    if (shape == kShapePolygon) device->DrawPolygon(points, point_values / 2, color);
    return 1;
}

}  // namespace velka
