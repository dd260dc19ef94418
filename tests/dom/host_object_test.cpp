/*
 * Checks the pairing of a host object with its proxy in the script engine. Bind creates the proxy;
 * before that the host object answers with defaults. The two share a lifetime: sweeping an
 * unreachable proxy deletes its host object, while deleting the host object first leaves a proxy
 * that points to none. Tests that run a collection therefore allocate the host object with new, or
 * keep the proxy of one on the stack reachable through root_.
 */
#include <gtest/gtest.h>

#include <string>

#include "dom/host/host_object.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/host/host_adaptors.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "tests/ecmascript/engine_fixture.h"

namespace velka {
namespace {

// Counts what the engine asks of it.
class CountingHost : public HostObject {
public:
    // The counter belongs to the test and must outlive the object, since the destructor adds to
    // it, possibly during a later collection.
    explicit CountingHost(int* deleted = nullptr) : deleted_(deleted) {}
    ~CountingHost() override {
        if (deleted_) ++*deleted_;
    }
    void Init(ScriptGlobalContext*) override {
        ++inits;
        // Init reports failure by throwing an int, which EnsureInit catches and returns as its
        // status; 0 means no failure.
        if (init_status) throw init_status;
    }
    int SecurityCheck(ScriptGlobalContext*) override {
        ++security_checks;
        // Refuses every runtime, so an allowed access shows that this check was not asked.
        return 0;
    }

    int inits = 0;
    int init_status = 0;
    int security_checks = 0;

private:
    int* deleted_;
};

class HostObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The collector is given the address of the pointer, so a later assignment to root_
        // changes what stays alive without registering again.
        GcAddRoot(&root_);
    }
    static void Collect() { GcCollect(GcReason::kThresholdPassed); }

    ScriptObject* root_ = nullptr;
    // Two runtimes, so that a host object bound to one can be approached from the other.
    ScriptGlobalContext own_runtime_;
    ScriptGlobalContext other_runtime_;
};

TEST_F(HostObjectTest, UnboundObjectAnswersTheDefaults) {
    CountingHost host;
    // Starts as a number so that the check for undefined shows the failed lookup has overwritten
    // it.
    HostValue value = HostValue::Number(1);
    EXPECT_EQ(host.EngineObject(), nullptr);
    EXPECT_EQ(host.GetEngineProperty(u"x", &value), kPropertyAbsent);
    EXPECT_EQ(value.type, kHostUndefined);
    EXPECT_EQ(host.GetEngineIndex(3, &value), kPropertyAbsent);
    // Without an engine object a write still reports success, although a later read would find
    // nothing.
    EXPECT_EQ(host.PutEngineProperty(u"x", HostValue::Null(), 0), 0);
    EXPECT_EQ(host.PutEngineIndex(3, HostValue::Null()), IndexPutAnswer::kStored);
    EXPECT_EQ(host.MarkEngineObject(), 1);
    host.PutEngineObjectOrThrow(u"x", nullptr, 0);

    // The count and the name start with values other than the defaults, so the checks prove that
    // the calls clear them.
    uint32_t count = 7;
    const char16_t* name = u"x";
    ScriptObject* target = root_;
    EXPECT_EQ(host.GetNameCount(&count, nullptr), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(host.GetNameAt(0, &name, nullptr), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(host.GetTargetObject(&target), 0);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(host.GetName(u"x", &value, nullptr, nullptr), kGetNotFound);
    EXPECT_EQ(host.PutName(u"x", &value, nullptr, nullptr), kPutNotHandled);
    EXPECT_EQ(host.Call(nullptr, nullptr, 0, &value, nullptr), 0u);
    EXPECT_EQ(host.DeleteName(u"x", nullptr), 0);
}

TEST_F(HostObjectTest, InitRunsOnceAndOnlyForABoundRuntime) {
    // Without a runtime EnsureInit reports success but does not call Init and leaves the object
    // uninitialised, so a later Bind can still lead to Init.
    CountingHost unbound;
    EXPECT_EQ(HostEnsureInitAdaptor(&unbound), 0);
    EXPECT_EQ(unbound.inits, 0);
    EXPECT_FALSE(unbound.IsInitialised());

    CountingHost host;
    ASSERT_EQ(host.Bind(&own_runtime_, nullptr, "Thing", false), 0);
    EXPECT_EQ(HostEnsureInitAdaptor(&host), 0);
    EXPECT_EQ(HostEnsureInitAdaptor(&host), 0);
    EXPECT_EQ(host.inits, 1);
    EXPECT_EQ(host.Runtime(), &own_runtime_);

    CountingHost failing;
    failing.init_status = -2;
    ASSERT_EQ(failing.Bind(&own_runtime_, nullptr, nullptr, false), 0);
    // A failed Init is not tried again: the first call returns -2, the second returns 0, and the
    // count stays at 1. The status of the first call is thus the only notice of the failure.
    EXPECT_EQ(failing.EnsureInit(), -2);
    EXPECT_EQ(failing.EnsureInit(), 0);
    EXPECT_EQ(failing.inits, 1);
}

TEST_F(HostObjectTest, AccessCheckAsksOnlyForeignRuntimes) {
    CountingHost host;
    ASSERT_EQ(host.Bind(&own_runtime_, nullptr, nullptr, false), 0);
    // The object's own runtime is let in without a call to SecurityCheck; only the foreign one
    // below raises the count to 1, and the 0 returned there becomes the answer.
    EXPECT_EQ(HostAccessAllowed(&host, &own_runtime_), 1);
    EXPECT_EQ(host.security_checks, 0);
    EXPECT_EQ(HostAccessAllowed(&host, &other_runtime_), 0);
    EXPECT_EQ(host.security_checks, 1);

    // The base class has its own rule: it allows the runtime it is bound to and refuses others.
    HostObject plain;
    ASSERT_EQ(plain.Bind(&own_runtime_, nullptr, nullptr, false), 0);
    EXPECT_EQ(plain.SecurityCheck(&own_runtime_), 1);
    EXPECT_EQ(plain.SecurityCheck(&other_runtime_), 0);
}

TEST_F(HostObjectTest, BindingCreatesAProxyAndRebindingOnlyChangesThePrototype) {
    ScriptObject* first = NewObject(nullptr, ClassId::kObject);
    root_ = first;
    CountingHost host;
    ASSERT_EQ(host.Bind(&own_runtime_, first, "HTMLDivElement", false), 0);
    ScriptObject* engine = host.EngineObject();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(EsGetHostObject(engine), &host);
    EXPECT_STREQ(EsGetClassName(engine), "HTMLDivElement");
    EXPECT_EQ(engine->prototype, first);

    ScriptObject* second = NewObject(nullptr, ClassId::kObject);
    // A second Bind keeps the same proxy, so script references to it stay valid, and replaces its
    // prototype and the host object's runtime.
    ASSERT_EQ(host.Bind(&other_runtime_, second, "Other", false), 0);
    EXPECT_EQ(host.EngineObject(), engine);
    EXPECT_EQ(engine->prototype, second);
    EXPECT_EQ(host.Runtime(), &other_runtime_);

    // An ordinary script object has no host object behind it, and the lookup answers null instead
    // of failing.
    EXPECT_EQ(EsGetHostObject(first), nullptr);
    HostObject unnamed;
    // A null class name falls back to "Object".
    ASSERT_EQ(unnamed.Bind(nullptr, nullptr, nullptr, false), 0);
    EXPECT_STREQ(EsGetClassName(unnamed.EngineObject()), "Object");
}

TEST_F(HostObjectTest, FunctionBindingsKeepNameAndClass) {
    HostObject function;
    // The given name serves twice: as the class name of the proxy and as the function's own name
    // property, which is hidden from enumeration.
    ASSERT_EQ(function.BindFunction(nullptr, nullptr, "Image", "s"), 0);
    EXPECT_STREQ(EsGetClassName(function.EngineObject()), "Image");
    EXPECT_EQ(function.EngineObject()->GetClassId(), static_cast<unsigned>(ClassId::kFunction));
    ScriptValue name;
    ASSERT_EQ(function.EngineObject()->GetName(Predefined(PredefinedName::kFunctionName), &name, nullptr),
              GetAnswer::kFound);
    EXPECT_EQ(Text(name.AsString()), u"Image");
    EXPECT_EQ(function.EngineObject()->GetNameAttributes(Predefined(PredefinedName::kFunctionName)) &
                  kAttributeDontEnum,
              kAttributeDontEnum);

    HostObject native;
    // Unlike BindFunction, a native function keeps the class name "Function" whatever it is
    // called.
    ASSERT_EQ(native.BindNativeFunction(nullptr, nullptr, u"alert", nullptr, nullptr), 0);
    EXPECT_STREQ(EsGetClassName(native.EngineObject()), "Function");
}

TEST_F(HostObjectTest, DeletingTheHostObjectUnbindsItsEngineObject) {
    auto* host = new CountingHost;
    ASSERT_EQ(host->Bind(nullptr, nullptr, nullptr, false), 0);
    // Rooted so that the proxy outlives its host object and can still be inspected after the
    // delete.
    root_ = host->EngineObject();
    EsControlRequest protect{kEsControlProtect, HostValue::Object(root_)};
    ASSERT_EQ(EsControl(&protect), 1);
    delete host;
    EXPECT_EQ(EsGetHostObject(root_), nullptr);
    // The protection went with the host object: only the root keeps it now.
    EXPECT_EQ(EngineState().heap.protected_objects.count, 0);
    // The collection now meets a live proxy without a host object and has to get through it.
    Collect();
}

TEST_F(HostObjectTest, TheSweepDeletesTheHostObjectOfAnUnreachableProxy) {
    int deleted = 0;
    auto* kept = new CountingHost(&deleted);
    auto* dropped = new CountingHost(&deleted);
    ASSERT_EQ(kept->Bind(nullptr, nullptr, nullptr, false), 0);
    ASSERT_EQ(dropped->Bind(nullptr, nullptr, nullptr, false), 0);
    // Only one proxy is rooted, so the first collection takes deleted from 0 to 1 and the second,
    // with the root cleared, to 2. The test must not delete either object itself.
    root_ = kept->EngineObject();
    Collect();
    EXPECT_EQ(deleted, 1);
    root_ = nullptr;
    Collect();
    EXPECT_EQ(deleted, 2);
}

TEST_F(HostObjectTest, SurviveOnceBindingOutlivesOneCollection) {
    int deleted = 0;
    auto* host = new CountingHost(&deleted);
    // The last argument spares the unreachable proxy in the first collection; the second one takes
    // it together with its host object.
    ASSERT_EQ(host->Bind(nullptr, nullptr, nullptr, true), 0);
    Collect();
    EXPECT_EQ(deleted, 0);
    Collect();
    EXPECT_EQ(deleted, 1);
}

TEST_F(HostObjectTest, ProtectedObjectsSurviveUntilUnprotected) {
    int deleted = 0;
    auto* host = new CountingHost(&deleted);
    ASSERT_EQ(host->Bind(nullptr, nullptr, nullptr, false), 0);
    // Nothing roots this proxy, so the protection alone carries it through the first collection.
    EsControlRequest request{kEsControlProtect, HostValue::Object(host->EngineObject())};
    ASSERT_EQ(EsControl(&request), 1);
    Collect();
    EXPECT_EQ(deleted, 0);
    request.code = kEsControlUnprotect;
    ASSERT_EQ(EsControl(&request), 1);
    Collect();
    EXPECT_EQ(deleted, 1);
}

TEST_F(HostObjectTest, ControlCodes) {
    // A code that EsControl does not handle answers 0 and leaves the value as it was.
    EsControlRequest request{2, HostValue::Undefined()};
    EXPECT_EQ(EsControl(&request), 0);
    EXPECT_EQ(request.value.type, kHostUndefined);
    // The request carries the answer back too: the heap size replaces the undefined value.
    request.code = kEsControlHeapBytes;
    EXPECT_EQ(EsControl(&request), 1);
    ASSERT_EQ(request.value.type, kHostNumber);
    EXPECT_GT(request.value.payload.number, 0.0);
    request = {kEsControlCollectIfDue, HostValue::Undefined()};
    EXPECT_EQ(EsControl(&request), 1);
}

// Host code keeps values on its engine object under names and hidden indexes.
TEST_F(HostObjectTest, EnginePropertiesOfABoundObject) {
    HostObject host;
    ASSERT_EQ(host.Bind(nullptr, nullptr, nullptr, false), 0);
    ScriptObject* engine = host.EngineObject();
    // The host object is on the stack and the sweep would delete it along with an unreachable
    // proxy, so the proxy has to be rooted before the collection below.
    root_ = engine;

    ASSERT_EQ(host.PutEngineProperty(u"hidden", HostValue::Number(4), kAttributeDontEnum), 0);
    HostValue value;
    ASSERT_EQ(host.GetEngineProperty(u"hidden", &value), kPropertyFound);
    EXPECT_EQ(value.payload.number, 4);
    EXPECT_EQ(engine->GetNameAttributes(InternAsciiName("hidden")) & kAttributeMask, kAttributeDontEnum);

    ScriptObject* kept = NewObject(nullptr, ClassId::kObject);
    // The index becomes a name in decimal digits: 0x10000 is stored as "65536", which is looked up
    // below.
    ASSERT_EQ(host.PutEngineIndexObject(0x10000, kept), IndexPutAnswer::kStored);
    ASSERT_EQ(host.GetEngineIndex(0x10000, &value), kPropertyFound);
    EXPECT_EQ(value.payload.object, kept);
    EXPECT_EQ(host.GetEngineIndex(0x10001, &value), kPropertyAbsent);
    // Kept as a hidden name, not as an index scripts could reach.
    EXPECT_EQ(engine->CountIndexes(), 0u);
    EXPECT_EQ(engine->GetNameAttributes(InternAsciiName("65536")) & kAttributeDontEnum, kAttributeDontEnum);
    // The hidden index keeps the object alive.
    Collect();
    ASSERT_EQ(host.GetEngineIndex(0x10000, &value), kPropertyFound);
    // Reads from the object itself, since finding the pointer alone would not show that the object
    // survived.
    EXPECT_EQ(value.payload.object->GetClassId(), static_cast<unsigned>(ClassId::kObject));
}

}  // namespace
}  // namespace velka
