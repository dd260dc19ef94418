#pragma once

namespace velka {

// Base of the things that hold cells the collector must keep: execution
// contexts and compiled programs. A provider links itself into the heap's
// ring at the front when made and unlinks in its destructor; every
// collection asks each one to trace what it holds (GcPush / GcMark).
// The engine must be initialised while providers exist.
class RootProvider {
public:
    RootProvider();
    RootProvider(const RootProvider&) = delete;
    RootProvider& operator=(const RootProvider&) = delete;
    virtual void GcTrace();
    virtual ~RootProvider();

    RootProvider* next = nullptr;
    RootProvider* previous = nullptr;
};

}  // namespace velka
