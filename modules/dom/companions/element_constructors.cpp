/*
 * Gives a window its two element constructors and carries out the calls scripts make to them.
 * DefineElementConstructors binds one ElementConstructor for each kind as a native function and
 * stores it as a property of the window. A later call, with or without new, goes to Make, which
 * asks the window for its document object at that moment, has that document create the element,
 * and passes the element to Fill. Fill turns the arguments into attributes and, for an option, a
 * text child.
 */
#include "dom/companions/element_constructors.h"

#include <cmath>
#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/window/dom_window.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/property_attributes.h"

namespace velka {

namespace {

// The largest width and height a constructor sets.
constexpr double kLargestSize = 2147483647.0;

// Selects the tag name in Make and the meaning of the arguments in Fill; a new kind needs a branch
// in both.
enum class ConstructedElement { kImage, kOption };

// A constructor of elements of the window's document: the same with and
// without new.
class ElementConstructor : public DomObject {
public:
    ElementConstructor(DomWindow* window, ConstructedElement kind) : window_(window), kind_(kind) {}

    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime) override {
        return Make(arguments, count, result, runtime);
    }
    unsigned Construct(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                       ScriptGlobalContext* runtime) override {
        return Make(arguments, count, result, runtime);
    }

private:
    unsigned Make(HostValue* arguments, int32_t count, HostValue* result, ScriptGlobalContext* runtime);
    // Sets the attributes and content the arguments give; a status.
    [[nodiscard]] int Fill(MarkupElement* element, DocumentTree* tree, HostValue* arguments, int32_t count);

    // Not owned. The document is reached through it at each call, so the constructor holds no
    // document pointer that could go stale.
    DomWindow* window_;
    ConstructedElement kind_;
};

// DomCreateElementIn makes the origin check and leaves the wrapper in the result; Make then goes
// back from the wrapper to the tree node so that Fill can work on it.
unsigned ElementConstructor::Make(HostValue* arguments, int32_t count, HostValue* result,
                                  ScriptGlobalContext* runtime) {
    *result = HostValue::Undefined();
    DocumentScripting* environment = window_->Environment();
    DomObject* object = environment ? environment->GetDocumentObject() : nullptr;
    // Without a document object the call ends normally and the result stays undefined; no
    // exception is raised.
    if (!DomIsOfType(object, kDomDocument)) return kCallValue;
    auto* document = static_cast<DomDocument*>(object);
    const unsigned flags = DomCreateElementIn(document, nullptr, kind_ == ConstructedElement::kImage ? u"img" : u"option",
                                              false, result, runtime);
    DomObject* made = result->type == kHostObject ? DomHostObjectOf(result->payload.object) : nullptr;
    if (!(flags & kCallValue) || !DomIsOfType(made, kDomNode)) return flags;
    MarkupElement* element = static_cast<DomNode*>(made)->GetMarkupElement();
    if (!element) return flags;
    // Out of memory is the one failure of Fill that reaches the caller. After another failure the
    // script still gets the element, with whatever was set before it.
    return DomStatusToCallFlags(Fill(element, document->Tree(), arguments, count)) == kCallNoMemory ? kCallNoMemory
                                                                                                    : flags;
}

int ElementConstructor::Fill(MarkupElement* element, DocumentTree* tree, HostValue* arguments, int32_t count) {
    // A missing, non-numeric, NaN or infinite argument gives false, and the attribute is then left
    // unset rather than set to 0.
    auto number = [&](int at, double& out) {
        if (count <= at || arguments[at].type != kHostNumber || !std::isfinite(arguments[at].payload.number))
            return false;
        // Truncates toward zero and clamps before the cast, because converting a double outside
        // the range of int is undefined: -2.7 becomes -2 and 3e9 becomes 2147483647.
        out = std::fmax(-kLargestSize, std::fmin(kLargestSize, std::trunc(arguments[at].payload.number)));
        return true;
    };
    auto text = [&](int at) { return count > at && arguments[at].type == kHostString ? arguments[at].payload.string : nullptr; };
    auto is_true = [&](int at) {
        return count > at && arguments[at].type == kHostBoolean && arguments[at].payload.boolean;
    };
    int status = kStatusOk;
    if (kind_ == ConstructedElement::kImage) {
        double size = 0;
        if (number(0, size)) status = element->DomSetNumericAttribute(tree, kAttrWidth, static_cast<int>(size));
        if (status >= 0 && number(1, size))
            status = element->DomSetNumericAttribute(tree, kAttrHeight, static_cast<int>(size));
        return status;
    }
    if (const char16_t* label = text(0)) {
        MarkupElement* node = nullptr;
        status = MarkupElement::DomCreateTextOrComment(tree, label, false, false, node);
        if (status >= 0) status = element->DomInsertChild(tree, node, nullptr);
    }
    // Each step runs only if the ones before it succeeded, so the first failing status is the one
    // returned.
    if (status >= 0 && text(1)) status = element->DomSetReflectedAttribute(tree, kAttrValue, text(1));
    // Either flag sets the same attribute: the arguments ("a", "b", false, true) select the
    // option. When both are false or absent, the attribute is not written at all.
    if (status >= 0 && (is_true(2) || is_true(3))) status = element->DomSetBooleanAttribute(tree, kAttrSelected, true);
    return status;
}

void Define(DomWindow* window, ConstructedElement kind, const char16_t* name, const char* signature) {
    DomGlobalContext* runtime = window->GetDomRuntime();
    ScriptObject* function_prototype =
        runtime && runtime->global_object ? EsGetStandardPrototype(runtime->global_object, kFunctionPrototype) : nullptr;
    auto* made = new (std::nothrow) ElementConstructor(window, kind);
    if (!made) throw kStatusOutOfMemory;
    // A missing function prototype is reported as out of memory too. The object is deleted here
    // only while it has no engine object; once it has one, its lifetime is no longer handled here.
    if (!function_prototype || made->BindNativeFunction(runtime, function_prototype, name, "Function", signature) < 0) {
        if (!made->EngineObject()) delete made;
        throw kStatusOutOfMemory;
    }
    // DontEnum keeps the constructor's name out of a script's for-in loop over the window.
    if (window->PutEngineProperty(name, HostValue::Object(made->EngineObject()), kAttributeDontEnum) < 0)
        throw kStatusOutOfMemory;
}

}  // namespace

// If the second definition throws, the first constructor is already on the window and stays there.
void DefineElementConstructors(DomWindow* window) {
    Define(window, ConstructedElement::kImage, u"Image", "nn-");
    Define(window, ConstructedElement::kOption, u"Option", "ssbb-");
}

}  // namespace velka
