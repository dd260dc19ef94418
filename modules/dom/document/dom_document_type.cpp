/*
 * Builds the script object for a document type and answers reads of its name, its two ids and its
 * entity and notation maps. Create copies the texts first and binds the object to the node
 * prototype afterwards. GetAtom serves the texts from those copies, makes each map on its first
 * read and leaves other atoms to DomNode. PutAtom asks GetAtom, without a result slot, whether an
 * atom is readable, so the two agree.
 */
#include "dom/document/dom_document_type.h"

#include <new>

#include "core/status.h"
#include "dom/element/dom_named_node_map.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

int DomDocumentType::Create(ScriptGlobalContext* runtime, const char16_t* name, const char16_t* public_id,
                            const char16_t* system_id, DomDocumentType*& out) {
    out = nullptr;
    DomGlobalContext* dom_runtime = AsDomRuntime(runtime);
    if (!dom_runtime) return kStatusFailed;
    auto* type = new (std::nothrow) DomDocumentType;
    if (!type) return kStatusOutOfMemory;
    try {
        type->name_ = name ? name : u"";
        type->public_id_ = public_id ? public_id : u"";
        type->system_id_ = system_id ? system_id : u"";
    } catch (const std::bad_alloc&) {
        // Nothing is bound yet at this point, so a plain delete is enough.
        delete type;
        return kStatusOutOfMemory;
    }
    ScriptObject* prototype = dom_runtime->GetPrototype(kProtoNode);
    if (!prototype || type->Bind(runtime, prototype, "DocumentType", true) < 0) {
        // Bind can fail after an engine object was attached; the type is deleted here only when it
        // has none.
        if (!type->EngineObject()) delete type;
        return kStatusOutOfMemory;
    }
    out = type;
    return kStatusOk;
}

int DomDocumentType::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomName:
        case kAtomNodeName:
            DomSetReturnString(out, name_.c_str());
            return kGetFound;
        case kAtomPublicId:
            DomSetReturnString(out, public_id_.c_str());
            return kGetFound;
        case kAtomSystemId:
            DomSetReturnString(out, system_id_.c_str());
            return kGetFound;
        case kAtomEntities:
        case kAtomNotations: {
            const uint32_t index = atom == kAtomEntities ? kCachedEntities : kCachedNotations;
            if (ScriptObject* cached = CachedObject(index)) {
                DomSetReturnEngineObject(out, cached);
                return kGetFound;
            }
            // A null slot is PutAtom's question whether the atom exists, so an ignored write makes
            // no map.
            if (!out) return kGetFound;
            DomNamedNodeMap* map = nullptr;
            if (DomNamedNodeMap::Create(Runtime(), nullptr, map) < 0 || CacheObject(index, map) < 0)
                return kGetNoMemory;
            DomSetReturnObject(out, map);
            return kGetFound;
        }
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

int DomDocumentType::PutAtom(int atom, HostValue*, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // What the document type reads cannot change: such writes are ignored.
    return GetAtom(atom, nullptr, origin, runtime) == kGetFound ? kPutDone : kPutNotHandled;
}

}  // namespace velka
