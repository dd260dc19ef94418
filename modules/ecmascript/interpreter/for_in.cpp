#include "ecmascript/interpreter/for_in.h"

#include <cstring>

#include "core/allocation.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

bool HasEnumerableName(ScriptObject* object) {
    InternedName* name;
    unsigned attributes;
    for (uint32_t n = 0; object->GetNameAt(n, &name, &attributes, nullptr); ++n) {
        if (!(attributes & kAttributeDontEnum)) return true;
    }
    return false;
}

// n when the object's own indexes are exactly 0 to n-1 (n at least 1) and
// nothing else along the chain enumerates; 0 otherwise.
uint32_t DenseIndexCount(ScriptObject* object) {
    uint32_t n = object->CountIndexes();
    if (n == 0) return 0;
    uint32_t first;
    uint32_t last;
    object->GetIndexAt(0, &first, nullptr, nullptr);
    object->GetIndexAt(n - 1, &last, nullptr, nullptr);
    if (first != 0 || last != n - 1) return 0;
    // Indexes that do not enumerate (the arguments object's aliases) need
    // the key list.
    for (uint32_t i = 0; i < n; ++i) {
        unsigned attributes;
        object->GetIndexAt(i, nullptr, &attributes, nullptr);
        if (attributes & kAttributeDontEnum) return 0;
    }
    for (ScriptObject* link = object->prototype; link; link = link->prototype) {
        if (link->CountIndexes() != 0) return 0;
    }
    for (ScriptObject* link = object; link; link = link->prototype) {
        if (HasEnumerableName(link)) return 0;
    }
    return n;
}

// The keys collected so far, for the test that drops a key a prototype
// shares with an object before it: an open-addressing set, at most half
// full, in the object itself for a few keys and on the platform heap for
// more. A name is its interned cell's address (names are unique by text),
// an index its number shifted up with the low bit set.
class CollectedKeys {
public:
    CollectedKeys() { std::memset(inline_slots_, 0, sizeof inline_slots_); }
    CollectedKeys(const CollectedKeys&) = delete;
    CollectedKeys& operator=(const CollectedKeys&) = delete;
    ~CollectedKeys() {
        if (slots_ != inline_slots_) Deallocate(slots_);
    }

    static uintptr_t IndexKey(uint32_t index) { return (static_cast<uintptr_t>(index) << 1) | 1; }
    static uintptr_t NameKey(const InternedName* name) { return reinterpret_cast<uintptr_t>(name); }

    // Adds the key; false when it was there already. Out of memory throws.
    bool Add(uintptr_t key) {
        if (2 * (count_ + 1) > capacity_) Grow();
        uintptr_t* slot = Find(slots_, capacity_, key);
        if (*slot == key) return false;
        *slot = key;
        ++count_;
        return true;
    }

private:
    static uintptr_t* Find(uintptr_t* slots, uint32_t capacity, uintptr_t key) {
        uint32_t at = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
        while (slots[at] && slots[at] != key) at = (at + 1) & (capacity - 1);
        return &slots[at];
    }

    void Grow() {
        uint32_t capacity = 2 * capacity_;
        auto* slots = static_cast<uintptr_t*>(AllocateOrThrow(sizeof(uintptr_t) * capacity));
        std::memset(slots, 0, sizeof(uintptr_t) * capacity);
        for (uint32_t i = 0; i < capacity_; ++i) {
            if (slots_[i]) *Find(slots, capacity, slots_[i]) = slots_[i];
        }
        if (slots_ != inline_slots_) Deallocate(slots_);
        slots_ = slots;
        capacity_ = capacity;
    }

    static constexpr uint32_t kInlineSlots = 16;
    uintptr_t inline_slots_[kInlineSlots];
    uintptr_t* slots_ = inline_slots_;
    uint32_t capacity_ = kInlineSlots;
    uint32_t count_ = 0;
};

// Puts the key at the end of the fresh key list (its indices ascend).
void AppendKey(ScriptObject* keys, uint32_t n, ScriptValue key) {
    if (!keys->properties.AppendIndex(n, 0, key)) keys->PutIndex(n, key, keys, 0);
}

}  // namespace

ScriptValue EnumerateForIn(ScriptObject* object, ScriptObject* array_prototype) {
    if (uint32_t n = DenseIndexCount(object)) return ScriptValue::Number(n);
    ScriptObject* keys = NewObject(array_prototype, ClassId::kArray);
    CollectedKeys collected;
    uint32_t count = 0;
    for (ScriptObject* link = object; link; link = link->prototype) {
        uint32_t index;
        unsigned attributes;
        for (uint32_t n = 0; link->GetIndexAt(n, &index, &attributes, nullptr); ++n) {
            if (!(attributes & kAttributeDontEnum) && collected.Add(CollectedKeys::IndexKey(index))) {
                AppendKey(keys, count++, ScriptValue::Number(index));
            }
        }
        InternedName* name;
        for (uint32_t n = 0; link->GetNameAt(n, &name, &attributes, nullptr); ++n) {
            if (!(attributes & kAttributeDontEnum) && collected.Add(CollectedKeys::NameKey(name))) {
                AppendKey(keys, count++, ScriptValue::String(StringFromName(name)));
            }
        }
    }
    return ScriptValue::Object(keys);
}

ScriptValue ForInKeyAt(ScriptValue enumeration, uint32_t i) {
    if (enumeration.IsNumber()) {
        return i < enumeration.AsNumber() ? ScriptValue::Number(i) : ScriptValue::Boolean(false);
    }
    ScriptValue key;
    if (enumeration.IsObject() && enumeration.AsObject()->GetIndexAt(i, nullptr, nullptr, &key)) return key;
    return ScriptValue::Boolean(false);
}

}  // namespace velka
