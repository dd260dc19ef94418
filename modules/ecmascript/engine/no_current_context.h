#pragma once

#include "ecmascript/engine/script_engine_state.h"

namespace velka {

// Clears the engine's current context for a scope, so that what a compile
// or a creation does is not attributed to a running script.
class NoCurrentContext {
public:
    NoCurrentContext() : saved_(EngineState().current_context) { EngineState().current_context = nullptr; }
    ~NoCurrentContext() { EngineState().current_context = saved_; }
    NoCurrentContext(const NoCurrentContext&) = delete;
    NoCurrentContext& operator=(const NoCurrentContext&) = delete;

private:
    ExecutionContext* saved_;
};

// Makes a context the current one for a scope.
class WithCurrentContext {
public:
    explicit WithCurrentContext(ExecutionContext* context) : saved_(EngineState().current_context) {
        EngineState().current_context = context;
    }
    ~WithCurrentContext() { EngineState().current_context = saved_; }
    WithCurrentContext(const WithCurrentContext&) = delete;
    WithCurrentContext& operator=(const WithCurrentContext&) = delete;

private:
    ExecutionContext* saved_;
};

}  // namespace velka
