#pragma once

#include <bit>
#include <cstdint>

namespace velka {

struct StringValue;
class ScriptObject;

// Kind of a ScriptValue. Tags above kNumber carry a cell pointer that the
// collector traces.
enum class ValueTag : uint32_t {
    kUndefined = 0,
    kNull = 1,
    kBoolean = 2,
    kNumber = 3,
    // A cell that is not an object; only the arguments object stores such
    // values, in hidden properties, so script code never sees one.
    kInternal = 4,
    kString = 5,
    kObject = 6,
};

// The engine's tagged value, passed and stored by value: a double for
// numbers, 0 or 1 for booleans, a cell pointer for tags 4 to 6.
struct ScriptValue {
    ValueTag tag = ValueTag::kUndefined;
    uint64_t payload = 0;

    constexpr ScriptValue() = default;
    constexpr ScriptValue(ValueTag tag, uint64_t payload) : tag(tag), payload(payload) {}
    // Copies move the tag and the payload apart, as values are mostly made:
    // a value stored in two parts and soon copied whole (one 16-byte load)
    // would wait for both stores to reach memory, as the processor cannot
    // forward two stores into one load.
    constexpr ScriptValue(const ScriptValue& other) : tag(other.tag), payload(other.payload) {}
    constexpr ScriptValue& operator=(const ScriptValue& other) {
        tag = other.tag;
        payload = other.payload;
        return *this;
    }

    static ScriptValue Undefined() { return {}; }
    static ScriptValue Null() { return {ValueTag::kNull, 0}; }
    static ScriptValue Boolean(bool value) { return {ValueTag::kBoolean, value ? 1u : 0u}; }
    static ScriptValue Number(double value) { return {ValueTag::kNumber, std::bit_cast<uint64_t>(value)}; }
    static ScriptValue String(StringValue* string) { return {ValueTag::kString, Bits(string)}; }
    static ScriptValue Object(ScriptObject* object) { return {ValueTag::kObject, Bits(object)}; }
    static ScriptValue Internal(void* cell) { return {ValueTag::kInternal, Bits(cell)}; }

    bool IsUndefined() const { return tag == ValueTag::kUndefined; }
    bool IsNull() const { return tag == ValueTag::kNull; }
    bool IsBoolean() const { return tag == ValueTag::kBoolean; }
    bool IsNumber() const { return tag == ValueTag::kNumber; }
    bool IsString() const { return tag == ValueTag::kString; }
    bool IsObject() const { return tag == ValueTag::kObject; }
    // Tags 4 to 6: the payload points at a collected cell (or is null).
    bool HoldsCell() const {
        return tag == ValueTag::kInternal || tag == ValueTag::kString || tag == ValueTag::kObject;
    }

    double AsNumber() const { return std::bit_cast<double>(payload); }
    bool AsBoolean() const { return static_cast<uint32_t>(payload) != 0; }
    void* AsPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(payload)); }
    StringValue* AsString() const { return static_cast<StringValue*>(AsPointer()); }
    ScriptObject* AsObject() const { return static_cast<ScriptObject*>(AsPointer()); }

private:
    static uint64_t Bits(const void* pointer) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    }
};

}  // namespace velka
