// A runtime's global object and keep-alive object, and how long the
// collector lets them live.

#include "dom/runtime/script_global_context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/allocation.h"
#include "dom/host/host_object.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/gc/garbage_collector.h"
#include "script_engine_fixture.h"

namespace velka {
namespace {

// Counts its deletion (the keep-alive object deletes it).
class CountedRuntime : public ScriptGlobalContext {
public:
    explicit CountedRuntime(int* deleted) : deleted_(deleted) {}
    ~CountedRuntime() override { ++*deleted_; }

private:
    // Points into the fixture. A runtime that a test leaves alive may be deleted only when
    // TearDown() shuts the engine down, so the counter has to outlive that; a fixture field does.
    int* deleted_;
};

class ScriptGlobalContextTest : public ScriptEngineTest {
protected:
    // The engine has to run before a root can be added. The collector is given the address of
    // root_, not its value, so a test can set or clear the field later without registering it
    // again.
    void SetUp() override {
        ScriptEngineTest::SetUp();
        GcAddRoot(&root_);
    }

    // Runs a collection at once, so a test decides when unreachable objects go instead of waiting
    // for the threshold.
    static void Collect() { GcCollect(GcReason::kThresholdPassed); }

    // The engine object stored at the index, or null.
    static ScriptObject* ObjectAt(ScriptObject* object, uint32_t index) {
        HostValue value;
        // A missing index and a value of another type both give null, which lets a test check that
        // a link is absent by comparing with nullptr.
        if (EsGetIndex(object, index, &value) != kPropertyFound || value.type != kHostObject) return nullptr;
        return value.payload.object;
    }

    // The tests' only handle on reachability: an object stored here survives collections, and null
    // lets it go.
    ScriptObject* root_ = nullptr;
    int deleted_ = 0;
    // Kept apart from deleted_ so that a test with two runtimes can tell which of them was
    // deleted.
    int holder_deleted_ = 0;
};

// The keeper holds the global at kGlobalObjectIndex. The runtime has not been closed, so a
// collection must leave it and its global alone even though no script or root refers to them.
TEST_F(ScriptGlobalContextTest, RuntimeWithoutWindowHasAGlobalHeldByItsKeepAliveObject) {
    auto* runtime = new CountedRuntime(&deleted_);
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    EXPECT_EQ(runtime->ready, 1);
    ASSERT_NE(runtime->global_object, nullptr);
    ASSERT_NE(runtime->keep_alive, nullptr);
    ScriptObject* keeper = runtime->keep_alive->EngineObject();
    EXPECT_STREQ(EsGetClassName(runtime->global_object), "Global");
    EXPECT_STREQ(EsGetClassName(keeper), "reaper");
    EXPECT_EQ(ObjectAt(keeper, ScriptGlobalContext::kGlobalObjectIndex), runtime->global_object);
    Collect();
    EXPECT_EQ(deleted_, 0);
    // Reads the global again after the collection; if its cell had been freed, the sanitizers
    // would report this access.
    EXPECT_STREQ(EsGetClassName(runtime->global_object), "Global");
}

// Create() takes a window and a class name or neither of them; one alone answers -1 before a
// keep-alive object exists. Nothing has adopted the runtime then, so it may be a local variable
// and be tried twice.
TEST_F(ScriptGlobalContextTest, WindowAndClassNameComeTogether) {
    ScriptGlobalContext runtime;
    HostObject window;
    EXPECT_EQ(runtime.Create(&window, nullptr), -1);
    EXPECT_EQ(runtime.Create(nullptr, "Window"), -1);
    EXPECT_EQ(runtime.ready, 0);
    EXPECT_EQ(runtime.keep_alive, nullptr);
}

// The binding goes both ways: the global leads to the window and the window to the global and its
// runtime. The global also carries a link to the keeper, by which a reachable global holds its
// runtime.
TEST_F(ScriptGlobalContextTest, WindowIsBoundToTheGlobalObject) {
    auto* runtime = new CountedRuntime(&deleted_);
    auto* window = new HostObject;
    ASSERT_EQ(runtime->Create(window, "Window"), 0);
    EXPECT_STREQ(EsGetClassName(runtime->global_object), "Window");
    EXPECT_EQ(EsGetHostObject(runtime->global_object), window);
    EXPECT_EQ(window->EngineObject(), runtime->global_object);
    EXPECT_EQ(window->Runtime(), runtime);
    EXPECT_EQ(ObjectAt(runtime->global_object, ScriptGlobalContext::kKeepAliveIndex),
              runtime->keep_alive->EngineObject());
}

// Bind() and BindFunction() both store the keeper at the same index of the new engine object. That
// link is what lets a single node or function hold the whole runtime, as the next test shows.
TEST_F(ScriptGlobalContextTest, BoundHostObjectsReferToTheKeepAliveObject) {
    auto* runtime = new CountedRuntime(&deleted_);
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    auto* node = new HostObject;
    ASSERT_EQ(node->Bind(runtime, nullptr, "Node", false), 0);
    EXPECT_EQ(ObjectAt(node->EngineObject(), ScriptGlobalContext::kKeepAliveIndex),
              runtime->keep_alive->EngineObject());
    auto* function = new HostObject;
    ASSERT_EQ(function->BindFunction(runtime, nullptr, "alert", nullptr), 0);
    EXPECT_EQ(ObjectAt(function->EngineObject(), ScriptGlobalContext::kKeepAliveIndex),
              runtime->keep_alive->EngineObject());
    // A host object without a runtime gets no link.
    auto* loose = new HostObject;
    ASSERT_EQ(loose->Bind(nullptr, nullptr, nullptr, false), 0);
    EXPECT_EQ(ObjectAt(loose->EngineObject(), ScriptGlobalContext::kKeepAliveIndex), nullptr);
}

TEST_F(ScriptGlobalContextTest, ClosedRuntimeLivesWhileOneOfItsObjectsIsReachable) {
    auto* runtime = new CountedRuntime(&deleted_);
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    ScriptObject* global = runtime->global_object;
    auto* node = new HostObject;
    ASSERT_EQ(node->Bind(runtime, nullptr, "Node", false), 0);
    // From here on the chain is root_, the node's engine object, the keeper, and through the
    // keeper the runtime and its global.
    root_ = node->EngineObject();

    runtime->Close();
    HostValue closed;
    // Close() leaves a trace that scripts can read: the global's "closed" property is true, even
    // for a runtime without a window.
    ASSERT_EQ(EsGetProperty(global, u"closed", &closed), kPropertyFound);
    EXPECT_EQ(closed.type, kHostBoolean);
    EXPECT_EQ(closed.payload.boolean, 1);
    Collect();
    Collect();
    EXPECT_EQ(deleted_, 0);
    EXPECT_EQ(ObjectAt(runtime->keep_alive->EngineObject(), ScriptGlobalContext::kGlobalObjectIndex), global);

    // Breaks the only chain that is left. Since the runtime is closed, the keeper is now garbage,
    // and deleting it deletes the runtime.
    root_ = nullptr;
    Collect();
    Collect();
    EXPECT_EQ(deleted_, 1);
}

TEST_F(ScriptGlobalContextTest, KeptObjectsLiveWithTheRuntime) {
    auto* runtime = new CountedRuntime(&deleted_);
    ASSERT_EQ(runtime->Create(nullptr, nullptr), 0);
    // A local counter that the Kept destructors write to, so both objects must be deleted before
    // the test returns. The collections at the end see to that.
    int kept_deleted = 0;
    struct Kept : HostObject {
        explicit Kept(int* deleted) : deleted(deleted) {}
        ~Kept() override { ++*deleted; }
        int* deleted;
    };
    auto* first = new Kept(&kept_deleted);
    auto* second = new Kept(&kept_deleted);
    // Bound without a runtime, the objects have no link to the keeper and nothing refers to them.
    // Only KeepAlive() can explain that they survive the collections below.
    ASSERT_EQ(first->Bind(nullptr, nullptr, nullptr, false), 0);
    ASSERT_EQ(second->Bind(nullptr, nullptr, nullptr, false), 0);
    ASSERT_EQ(runtime->KeepAlive(first), 0);
    ASSERT_EQ(runtime->KeepAlive(second), 0);
    // Kept objects take consecutive indices from kFirstKeptIndex on: the first gets that index,
    // the second the one after it, and the counter points at the next free one, two further.
    EXPECT_EQ(runtime->next_keep_alive_index, ScriptGlobalContext::kFirstKeptIndex + 2);
    ScriptObject* keeper = runtime->keep_alive->EngineObject();
    EXPECT_EQ(ObjectAt(keeper, ScriptGlobalContext::kFirstKeptIndex), first->EngineObject());
    EXPECT_EQ(ObjectAt(keeper, ScriptGlobalContext::kFirstKeptIndex + 1), second->EngineObject());
    Collect();
    Collect();
    EXPECT_EQ(kept_deleted, 0);

    runtime->Close();
    Collect();
    Collect();
    EXPECT_EQ(deleted_, 1);
    EXPECT_EQ(kept_deleted, 2);
}

TEST_F(ScriptGlobalContextTest, AClosedRuntimeLivesWhileAnotherRuntimeHoldsOneOfItsObjects) {
    auto* closed = new CountedRuntime(&deleted_);
    ASSERT_EQ(closed->Create(nullptr, nullptr), 0);
    auto* holder = new CountedRuntime(&holder_deleted_);
    ASSERT_EQ(holder->Create(nullptr, nullptr), 0);
    auto* node = new HostObject;
    ASSERT_EQ(node->Bind(closed, nullptr, "Node", false), 0);
    // The node becomes a property of the other runtime's global, so the closed runtime hangs on
    // the chain from the holder's global through the node to its own keeper.
    ASSERT_EQ(EsPutProperty(holder->global_object, u"kept", HostValue::Object(node->EngineObject()), 0), 0);

    closed->Close();
    Collect();
    Collect();
    EXPECT_EQ(deleted_, 0) << "the other runtime still reaches it";
    EXPECT_EQ(EvaluateScript(holder, u"return String(kept != null);"), u"true");

    // Overwriting the property cuts that chain. The holder has not been closed and must survive
    // the same collections that delete the other runtime.
    ASSERT_EQ(EsPutProperty(holder->global_object, u"kept", HostValue::Null(), 0), 0);
    Collect();
    Collect();
    EXPECT_EQ(deleted_, 1);
    EXPECT_EQ(holder_deleted_, 0);
    holder->Close();
}

int GlobalAllocationsLeft = 0;

bool FailAfterCountdown(size_t) {
    // Lets as many allocations through as the count says and fails those after it: with 2 the
    // calls see 2, 1 and 0 and answer false, false, true. The count then goes below zero, so later
    // allocations keep failing too, until the hook is removed.
    return GlobalAllocationsLeft-- <= 0;
}

// Every allocation of a creation fails in turn: each attempt succeeds or
// answers -2 without a ready runtime, and the sanitizer sees no leak.
TEST_F(ScriptGlobalContextTest, EachAllocationOfACreationCanFail) {
    bool created = false;
    int failures = 0;
    // Each round lets one more allocation succeed than the round before, so the failure point
    // moves step by step through Create(). The bound of 2000 only keeps a creation that can't
    // succeed from looping for ever.
    for (int fail_at = 0; !created && fail_at < 2000; ++fail_at) {
        // Made before the hook is set, so that the countdown covers Create() alone.
        auto* runtime = new CountedRuntime(&deleted_);
        GlobalAllocationsLeft = fail_at;
        SetAllocationFailureHook(FailAfterCountdown);
        int status = runtime->Create(nullptr, nullptr);
        // Removed before anything else happens: the expectations and the collection below must not
        // run with failing allocations.
        SetAllocationFailureHook(nullptr);
        if (status == 0) {
            created = true;
            EXPECT_EQ(runtime->ready, 1);
            continue;
        }
        ++failures;
        EXPECT_EQ(status, -2);
        EXPECT_EQ(runtime->ready, 0);
        // Until the keep-alive object adopted it, the runtime is the caller's.
        if (!runtime->keep_alive) delete runtime;
        Collect();
    }
    EXPECT_TRUE(created);
    // Without this a hook that was not consulted would let the first round succeed, and the test
    // would pass having checked nothing.
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace velka
