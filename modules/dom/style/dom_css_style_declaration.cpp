/*
 * Lets scripts read and change an element's CSS declarations through property-like names and
 * through methods such as getPropertyValue. A property access arrives as an atom in GetAtom or
 * PutAtom, which turn it into a property number, first by the table of pixel and pos variants,
 * then by converting the camel-case name, and pass that number to the StyleDeclaration. Method
 * calls go through CallStyleMethod, which hands property names to the declaration as text. Create
 * binds the script object first and attaches the declaration last, so the accessors must cope with
 * an object that has none.
 */
#include "dom/style/dom_css_style_declaration.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/status.h"
#include "doctree/element/style_declarations.h"
#include "dom/element/dom_element.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "style/script/style_declaration.h"

namespace velka {

namespace {

// Marks a cache slot not filled yet. It must differ from -1, which is itself a remembered answer:
// the atom names no property.
constexpr int kNotLookedUp = -2;

// The property of a camel-case name: each capital becomes a hyphen and
// its lower-case letter ("borderTopWidth" is "border-top-width").
int PropertyOfCamelName(const char* name) {
    // Both script names stand for one property; the conversion below would turn them into
    // "css-float" and "style-float".
    if (std::strcmp(name, "cssFloat") == 0 || std::strcmp(name, "styleFloat") == 0)
        return StylePropertyOfName(u"float");
    std::u16string css;
    for (; *name; ++name) {
        if (*name >= 'A' && *name <= 'Z') {
            css.push_back(u'-');
            css.push_back(static_cast<char16_t>(*name - 'A' + 'a'));
        } else {
            css.push_back(static_cast<char16_t>(*name));
        }
    }
    return StylePropertyOfName(css.c_str());
}

// The pixel and pos variants and the property each stands for.
struct PositionAtom {
    // The atom is the lookup key; pixels chooses between the pixel and the plain number calls of
    // the declaration.
    int atom;
    const char16_t* property;
    bool pixels;
};

constexpr PositionAtom kPositionAtoms[] = {
    {kAtomPixelTop, u"top", true},       {kAtomPixelLeft, u"left", true},
    {kAtomPixelRight, u"right", true},   {kAtomPixelBottom, u"bottom", true},
    {kAtomPixelWidth, u"width", true},   {kAtomPixelHeight, u"height", true},
    {kAtomPosTop, u"top", false},        {kAtomPosLeft, u"left", false},
    {kAtomPosRight, u"right", false},    {kAtomPosBottom, u"bottom", false},
    {kAtomPosWidth, u"width", false},    {kAtomPosHeight, u"height", false},
};

// Null means an ordinary atom, which the callers then resolve through DomStyleAtomProperty.
const PositionAtom* FindPositionAtom(int atom) {
    for (const PositionAtom& entry : kPositionAtoms) {
        if (entry.atom == atom) return &entry;
    }
    return nullptr;
}

// A number as the shortest text that reads back as it.
std::u16string NumberText(double number) {
    // The shortest form of a double takes at most 24 characters ("-2.2250738585072014e-308"), so
    // 64 cannot run out and the error code needs no check. Large values may come out in exponent
    // form: 1e21 gives "1e+21".
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::u16string(buffer, written.ptr);
}

// The put result of a change through the declaration.
// The style side leaves a value that does not parse unset and answers 0;
// only a read-only refusal reaches the script.
int PutResultOf(DomObject* object, int status, int code, HostValue* value) {
    if (status == kStatusOutOfMemory) return kPutNoMemory;
    if (code == kStyleReadOnlyCode) return DomRefuseReadOnlyPut(object, value);
    return kPutDone;
}

// The counterpart of PutResultOf for method calls: a read-only refusal becomes an exception, and
// other failures leave the result undefined.
unsigned CallResultOf(DomObject* object, int status, int code, HostValue* result) {
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    if (code == kStyleReadOnlyCode)
        return DomThrowExceptionForCall(object, DomExceptionCode::kNoModificationAllowed, result);
    return kCallValue;
}

// The values index kRequired, so both must keep the same order.
enum StyleMethod : int32_t {
    kGetPropertyValue = 0,
    kGetPropertyCssValue = 1,
    kGetPropertyPriority = 2,
    kSetProperty = 3,
    kRemoveProperty = 4,
    kStyleItem = 5,
};

// The argument letters checked before each method runs, n for a number and s for a string. The two
// unsupported methods require nothing here, so they raise their exception whatever they are called
// with.
constexpr const char* kRequired[] = {"s", "", "", "sss", "s", "n"};

unsigned CallStyleMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                         ScriptGlobalContext*, int32_t method) {
    *result = HostValue::Undefined();
    // The type check comes before the cast below, since a script can call the method on another
    // object. A wrong object or wrong arguments give undefined, not an exception.
    if (!DomIsOfType(self, kDomStyleDeclaration) || !DomCheckArguments(kRequired[method], count, arguments))
        return kCallValue;
    StyleDeclaration* declaration = static_cast<DomCssStyleDeclaration*>(self)->Declaration();
    if (method == kGetPropertyCssValue || method == kGetPropertyPriority)
        return DomThrowExceptionForCall(self, DomExceptionCode::kNotSupported, result);
    // Without a declaration the result stays undefined. The unsupported methods were answered
    // above, so they throw even then.
    if (!declaration) return kCallValue;
    std::u16string text;
    int code = 0;
    switch (method) {
        case kGetPropertyValue:
            if (declaration->GetPropertyValueByName(text, arguments[0].payload.string) < 0) return kCallNoMemory;
            break;
        case kSetProperty: {
            const int status =
                declaration->SetPropertyByName(arguments[0].payload.string, arguments[1].payload.string, code);
            return CallResultOf(self, status, code, result);
        }
        case kRemoveProperty: {
            // The text filled in here becomes the script's result after the switch, unless the
            // removal was refused.
            const int status = declaration->RemovePropertyByName(&text, arguments[0].payload.string, code);
            if (status == kStatusOutOfMemory) return kCallNoMemory;
            if (code == kStyleReadOnlyCode)
                return DomThrowExceptionForCall(self, DomExceptionCode::kNoModificationAllowed, result);
            break;
        }
        default: {
            // The range is tested on the double because casting a value an int cannot hold is
            // undefined. NaN fails both comparisons. An index of 2.7 asks for item 2, while -1
            // leaves the text empty and the script gets an empty string.
            const double index = arguments[0].payload.number;
            // Indexes beyond the largest declaration count answer nothing.
            if (index >= 0 && index < 2147483647.0 &&
                declaration->GetItem(text, static_cast<int>(index)) < 0)
                return kCallNoMemory;
            break;
        }
    }
    DomSetReturnText(result, std::move(text));
    return kCallValue;
}

}  // namespace

// Each atom's name is converted once and the answer kept in the table, -1 included, so a miss is
// not searched for again.
int DomStyleAtomProperty(int atom) {
    static std::array<int, kDomAtomCount> properties = [] {
        std::array<int, kDomAtomCount> table{};
        table.fill(kNotLookedUp);
        return table;
    }();
    if (atom < 0 || atom >= kDomAtomCount) return -1;
    if (properties[atom] == kNotLookedUp) properties[atom] = PropertyOfCamelName(DomAtomName(atom));
    return properties[atom];
}

DomCssStyleDeclaration::DomCssStyleDeclaration() = default;

DomCssStyleDeclaration::~DomCssStyleDeclaration() = default;

int DomCssStyleDeclaration::Create(DomElement* element, bool computed, const char16_t* pseudo,
                                   DomCssStyleDeclaration*& out) {
    out = nullptr;
    DomGlobalContext* runtime = element->GetDomRuntime();
    DocumentScripting* environment = element->Environment();
    if (!runtime || !environment || !element->GetMarkupElement()) return kStatusFailed;
    auto* made = new (std::nothrow) DomCssStyleDeclaration;
    if (!made) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime->GetPrototype(kProtoStyleDeclaration);
    // When binding fails, the object is deleted here only if no engine object is attached to it
    // yet.
    if (!prototype || made->Bind(runtime, prototype, "CSSStyleDeclaration", true) < 0) {
        if (!made->EngineObject()) delete made;
        return kStatusOutOfMemory;
    }
    // Set before the declaration is made, so from here on GcTrace marks the element.
    made->element_ = element;
    StyleDeclaration* declaration = nullptr;
    const int status =
        computed ? CreateComputedStyleDeclaration(environment, element->GetMarkupElement(), pseudo, declaration)
                 : CreateStyleDeclaration(environment, element->GetMarkupElement(), declaration);
    // The bound object is not deleted here. It stays without a declaration, and out stays null.
    if (status < 0) return status;
    made->declaration_.reset(declaration);
    out = made;
    return kStatusOk;
}

int DomCssStyleDeclaration::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    const PositionAtom* position = FindPositionAtom(atom);
    const int property = position ? StylePropertyOfName(position->property) : DomStyleAtomProperty(atom);
    // The length names no CSS property, so it is let past this test.
    if (atom != kAtomLength && property < 0) return kGetNotFound;
    // A null out asks only whether the name exists, and that is answered without looking at the
    // declaration.
    if (!out) return kGetFound;
    if (!declaration_) return kGetNotFound;
    if (atom == kAtomLength) {
        DomSetReturnNumber(out, declaration_->GetLength());
    } else if (position) {
        DomSetReturnNumber(out, position->pixels ? declaration_->GetPropertyPixels(property)
                                                 : declaration_->GetPropertyNumber(property));
    } else {
        std::u16string text;
        if (declaration_->GetPropertyValue(text, property) < 0) return kGetNoMemory;
        DomSetReturnText(out, std::move(text));
    }
    return kGetFound;
}

int DomCssStyleDeclaration::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext*) {
    if (atom == kAtomLength) return DomRefuseReadOnlyPut(this, value);
    const PositionAtom* position = FindPositionAtom(atom);
    const int property = position ? StylePropertyOfName(position->property) : DomStyleAtomProperty(atom);
    if (property < 0) return kPutNotHandled;
    // Without a declaration the put counts as done and has no effect.
    if (!declaration_) return kPutDone;
    int code = 0;
    int status = 0;
    if (position) {
        // The wrong type is reported before anything changes; the pixel and pos variants take
        // numbers, the other properties strings.
        if (value->type != kHostNumber) return kPutNeedsNumber;
        double number = value->payload.number;
        // Infinity and NaN have no CSS number form.
        if (!std::isfinite(number)) return kPutNotHandled;
        // Pixel values are whole and rounded down: 10.7 is stored as "10" and -0.5 as "-1". The
        // pos variants keep their fraction.
        if (position->pixels) number = std::floor(number);
        std::u16string text;
        try {
            text = NumberText(number);
        } catch (const std::bad_alloc&) {
            return kPutNoMemory;
        }
        status = position->pixels ? declaration_->SetPropertyPixels(property, text.c_str(), code)
                                  : declaration_->SetPropertyWithUnit(property, text.c_str(), code);
    } else {
        if (value->type != kHostString) return kPutNeedsString;
        status = declaration_->SetProperty(property, value->payload.string, code);
    }
    return PutResultOf(this, status, code, value);
}

void DomCssStyleDeclaration::GcTrace() {
    // element_ is a plain pointer that keeps nothing alive by itself, so the element is marked
    // whenever this object is traced.
    if (element_) (void)element_->MarkEngineObject();
}

// The second column picks the case in CallStyleMethod; the null row ends the table.
const DomValuedMethodRow kStyleDeclarationMethods[] = {
    {CallStyleMethod, kGetPropertyValue, "getPropertyValue", "s-"},
    {CallStyleMethod, kGetPropertyCssValue, "getPropertyCSSValue", "s-"},
    {CallStyleMethod, kGetPropertyPriority, "getPropertyPriority", "s-"},
    {CallStyleMethod, kSetProperty, "setProperty", "sss-"},
    {CallStyleMethod, kRemoveProperty, "removeProperty", "s-"},
    {CallStyleMethod, kStyleItem, "item", "n-"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
