#pragma once

#include <cstdint>

namespace velka {

class ScriptObject;

// Kind of a HostValue (the engine's own value tags differ).
enum HostValueType : int32_t {
    kHostUndefined = 0,
    kHostNull = 1,
    kHostBoolean = 2,
    kHostNumber = 3,
    kHostString = 4,
    kHostObject = 5,
};

// A value passed between the engine and host objects. A string payload is
// borrowed: it stays valid until the next call into the engine.
struct HostValue {
    union {
        double number;
        int32_t boolean;
        const char16_t* string;
        ScriptObject* object;
        uint64_t bits;
    } payload{.bits = 0};
    int32_t type = kHostUndefined;

    static HostValue Undefined() { return {}; }
    static HostValue Null() { return Make(kHostNull); }
    static HostValue Boolean(bool value) {
        HostValue out = Make(kHostBoolean);
        out.payload.boolean = value ? 1 : 0;
        return out;
    }
    static HostValue Number(double value) {
        HostValue out = Make(kHostNumber);
        out.payload.number = value;
        return out;
    }
    static HostValue String(const char16_t* text) {
        HostValue out = Make(kHostString);
        out.payload.string = text;
        return out;
    }
    static HostValue Object(ScriptObject* object) {
        HostValue out = Make(kHostObject);
        out.payload.object = object;
        return out;
    }

private:
    static HostValue Make(int32_t type) {
        HostValue out;
        out.type = type;
        return out;
    }
};

}  // namespace velka
