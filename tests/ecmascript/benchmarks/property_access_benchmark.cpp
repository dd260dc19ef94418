// Property get and put on objects of 4, 64 and 4096 named properties (the
// first fits the object's own segment, the others use the split layout).
// Run: build/tests/ecmascript/ecmascript_benchmarks (best without sanitizers).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"

namespace velka {
namespace {

// An engine with one rooted object of the given size and its key names.
class ObjectOfSize {
public:
    explicit ObjectOfSize(int size) {
        if (EsInitEngine() != 0) return;
        object_ = NewObject(nullptr, ClassId::kObject);
        // The object is rooted before the loop interns names and adds properties, so it is already
        // held while the engine does that work.
        GcProtect(object_);
        for (int i = 0; i < size; ++i) {
            // The interned names are kept so that the timed loops measure property access alone,
            // without building or interning strings.
            names_.push_back(InternAsciiName(("property" + std::to_string(i)).c_str()));
            object_->PutName(names_.back(), ScriptValue::Number(i), object_, 0);
        }
    }
    ~ObjectOfSize() { EsShutdownEngine(); }
    ObjectOfSize(const ObjectOfSize&) = delete;
    ObjectOfSize& operator=(const ObjectOfSize&) = delete;

    ScriptObject* Object() const { return object_; }
    // The index wraps, so callers can pass a growing counter. At least one name is needed;
    // IndexGet builds a fixture of size 0 and uses only Object().
    InternedName* Name(size_t i) const { return names_[i % names_.size()]; }

private:
    ScriptObject* object_ = nullptr;
    std::vector<InternedName*> names_;
};

void PropertyGet(benchmark::State& state) {
    ObjectOfSize fixture(static_cast<int>(state.range(0)));
    ScriptObject* object = fixture.Object();
    ScriptValue value;
    size_t i = 0;
    for (auto _ : state) {
        // The step 7 shares no factor with the sizes 4, 64 and 4096, so each name is reached, but
        // not in insertion order: with 4 names the order is 0, 3, 2, 1.
        benchmark::DoNotOptimize(object->GetName(fixture.Name(i++ * 7), &value, object));
        benchmark::DoNotOptimize(value);
    }
}

void PropertyPut(benchmark::State& state) {
    ObjectOfSize fixture(static_cast<int>(state.range(0)));
    ScriptObject* object = fixture.Object();
    size_t i = 0;
    for (auto _ : state) {
        // The constructor has already added each of these names, so the puts overwrite values and
        // the object does not grow while timed.
        benchmark::DoNotOptimize(
            object->PutName(fixture.Name(i * 7), ScriptValue::Number(static_cast<double>(i)), object, 0));
        ++i;
    }
}

void IndexGet(benchmark::State& state) {
    ObjectOfSize fixture(0);
    ScriptObject* object = fixture.Object();
    const auto size = static_cast<uint32_t>(state.range(0));
    for (uint32_t index = 0; index < size; ++index) {
        object->PutIndex(index, ScriptValue::Number(index), object, 0);
    }
    ScriptValue value;
    uint32_t i = 0;
    for (auto _ : state) {
        // The 32-bit product may wrap, which keeps the pattern intact because the sizes are powers
        // of two.
        benchmark::DoNotOptimize(object->GetIndex((i++ * 7) % size, &value, object));
    }
}

BENCHMARK(PropertyGet)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(PropertyPut)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(IndexGet)->Arg(4)->Arg(64)->Arg(4096);

}  // namespace
}  // namespace velka
