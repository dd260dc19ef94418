// Property access of host proxies: the engine object's own table combined
// with the host's answers, under the host's access check.

#include <string>

#include "ecmascript/host/host_adaptors.h"
#include "ecmascript/engine/value_interface.h"
#include "ecmascript/host/host_proxy_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/host_status.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {

// A property key: a name, or an index when name is null.
struct PropertyKey {
    // A non-null name decides every lookup, and index is then ignored; the callers fill it with 0.
    InternedName* name;
    uint32_t index;
};

// What the host is asked with: the calling runtime, and for the host the
// context is null when no script runs.
struct HostAccess {
    // Target is the object after ResolveTarget, and its own table is the one searched. Host stays
    // null when the target has no host object behind it, and runtime stays null when there is no
    // context.
    ScriptObject* target;
    HostObjectInterface* host;
    ExecutionContext* context;
    ScriptGlobalContext* runtime;
};

// Gathers everything a host request needs in one step. The result is a snapshot for one operation,
// as the target, its host and the current context are looked up anew each time.
HostAccess Resolve(ScriptObject* object) {
    HostAccess access{object->ResolveTarget(), nullptr, CurrentContext(), nullptr};
    access.host = HostOfObject(access.target);
    if (access.context) access.runtime = static_cast<ScriptGlobalContext*>(access.context->report_sink);
    return access;
}

// Both are needed before the host may be asked. If either is missing, the operations below fall
// back to the engine object's own behaviour.
bool Consulted(const HostAccess& access) {
    return access.host && access.context;
}

GetAnswer BaseGet(ScriptObject* target, const PropertyKey& key, ScriptValue* out, ScriptObject* receiver) {
    // The class-qualified calls switch off virtual dispatch. A plain call on a host-backed target
    // would come back into the proxy's override and ask the host again.
    return key.name ? target->ScriptObject::GetName(key.name, out, receiver)
                    : target->ScriptObject::GetIndex(key.index, out, receiver);
}

PutAnswer BasePut(ScriptObject* target, const PropertyKey& key, ScriptValue value, ScriptObject* receiver,
            unsigned attributes) {
    // Qualified for the same reason as in BaseGet; the attributes are passed on for the case that
    // the property gets created.
    return key.name ? target->ScriptObject::PutName(key.name, value, receiver, attributes)
                    : target->ScriptObject::PutIndex(key.index, value, receiver, attributes);
}

ScriptObject* RestartObject(ScriptValue pending) {
    // A pending restart value that is not an object becomes null. AskHost still takes the restart
    // variant for it, since only undefined means that nothing is pending.
    return pending.IsObject() ? pending.AsObject() : nullptr;
}

// Leaves the host's exception value on the context's top frame for the
// host-status frame to throw.
[[noreturn]] void ThrowHostException(ExecutionContext* context, const HostValue& value, int status) {
    ScriptFrame* frame = context->TopFrame();
    // The slot is pushed before the conversion so that the value has a place on the frame when the
    // status is thrown.
    frame->Push(ScriptValue::Undefined());
    EsHostToScriptValue(value, &frame->Top());
    throw status;
}

// The four adaptors of one kind of host access (a get or a put), by name
// and by index, plain and with a restart object; they share one signature.
struct HostAccessAdaptors {
    // The host value is both input and output: puts send the value through it, and either kind may
    // get back a restart value or an exception in it.
    int (*by_name)(HostObjectInterface*, const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*);
    int (*by_name_restart)(HostObjectInterface*, const char16_t*, HostValue*, ScriptObject*, ScriptGlobalContext*,
                         ScriptObject*);
    int (*by_index)(HostObjectInterface*, uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*);
    int (*by_index_restart)(HostObjectInterface*, uint32_t, HostValue*, ScriptObject*, ScriptGlobalContext*, ScriptObject*);
};

// The two tables let AskHost serve gets and puts with one body; the order of the entries must
// match the fields above.
constexpr HostAccessAdaptors kHostGets{HostGetNameAdaptor, HostGetNameRestartAdaptor, HostGetIndexAdaptor,
                                       HostGetIndexRestartAdaptor};
constexpr HostAccessAdaptors kHostPuts{HostPutNameAdaptor, HostPutNameRestartAdaptor, HostPutIndexAdaptor,
                                       HostPutIndexRestartAdaptor};

// Asks the host, through the restart variant when a restart value is pending.
int AskHost(const HostAccessAdaptors& adaptors, const HostAccess& access, const PropertyKey& key,
            HostValue* value, ScriptObject* origin, ScriptValue pending) {
    // Undefined is the mark for no pending restart, which is also what the non-restartable entry
    // points pass.
    bool restart = !pending.IsUndefined();
    if (key.name) {
        const char16_t* name = key.name->Chars();
        return restart ? adaptors.by_name_restart(access.host, name, value, origin, access.runtime,
                                                RestartObject(pending))
                       : adaptors.by_name(access.host, name, value, origin, access.runtime);
    }
    return restart ? adaptors.by_index_restart(access.host, key.index, value, origin, access.runtime,
                                             RestartObject(pending))
                   : adaptors.by_index(access.host, key.index, value, origin, access.runtime);
}

// Looks in three places: the target's own names, then the host, then the engine object's ordinary
// lookup. Indexes skip the first step, so for index 3 the host answers before the target's own
// table does.
GetAnswer ProxyGet(ScriptObject* object, const PropertyKey& key, ScriptValue* out, ScriptObject* receiver,
                   bool restartable) {
    // An omitted receiver means the object the access started on, not its resolved target.
    if (!receiver) receiver = object;
    HostAccess access = Resolve(object);
    if (!Consulted(access)) return BaseGet(access.target, key, out, receiver);
    if (key.name) {
        PropertySlot slot;
        // An own name is answered without asking the host for the value, but only after the host's
        // access check passes.
        if (access.target->properties.FindName(key.name, &slot)) {
            if (!HostAccessAllowed(access.host, access.runtime)) throw kHostStatusSecurityRead;
            *out = slot.Value();
            return GetAnswer::kFound;
        }
    }
    // Taking the restart value belongs to the restartable variants only; a plain get leaves
    // whatever is pending in the context alone.
    ScriptValue pending = restartable ? access.context->TakeRestart() : ScriptValue::Undefined();
    HostValue value;
    switch (AskHost(kHostGets, access, key, &value, receiver, pending)) {
    case kGetFound:
        EsHostToScriptValue(value, out);
        return GetAnswer::kFound;
    case kGetSuspend: {
        // What the host returned is not the property's value but its restart value. It is stored
        // for the next restartable get, which takes it and asks through the restart adaptor.
        ScriptValue restart;
        EsHostToScriptValue(value, &restart);
        if (restartable) access.context->StoreRestart(restart);
        return GetAnswer::kLater;
    }
    case kGetSecurityError:
        throw kHostStatusSecurityRead;
    case kGetNoMemory:
        throw -2;
    case kGetException:
        ThrowHostException(access.context, value, kHostStatusExceptionAgain);
    // Answers not listed count as not found and go on to the ordinary lookup below.
    default:
        break;
    }
    ScriptObject* prototype = access.target->prototype;
    // The access check before the ordinary lookup is left out only when the prototype is
    // host-backed itself; a null or plain prototype always needs it.
    bool host_prototype = prototype && HostOfObject(prototype);
    if (!host_prototype && !HostAccessAllowed(access.host, access.runtime)) throw kHostStatusSecurityRead;
    return BaseGet(access.target, key, out, receiver);
}

// The put's conversion of a primitive to the kind the host asked for.
ScriptValue ConvertForHost(ScriptValue value, int request) {
    // Called only for primitives, as ProxyPut returns earlier for objects. A value already of the
    // wanted kind is passed through unchanged, and the default branch handles the boolean request.
    switch (request) {
    case kPutNeedsString: return value.IsString() ? value : PrimitiveToString(value);
    case kPutNeedsNumber: return value.IsNumber() ? value : PrimitiveToNumber(value);
    default: return value.IsBoolean() ? value : PrimitiveToBoolean(value);
    }
}

// Writes an own name directly when access is allowed, otherwise offers the value to the host and
// falls back to the engine object only if the host doesn't handle it. The loop runs at most twice,
// the second time with a value converted to the kind the host asked for.
PutAnswer ProxyPut(ScriptObject* object, const PropertyKey& key, ScriptValue value, ScriptObject* receiver,
                   unsigned attributes, bool restartable) {
    if (!receiver) receiver = object;
    HostAccess access = Resolve(object);
    if (!Consulted(access)) return BasePut(access.target, key, value, receiver, attributes);
    ScriptValue pending = restartable ? access.context->TakeRestart() : ScriptValue::Undefined();
    bool converted = false;
    for (;;) {
        // A refusal does not end the put here. It skips the own table and still lets the host
        // answer; the security error is raised only if the host leaves the put unhandled.
        bool allowed = HostAccessAllowed(access.host, access.runtime) != 0;
        PropertySlot slot;
        if (allowed && key.name && access.target->properties.FindName(key.name, &slot)) {
            // A ReadOnly property keeps its value, as on every other object.
            if (!(slot.Attributes() & kAttributeReadOnly)) slot.segment->SetValue(slot.slot, value);
            return PutAnswer::kDone;
        }
        HostValue host_value;
        // Built afresh in each round, because the value may have been converted since and the host
        // may have overwritten the earlier one.
        EsScriptToHostValue(value, &host_value);
        int answer = AskHost(kHostPuts, access, key, &host_value, receiver, pending);
        switch (answer) {
        case kPutDone:
            return PutAnswer::kDone;
        case kPutNotHandled:
            // Creating or changing an engine-side property needs the permission that was tested at
            // the top of the round.
            if (!allowed) throw kHostStatusSecurityWrite;
            return BasePut(access.target, key, value, receiver, attributes);
        case kPutSecurityError:
            throw kHostStatusSecurityWrite;
        case kPutNoMemory:
            throw -2;
        case kPutAbandoned:
            return PutAnswer::kRefused;
        case kPutYield:
            // The put itself is complete, so nothing is stored for a restart; the context is only
            // marked suspended with its budget used up.
            access.context->suspended = 1;
            access.context->yield_requested = 0;
            access.context->budget = 0;
            return PutAnswer::kDone;
        case kPutSuspend: {
            ScriptValue restart;
            // As with a get, the value now holds the host's restart value and is kept only for a
            // restartable put.
            EsHostToScriptValue(host_value, &restart);
            if (restartable) access.context->StoreRestart(restart);
            return PutAnswer::kLater;
        }
        case kPutException:
            // Does not fall into the next case, since the helper never returns. Puts throw
            // kHostStatusException, where gets throw kHostStatusExceptionAgain.
            ThrowHostException(access.context, host_value, kHostStatusException);
        case kPutNeedsString:
        case kPutNeedsNumber:
        case kPutNeedsBoolean:
            // Converting an object may need script code to run, which can't happen inside this
            // loop. The caller is told which conversion is wanted and has to repeat the put with
            // the primitive.
            if (value.IsObject()) return answer == kPutNeedsString ? PutAnswer::kNeedsString : PutAnswer::kNeedsNumber;
            // One conversion is the limit. If the number 5 is sent and the host wants a string, it
            // is asked again with "5"; a further conversion request is then refused, which keeps
            // the loop from running forever.
            if (converted) return PutAnswer::kRefused;
            converted = true;
            value = ConvertForHost(value, answer);
            // The retry is a fresh request with a new value, so it must go through the plain
            // adaptor and not reuse the restart object.
            pending = ScriptValue::Undefined();
            break;
        default:
            return PutAnswer::kRefused;
        }
    }
}

int ProxyHas(ScriptObject* object, const PropertyKey& key, ScriptObject* receiver, PropertySlot* out) {
    if (!receiver) receiver = object;
    HostAccess access = Resolve(object);
    // The engine object is asked first, and any nonzero answer is returned as it is. Out is filled
    // by this lookup alone; a property known only to the host yields 1 without a slot.
    int found = key.name ? access.target->ScriptObject::HasName(key.name, receiver, out)
                         : access.target->ScriptObject::HasIndex(key.index, receiver, out);
    if (found || !Consulted(access)) return found;
    int answer = key.name ? HostHasNameAdaptor(access.host, key.name->Chars(), receiver, access.runtime)
                          : HostHasIndexAdaptor(access.host, key.index, receiver, access.runtime);
    // Only kGetFound counts as present; every other host answer, errors included, becomes 0.
    return answer == kGetFound ? 1 : 0;
}

int ProxyDelete(ScriptObject* object, const PropertyKey& key) {
    HostAccess access = Resolve(object);
    auto base_delete = [&] {
        return key.name ? access.target->ScriptObject::DeleteName(key.name)
                        : access.target->ScriptObject::DeleteIndex(key.index);
    };
    if (!Consulted(access)) return base_delete();
    // Checked before looking at the table, so a refused delete throws even for a property that
    // does not exist.
    if (!HostAccessAllowed(access.host, access.runtime)) throw kHostStatusSecurityDelete;
    PropertySlot slot;
    // Decides who owns the property. An own one is deleted by the engine's rules, and anything
    // else is left to the host, whose answer is returned unchanged.
    bool own = key.name ? access.target->properties.FindName(key.name, &slot)
                        : access.target->properties.FindIndex(key.index, &slot);
    if (own) return base_delete();
    return key.name ? HostDeleteNameAdaptor(access.host, key.name->Chars(), access.runtime)
                    : HostDeleteIndexAdaptor(access.host, key.index, access.runtime);
}

// Own count plus the host's; 0 when the host refuses access.
uint32_t ProxyCount(ScriptObject* object, bool names) {
    HostAccess access = Resolve(object);
    uint32_t own = names ? access.target->ScriptObject::CountNames() : access.target->ScriptObject::CountIndexes();
    if (!Consulted(access)) return own;
    // A refusal hides the own properties too, so that nothing can be enumerated.
    if (!HostAccessAllowed(access.host, access.runtime)) return 0;
    uint32_t hosted = 0;
    int status = names ? HostGetNameCountAdaptor(access.host, &hosted, access.runtime)
                       : HostGetIndexCountAdaptor(access.host, &hosted, access.runtime);
    // Negative adaptor results are statuses and are thrown as they are; hosted is used only after
    // a non-negative one.
    if (status < 0) throw status;
    return own + hosted;
}

}  // namespace

// The public overrides differ only in the key they build and in the last argument, which says
// whether a pending restart may be taken and a new one stored.
PutAnswer HostProxyObject::PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    return ProxyPut(this, {nullptr, index}, value, receiver, attributes, false);
}

PutAnswer HostProxyObject::PutName(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    return ProxyPut(this, {name, 0}, value, receiver, attributes, false);
}

// The engine must use this form when it resumes a suspended put, because PutIndex would ignore the
// stored restart value.
PutAnswer HostProxyObject::PutIndexRestartable(uint32_t index, ScriptValue value, ScriptObject* receiver,
                                               unsigned attributes) {
    return ProxyPut(this, {nullptr, index}, value, receiver, attributes, true);
}

PutAnswer HostProxyObject::PutNameRestartable(InternedName* name, ScriptValue value, ScriptObject* receiver,
                                              unsigned attributes) {
    return ProxyPut(this, {name, 0}, value, receiver, attributes, true);
}

GetAnswer HostProxyObject::GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    return ProxyGet(this, {nullptr, index}, out, receiver, false);
}

GetAnswer HostProxyObject::GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    return ProxyGet(this, {name, 0}, out, receiver, false);
}

// Counterpart of PutIndexRestartable for reads; after kLater, repeating the get through this form
// hands the host its restart value.
GetAnswer HostProxyObject::GetIndexRestartable(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    return ProxyGet(this, {nullptr, index}, out, receiver, true);
}

GetAnswer HostProxyObject::GetNameRestartable(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    return ProxyGet(this, {name, 0}, out, receiver, true);
}

int HostProxyObject::HasIndex(uint32_t index, ScriptObject* receiver, PropertySlot* out) {
    return ProxyHas(this, {nullptr, index}, receiver, out);
}

int HostProxyObject::HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) {
    return ProxyHas(this, {name, 0}, receiver, out);
}

int HostProxyObject::DeleteIndex(uint32_t index) {
    return ProxyDelete(this, {nullptr, index});
}

int HostProxyObject::DeleteName(InternedName* name) {
    return ProxyDelete(this, {name, 0});
}

uint32_t HostProxyObject::CountNames() {
    return ProxyCount(this, true);
}

uint32_t HostProxyObject::CountIndexes() {
    return ProxyCount(this, false);
}

// Positions run up to the count (0 when the host refuses access), so that a
// walk that stops at the first missing position ends.
bool HostProxyObject::GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) {
    if (n >= ProxyCount(this, true)) return false;
    HostAccess access = Resolve(this);
    // Own names come first and the host's follow. With 3 own and 2 hosted names, positions 0 to 2
    // are own, and 3 and 4 ask the host for its 0 and 1.
    uint32_t own = access.target->ScriptObject::CountNames();
    if (n < own || !Consulted(access)) return access.target->ScriptObject::GetNameAt(n, name, attributes, value);
    const char16_t* text = nullptr;
    int status = HostGetNameAtAdaptor(access.host, n - own, &text, access.runtime);
    if (status < 0) throw status;
    // The host may give no text for a position it counted; this ends the walk just as running past
    // the count does.
    if (!text) return false;
    // The host's text must be null-terminated, as its length is measured here. Interning turns it
    // into the engine's key form used for the lookup below.
    InternedName* interned = InternName(text, std::char_traits<char16_t>::length(text));
    if (name) *name = interned;
    if (attributes) *attributes = 0;
    // Goes through the virtual GetName, so the host is asked for the value as in an ordinary read.
    // Any answer but kFound, kLater included, reads as undefined. A caller that passes no value
    // pointer avoids this request.
    if (value && access.target->GetName(interned, value, access.target) != GetAnswer::kFound) {
        *value = ScriptValue::Undefined();
    }
    return true;
}

bool HostProxyObject::GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) {
    // The count is taken again on each call, so a position valid a moment ago may be gone if the
    // host's indexes changed.
    if (n >= ProxyCount(this, false)) return false;
    HostAccess access = Resolve(this);
    uint32_t own = access.target->ScriptObject::CountIndexes();
    // Same split as for names: positions below the own count stay with the engine object, and the
    // rest are shifted down by it for the host.
    if (n < own || !Consulted(access)) return access.target->ScriptObject::GetIndexAt(n, index, attributes, value);
    uint32_t hosted = 0;
    int status = HostGetIndexAtAdaptor(access.host, n - own, &hosted, access.runtime);
    if (status < 0) throw status;
    // Each output is optional. Host indexes carry no attributes of their own, so 0 is reported.
    if (index) *index = hosted;
    if (attributes) *attributes = 0;
    if (value && access.target->GetIndex(hosted, value, access.target) != GetAnswer::kFound) {
        *value = ScriptValue::Undefined();
    }
    return true;
}

// Writing by position has no effect on a host proxy: neither the own table nor the host is
// changed.
void HostProxyObject::SetIndexAt(uint32_t, const uint32_t*, const unsigned*, const ScriptValue*) {}

}  // namespace velka
