/*
 * Routes a script's reads, writes and enumeration of a DOM object's properties. A name is first
 * looked up as an atom: a name without one is answered as not found or not handled, and an atom
 * goes on to the virtual GetAtom and PutAtom family. Enumeration shares one cache among all
 * objects: GetNameCount fills it through EnumerateAtoms and AddEnumeratedName, and GetNameAt reads
 * it by position. The free functions find the DOM object behind an engine object and empty the
 * cache.
 */
#include "dom/object/dom_object.h"

#include <new>
#include <string>
#include <vector>

#include "core/status.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "ecmascript/embedding/host_interface.h"

namespace velka {

namespace {

// The names of one object's enumeration: filled when another object asks
// for its names, emptied when its last name is read.
struct EnumerationCache {
    const DomObject* owner = nullptr;
    std::vector<std::u16string> names;
    // The last name handed out: it lives until the next enumeration.
    std::u16string last;
};

EnumerationCache& Cache() {
    static EnumerationCache cache;
    return cache;
}

}  // namespace

int DomObject::SecurityCheckAtom(int, HostValue*, ScriptGlobalContext* runtime) {
    return DomCheckSameOrigin(Runtime(), runtime) ? 1 : 0;
}

int DomObject::GetAtom(int, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kGetNotFound;
}

int DomObject::GetAtomRestart(int, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kGetNotFound;
}

int DomObject::PutAtom(int, HostValue*, ScriptObject*, ScriptGlobalContext*) {
    return kPutNotHandled;
}

int DomObject::PutAtomRestart(int, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*) {
    return kPutNotHandled;
}

int DomObject::EnumerateAtoms(ScriptGlobalContext* runtime) {
    for (int atom = 0; atom < kDomAtomCount; ++atom) {
        // The null out makes this a test of existence that fetches no value. Results other than
        // found and no memory skip the atom without ending the walk.
        const int found = GetAtom(atom, nullptr, EngineObject(), runtime);
        if (found == kGetNoMemory) return kStatusOutOfMemory;
        if (found == kGetFound && AddEnumeratedName(DomAtomName(atom)) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int DomObject::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                       ScriptGlobalContext* runtime) {
    const int atom = LookupDomAtom(name);
    if (atom < 0) return kGetNotFound;
    const int found = GetAtom(atom, out, origin, runtime);
    if (found == kGetFound && !SecurityCheckAtom(atom, nullptr, runtime)) return kGetSecurityError;
    return found;
}

int DomObject::GetNameRestart(const char16_t* name, HostValue* out, ScriptObject* origin,
                              ScriptGlobalContext* runtime, ScriptObject* restart) {
    const int atom = LookupDomAtom(name);
    return atom < 0 ? kGetNotFound : GetAtomRestart(atom, out, origin, runtime, restart);
}

int DomObject::PutName(const char16_t* name, HostValue* value, ScriptObject* origin,
                       ScriptGlobalContext* runtime) {
    const int atom = LookupDomAtom(name);
    if (atom < 0) return kPutNotHandled;
    // The conditions run in order: the object's own runtime writes at once, then an atom that
    // GetName does not find, and otherwise SecurityCheckAtom decides with the value in hand. A
    // GetName answer of kGetSecurityError still means the property exists, so a subclass can allow
    // a write where it refuses the read.
    if (runtime == Runtime() || GetName(name, nullptr, origin, runtime) == kGetNotFound ||
        SecurityCheckAtom(atom, value, runtime))
        return PutAtom(atom, value, origin, runtime);
    return kPutSecurityError;
}

int DomObject::PutNameRestart(const char16_t* name, HostValue* value, ScriptObject* origin,
                              ScriptGlobalContext* runtime, ScriptObject* restart) {
    const int atom = LookupDomAtom(name);
    return atom < 0 ? kPutNotHandled : PutAtomRestart(atom, value, origin, runtime, restart);
}

int DomObject::GetNameCount(uint32_t* count, ScriptGlobalContext* runtime) {
    EnumerationCache& cache = Cache();
    *count = 0;
    // A repeated count by the current owner returns the list already held, without enumerating
    // again.
    if (cache.owner != this) {
        cache.names.clear();
        cache.owner = this;
        if (const int status = EnumerateAtoms(runtime); status < 0) {
            // A partly filled list must not keep its owner, or the next count would take it for
            // complete.
            cache.names.clear();
            cache.owner = nullptr;
            return status;
        }
    }
    *count = static_cast<uint32_t>(cache.names.size());
    return kStatusOk;
}

int DomObject::GetNameAt(uint32_t position, const char16_t** name, ScriptGlobalContext*) {
    EnumerationCache& cache = Cache();
    *name = nullptr;
    if (cache.owner != this || position >= cache.names.size()) return kStatusOk;
    // Names before the last stay in the cache, so their pointers hold only until the list is
    // cleared. With three names, positions 0 and 1 return here and position 2 goes on to empty the
    // cache; names must therefore be read in ascending order.
    if (position + 1 < cache.names.size()) {
        *name = cache.names[position].c_str();
        return kStatusOk;
    }
    // The swap moves the text out before clear() destroys the list, so the pointer handed out
    // stays valid.
    cache.last.swap(cache.names[position]);
    cache.names.clear();
    cache.owner = nullptr;
    *name = cache.last.c_str();
    return kStatusOk;
}

int DomObject::GetIndexAt(uint32_t position, uint32_t* index, ScriptGlobalContext*) {
    *index = position;
    return kStatusOk;
}

int DomObject::SecurityCheck(ScriptGlobalContext* runtime) {
    return DomCheckSameOrigin(Runtime(), runtime) ? 1 : 0;
}

DomGlobalContext* DomObject::GetDomRuntime() const {
    return AsDomRuntime(Runtime());
}

int DomObject::AddEnumeratedName(const char* name) {
    try {
        // Widens the name one char to one UTF-16 unit, which is exact for ASCII names.
        Cache().names.emplace_back(name, name + std::char_traits<char>::length(name));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

bool DomIsOfType(HostObjectInterface* object, int32_t type) {
    auto* host = static_cast<HostObject*>(object);
    return host && host->IsOfType(type);
}

DomObject* DomHostObjectOf(ScriptObject* object) {
    HostObjectInterface* host = object ? EsGetHostObject(object) : nullptr;
    if (DomIsOfType(host, kDomWindowProxy)) {
        ScriptObject* target = nullptr;
        // Only one step is followed, and a proxy without a target, or one that is its own target,
        // gives null.
        if (host->GetTargetObject(&target) < 0 || !target || target == object) return nullptr;
        host = EsGetHostObject(target);
    }
    return DomIsOfType(host, kDomAny) ? static_cast<DomObject*>(static_cast<HostObject*>(host)) : nullptr;
}

void ClearDomEnumerationCache() {
    EnumerationCache& cache = Cache();
    cache.owner = nullptr;
    // Swapping with an empty temporary gives the memory back, where clear() could keep the
    // capacity.
    std::vector<std::u16string>().swap(cache.names);
    std::u16string().swap(cache.last);
}

}  // namespace velka
