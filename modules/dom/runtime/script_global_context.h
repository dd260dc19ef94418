#pragma once

#include <cstdint>

namespace velka {

class HostObject;
class ScriptObject;

// One script runtime: a global object in the engine and the keep-alive
// object that holds the runtime's objects as long as scripts or the host
// can reach them. Once Create has made the keep-alive object, the runtime
// belongs to it: the collector deletes both when nothing reaches the
// keep-alive object any more (after Close dropped its protection).
class ScriptGlobalContext {
public:
    // Indexes of engine-object properties that hold the runtime together.
    static constexpr uint32_t kGlobalObjectIndex = 0x10000;  // in the keep-alive object
    static constexpr uint32_t kKeepAliveIndex = 0x10001;     // in every engine object of the runtime
    static constexpr uint32_t kFirstKeptIndex = 0x1000C;     // objects kept on behalf of the host

    ScriptGlobalContext() = default;
    ScriptGlobalContext(const ScriptGlobalContext&) = delete;
    ScriptGlobalContext& operator=(const ScriptGlobalContext&) = delete;
    virtual ~ScriptGlobalContext() = default;

    // Makes the global object (class "Global" without a window host object,
    // else the class name, and the window bound to the global object), the
    // keep-alive object and their links. The window and its class name come
    // together or not at all (-1). The engine must be running. 0, -1, -2.
    [[nodiscard]] int Create(HostObject* window, const char* class_name);
    // Marks the global object closed and lets the collector take the
    // runtime once nothing reaches it.
    void Close();

    // Gives the host object's engine object a reference to the keep-alive
    // object, so that the runtime lives as long as the engine object does.
    // 0 (also when either is not bound), -2.
    [[nodiscard]] int LinkKeepAlive(HostObject* host);
    // Keeps the host object's engine object alive as long as the runtime
    // (one index each, never reused). 0 (also when not bound), -2.
    [[nodiscard]] int KeepAlive(HostObject* host);

    HostObject* keep_alive = nullptr;
    uint32_t next_keep_alive_index = kFirstKeptIndex;
    int32_t ready = 0;
    int32_t enabled = 1;
    ScriptObject* global_object = nullptr;
    // Same-origin tests pass for a trusted runtime.
    int32_t trusted = 0;
};

}  // namespace velka
