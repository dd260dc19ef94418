/*
 * Rebuilds the text of a CSS shorthand from the declarations of its longhands.
 * GetShorthandLonghands maps a shorthand to a fixed table of longhands and a writing mode, and
 * WriteShorthandValue expects an array of declarations whose slots follow that table. A
 * ShorthandWriter then walks the slots by index, in the way the mode asks for, and appends to the
 * output string while noting whether it wrote or skipped anything. Those two notes decide whether
 * a second pass, with initial values let in, is needed. Slots are addressed by position alone, so
 * the order of each table is part of what the writer relies on.
 */
#include "style/script/style_shorthands.h"

#include <iterator>

#include "style/declarations/css_declaration.h"
#include "style/declarations/css_value_writer.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// FontPart names positions in this table, so the two orders have to change together.
constexpr int kFont[] = {kCssPropertyFontStyle, kCssPropertyFontVariant, kCssPropertyFontWeight,
                         kCssPropertyFontSize,  kCssPropertyLineHeight,  kCssPropertyFontFamily};
// FourSides reads its slots as top, right, bottom and left; the padding, border colour, border
// style and border width tables share that mode and must keep the same order.
constexpr int kMargin[] = {kCssPropertyMarginTop, kCssPropertyMarginRight, kCssPropertyMarginBottom,
                           kCssPropertyMarginLeft};
// Colour, style and width of the top, right, bottom and left sides.
constexpr int kBorder[] = {kCssPropertyBorderTopColor,    kCssPropertyBorderTopStyle,    kCssPropertyBorderTopWidth,
                           kCssPropertyBorderRightColor,  kCssPropertyBorderRightStyle,  kCssPropertyBorderRightWidth,
                           kCssPropertyBorderBottomColor, kCssPropertyBorderBottomStyle, kCssPropertyBorderBottomWidth,
                           kCssPropertyBorderLeftColor,   kCssPropertyBorderLeftStyle,   kCssPropertyBorderLeftWidth};
constexpr int kPadding[] = {kCssPropertyPaddingTop, kCssPropertyPaddingRight, kCssPropertyPaddingBottom,
                            kCssPropertyPaddingLeft};
constexpr int kOutline[] = {kCssPropertyOutlineColor, kCssPropertyOutlineStyle, kCssPropertyOutlineWidth};
constexpr int kBackground[] = {kCssPropertyBackgroundColor, kCssPropertyBackgroundImage, kCssPropertyBackgroundRepeat,
                               kCssPropertyBackgroundAttachment, kCssPropertyBackgroundPosition};
// Unlike kBorder, the one-side tables go width, style, colour, because List writes the slots in
// table order.
constexpr int kBorderTop[] = {kCssPropertyBorderTopWidth, kCssPropertyBorderTopStyle, kCssPropertyBorderTopColor};
constexpr int kListStyle[] = {kCssPropertyListStyleType, kCssPropertyListStylePosition, kCssPropertyListStyleImage};
constexpr int kBorderLeft[] = {kCssPropertyBorderLeftWidth, kCssPropertyBorderLeftStyle, kCssPropertyBorderLeftColor};
constexpr int kBorderColor[] = {kCssPropertyBorderTopColor, kCssPropertyBorderRightColor, kCssPropertyBorderBottomColor,
                                kCssPropertyBorderLeftColor};
constexpr int kBorderRight[] = {kCssPropertyBorderRightWidth, kCssPropertyBorderRightStyle,
                                kCssPropertyBorderRightColor};
constexpr int kBorderStyle[] = {kCssPropertyBorderTopStyle, kCssPropertyBorderRightStyle, kCssPropertyBorderBottomStyle,
                                kCssPropertyBorderLeftStyle};
constexpr int kBorderWidth[] = {kCssPropertyBorderTopWidth, kCssPropertyBorderRightWidth, kCssPropertyBorderBottomWidth,
                                kCssPropertyBorderLeftWidth};
constexpr int kBorderBottom[] = {kCssPropertyBorderBottomWidth, kCssPropertyBorderBottomStyle,
                                 kCssPropertyBorderBottomColor};

// N is deduced from the array, so the count cannot drift from the table. The pointer handed out
// stays valid because the tables above have static storage.
template <std::size_t N>
ShorthandLonghands Longhands(const int (&properties)[N], ShorthandMode mode) {
    return {properties, static_cast<int>(N), mode};
}

// The font shorthand's places in its longhand list.
enum FontPart : int { kStyle, kVariant, kWeight, kSize, kLineHeight, kFamily };

// One pass over the longhands: present() tells whether a longhand takes
// part in this pass.
class ShorthandWriter {
public:
    ShorthandWriter(std::u16string& out, const CssDeclaration* const* longhands, bool skip_initial)
        : out_(out), longhands_(longhands), skip_initial_(skip_initial) {}

    // Answers no for a null slot and, in a skipping pass, for an initial value. Only the second
    // case sets skipped_, which is how WriteShorthandValue tells a longhand that was left out from
    // one that is missing. Write and Equal dereference their slots, so a slot has to be checked
    // before either is called.
    bool Present(int index) {
        const CssDeclaration* declaration = longhands_[index];
        if (!declaration) return false;
        if (skip_initial_ && IsInitialValue(*declaration)) {
            skipped_ = true;
            return false;
        }
        return true;
    }
    // Writes the longhand, a space before it unless it comes first (or
    // when asked not to).
    void Write(int index, bool space = true) {
        // The space depends on what this pass has written, not on what out_ already held, so
        // earlier text in out_ gets no space after it.
        WriteCssValue(out_, *longhands_[index], space && written_);
        written_ = true;
    }
    void WriteText(const char16_t* text) {
        out_ += text;
        written_ = true;
    }
    bool Equal(int a, int b) const { return longhands_[a]->IsEqual(*longhands_[b]) != 0; }
    bool Written() const { return written_; }
    bool Skipped() const { return skipped_; }

    void List(int count) {
        for (int i = 0; i < count; ++i)
            if (Present(i)) Write(i);
    }

    // Colour, style and width of the four sides, three longhands a side;
    // written width first.
    void Border() {
        // The slot is side * 3 + part, so the left side's width is 3 * 3 + 2 = 11. The first loop
        // must find all four sides before the second compares them, as Equal dereferences both
        // slots. A part that one side lacks, or on which the sides differ, is left out, and the
        // remaining parts are still tried.
        for (int part : {2, 1, 0}) {
            bool all = true;
            for (int side = 0; side < 4 && all; ++side) all = Present(side * 3 + part);
            for (int side = 1; side < 4 && all; ++side) all = Equal(part, side * 3 + part);
            if (all) Write(part);
        }
    }

    // Looks at the slots directly instead of through Present, so skipped_ stays false and a
    // missing side ends the matter without a second pass.
    void FourSides() {
        // Every side must be there; initial values count here.
        for (int i = 0; i < 4; ++i)
            if (!longhands_[i]) return;
        enum { kTop, kRight, kBottom, kLeft };
        // A value can be dropped only when those after it are dropped too, so the tests start from
        // the left side. Sides 1 2 3 2 agree right and left but not top and bottom, giving three
        // values; 1 2 1 2 gives two, and four equal sides give one.
        int count = 1;
        if (!Equal(kRight, kLeft))
            count = 4;
        else if (!Equal(kTop, kBottom))
            count = 3;
        else if (!Equal(kTop, kRight))
            count = 2;
        for (int i = 0; i < count; ++i) Write(i);
    }

    void Font() {
        bool size = false;
        for (int part : {kStyle, kVariant, kWeight, kSize}) {
            if (!Present(part)) continue;
            Write(part);
            // kSize is the last part visited, so size ends up true only when the size itself was
            // written.
            size = part == kSize;
        }
        if (Present(kLineHeight)) {
            // A line height follows the size as in 12px/1.5, with no space on either side of the
            // slash. Without a size there is nothing to attach it to, and it is written like any
            // other part.
            if (size) WriteText(u"/");
            Write(kLineHeight, !size);
        }
        if (Present(kFamily)) Write(kFamily);
    }

private:
    std::u16string& out_;
    const CssDeclaration* const* longhands_;
    bool skip_initial_;
    bool written_ = false;
    bool skipped_ = false;
};

// One pass: whether it wrote something, and whether it left out an initial
// value.
bool WritePass(std::u16string& out, const ShorthandLonghands& shorthand, const CssDeclaration* const* longhands,
               bool skip_initial, bool& skipped) {
    // Each pass gets its own writer, so both flags start out false and nothing carries over from
    // the pass before.
    ShorthandWriter writer(out, longhands, skip_initial);
    switch (shorthand.mode) {
    case ShorthandMode::kList: writer.List(shorthand.count); break;
    case ShorthandMode::kBorder: writer.Border(); break;
    case ShorthandMode::kFourSides: writer.FourSides(); break;
    case ShorthandMode::kFont: writer.Font(); break;
    }
    skipped = writer.Skipped();
    return writer.Written();
}

}  // namespace

ShorthandLonghands GetShorthandLonghands(int property) {
    switch (property) {
    case kCssPropertyFont: return Longhands(kFont, ShorthandMode::kFont);
    case kCssPropertyMargin: return Longhands(kMargin, ShorthandMode::kFourSides);
    case kCssPropertyBorder: return Longhands(kBorder, ShorthandMode::kBorder);
    case kCssPropertyPadding: return Longhands(kPadding, ShorthandMode::kFourSides);
    case kCssPropertyOutline: return Longhands(kOutline, ShorthandMode::kList);
    case kCssPropertyBackground: return Longhands(kBackground, ShorthandMode::kList);
    case kCssPropertyBorderTop: return Longhands(kBorderTop, ShorthandMode::kList);
    case kCssPropertyListStyle: return Longhands(kListStyle, ShorthandMode::kList);
    case kCssPropertyBorderLeft: return Longhands(kBorderLeft, ShorthandMode::kList);
    case kCssPropertyBorderColor: return Longhands(kBorderColor, ShorthandMode::kFourSides);
    case kCssPropertyBorderRight: return Longhands(kBorderRight, ShorthandMode::kList);
    case kCssPropertyBorderStyle: return Longhands(kBorderStyle, ShorthandMode::kFourSides);
    case kCssPropertyBorderWidth: return Longhands(kBorderWidth, ShorthandMode::kFourSides);
    case kCssPropertyBorderBottom: return Longhands(kBorderBottom, ShorthandMode::kList);
    // A null table, a count of 0 and list mode, for which List writes nothing.
    default: return {};
    }
}

bool IsInitialValue(const CssDeclaration& declaration) {
    const int property = declaration.Property();
    // The position is held as a pair of numbers, so it has to be handled before the keyword test
    // below. Both the value and the unit count: zeros in a unit other than percent are not taken
    // as initial.
    if (property == kCssPropertyBackgroundPosition) {
        return declaration.GetKind() == CssDeclaration::kNumberPair && declaration.GetValues(0) == 0.0f &&
               declaration.GetValues(1) == 0.0f && declaration.GetValueUnit(0) == kCssUnitPercent &&
               declaration.GetValueUnit(1) == kCssUnitPercent;
    }
    // A width or colour given as anything but a keyword is never taken as initial, whatever it
    // amounts to.
    if (declaration.GetKind() != CssDeclaration::kKeyword) return false;
    int initial = 0;
    switch (property) {
    case kCssPropertyOutlineColor: initial = kCssKeywordInvert; break;
    case kCssPropertyOutlineStyle:
    case kCssPropertyBackgroundImage:
    case kCssPropertyBorderTopStyle:
    case kCssPropertyListStyleImage:
    case kCssPropertyBorderLeftStyle:
    case kCssPropertyBorderRightStyle:
    case kCssPropertyBorderBottomStyle: initial = kCssKeywordNone; break;
    case kCssPropertyOutlineWidth:
    case kCssPropertyBorderTopWidth:
    case kCssPropertyBorderLeftWidth:
    case kCssPropertyBorderRightWidth:
    case kCssPropertyBorderBottomWidth: initial = kCssKeywordMedium; break;
    case kCssPropertyListStyleType: initial = kCssKeywordDisc; break;
    case kCssPropertyBackgroundColor:
    case kCssPropertyBorderTopColor:
    case kCssPropertyBorderLeftColor:
    case kCssPropertyBorderRightColor:
    case kCssPropertyBorderBottomColor: initial = kCssKeywordTransparent; break;
    case kCssPropertyBackgroundRepeat: initial = kCssKeywordRepeat; break;
    case kCssPropertyListStylePosition: initial = kCssKeywordOutside; break;
    case kCssPropertyBackgroundAttachment: initial = kCssKeywordScroll; break;
    // Margin, padding and font longhands end up here, so none of them is ever left out as initial.
    default: return false;
    }
    return declaration.GetKeyword() == initial;
}

void WriteShorthandValue(std::u16string& out, const ShorthandLonghands& shorthand,
                         const CssDeclaration* const* longhands) {
    bool skipped = false;
    // The second pass runs only after a first that wrote nothing, so the value cannot appear twice
    // in out. With just a transparent background colour and a background image of none, the first
    // pass skips both and the second writes both.
    if (WritePass(out, shorthand, longhands, true, skipped) || !skipped) return;
    WritePass(out, shorthand, longhands, false, skipped);
}

}  // namespace velka
