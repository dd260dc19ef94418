// The base of the DOM objects: the atom table, argument signatures, the
// same-origin test, exceptions, and DOM objects seen from scripts of their
// own and of another origin.

#include <gtest/gtest.h>

#include <string>

#include "core/status.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_function.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_origin.h"
#include "dom/object/dom_results.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/host_results.h"
#include "ecmascript/embedding/property_interface.h"
#include "script_engine_fixture.h"

namespace velka {
namespace {

// Tests the DOM object base from its plain functions up to running scripts. The first four tests
// use no script: they check name lookup, argument signatures, origin comparison and result
// conversion against fixed values. The others use DomRuntimeTest, which holds two global contexts,
// so that a SampleObject made in the first can be reached from both. ShareSample has to run before
// a script names sample, and what a script may then do depends on the origins set at that moment.
TEST(DomAtomTest, LookupFindsTheTableNamesAndNothingElse) {
    struct Case {
        const char16_t* name;
        int atom;
    };
    // The low byte of U+0177 is 0x77, the letter w, so a lookup that cut units to bytes would take
    // the last name for "width".
    const Case cases[] = {
        {u"URL", kAtomURL},        // first: upper-case letters sort first
        {u"zIndex", kAtomZIndex},  // last
        {u"width", kAtomWidth},
        {u"className", kAtomClassName},
        {u"for", kAtomFor},
        {u"onClick", -1},  // not a DOM property: the engine object's own
        {u"url", -1},
        {u"widt", -1},
        {u"widths", -1},
        {u"", -1},
        {u"\u0177idth", -1},  // a unit past the byte range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookupDomAtom(c.name), c.atom)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    // Atoms count from 0, so the last is one less than the count: 469 names end at 468. A name
    // added to the table changes both numbers.
    EXPECT_EQ(kDomAtomCount, 469);
    EXPECT_EQ(kAtomZIndex, 468);
    // Takes every atom to its name and back. Two atoms with the same name would fail here, since
    // the lookup can answer with just one of them, and so would a name the search can't reach.
    for (int atom = 0; atom < kDomAtomCount; ++atom) {
        const char* name = DomAtomName(atom);
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        ASSERT_EQ(LookupDomAtom(wide.c_str()), atom) << name;
    }
    // Both neighbours of the valid range answer null. The lower one, -1, is also what the lookup
    // gives for an unknown name.
    EXPECT_EQ(DomAtomName(kDomAtomCount), nullptr);
    EXPECT_EQ(DomAtomName(-1), nullptr);
}

TEST(DomCheckArgumentsTest, SignatureLettersTakeOneArgumentEach) {
    const HostValue text = HostValue::String(u"a");
    const HostValue number = HostValue::Number(1);
    const HostValue flag = HostValue::Boolean(true);
    const HostValue none = HostValue::Null();
    const HostValue undefined = HostValue::Undefined();
    struct Case {
        const char* signature;
        // The arrays behind these lists live as long as cases, because they are created in its
        // initializer. A list assigned to a Case later would point to an array already gone.
        std::initializer_list<HostValue> arguments;
        bool fits;
    };
    const Case cases[] = {
        {"", {}, true},
        {"", {text, number}, true},  // more arguments than letters
        {"s", {}, false},
        {"s", {text}, true},
        {"s", {number}, false},
        {"S", {undefined}, true},
        {"S", {none}, true},
        {"S", {flag}, false},
        {"n", {number}, true},
        {"n", {text}, false},
        {"b", {flag}, true},
        {"b", {number}, false},
        {"o", {none}, false},
        {"O", {none}, true},
        {"O", {undefined}, true},
        {"sn", {text}, false},
        {"sn", {text, number}, true},
        {"s-", {text}, false},  // a trailing - needs its argument too
        {"s-", {text, flag}, true},
    };
    for (const Case& c : cases) {
        // An empty list has size 0 and its begin() need not point to a value, so the count has to
        // end the check before an argument is read.
        EXPECT_EQ(
            DomCheckArguments(c.signature, static_cast<int32_t>(c.arguments.size()), c.arguments.begin()),
            c.fits)
            << "'" << c.signature << "' with " << c.arguments.size() << " arguments";
    }
}

TEST(DomOriginTest, HostsPortsAndTypesDecide) {
    struct Case {
        DomOrigin first;
        DomOrigin second;
        bool same;
    };
    // Both defaults can apply at once: an empty host with port 0 equals localhost with port 80
    // when the type is 0. That pair is listed in both orders, as the defaults have to work on
    // either side.
    const Case cases[] = {
        {{u"example.com", 0, 80}, {u"example.com", 0, 80}, true},
        {{u"example.com", 0, 0}, {u"example.com", 0, 80}, true},   // http without port is 80
        {{u"example.com", 1, 0}, {u"example.com", 1, 80}, false},  // only for http
        {{u"", 0, 0}, {u"localhost", 0, 80}, true},                // no host is the local host
        {{u"localhost", 0, 80}, {u"", 0, 0}, true},
        {{u"", 0, 0}, {u"example.com", 0, 80}, false},
        {{u"example.com", 0, 80}, {u"Example.com", 0, 80}, false},  // compared exactly
        {{u"example.com", 0, 80}, {u"example.com", 10, 80}, false},
        {{u"example.com", 0, 8080}, {u"example.com", 0, 80}, false},
        {{u"", 4, 0}, {u"", 4, 0}, true},    // two file: pages
        {{u"", 4, 0}, {u"", 34, 0}, false},  // file: against data:
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameDomOrigin(c.first, c.second), c.same)
            << std::string(c.first.host.begin(), c.first.host.end()) << " " << c.first.url_type << " "
            << c.first.port << " / " << std::string(c.second.host.begin(), c.second.host.end()) << " "
            << c.second.url_type << " " << c.second.port;
    }
}

TEST(DomResultsTest, ExceptionNamesAndAnswerConversions) {
    EXPECT_STREQ(DomExceptionName(1), "INDEX_SIZE_ERR");
    EXPECT_STREQ(DomExceptionName(8), "NOT_FOUND_ERR");
    EXPECT_STREQ(DomExceptionName(17), "TYPE_MISMATCH_ERR");
    // Names exist from 1 to 17. A code just outside gives null, so the result needs a test before
    // it is used as text.
    EXPECT_EQ(DomExceptionName(0), nullptr);
    EXPECT_EQ(DomExceptionName(18), nullptr);
    EXPECT_EQ(DomGetResultToCallFlags(kGetFound), kCallValue);
    EXPECT_EQ(DomGetResultToCallFlags(kGetNoMemory), kCallNoMemory);
    EXPECT_EQ(DomGetResultToCallFlags(kGetException), kCallException);
    // The two conversions are not inverses. Not found becomes no flags, yet no flags become
    // kPutDone, because a put that ran and returned nothing still counts as done.
    EXPECT_EQ(DomGetResultToCallFlags(kGetNotFound), 0u);
    EXPECT_EQ(DomCallFlagsToPutResult(0), kPutDone);
    EXPECT_EQ(DomCallFlagsToPutResult(kCallValue), kPutDone);
    EXPECT_EQ(DomCallFlagsToPutResult(kCallNoMemory), kPutNoMemory);
    EXPECT_EQ(DomCallFlagsToPutResult(kCallSuspend | kCallYield), kPutSuspend);
    EXPECT_EQ(DomCallFlagsToPutResult(kCallException), kPutException);
    EXPECT_EQ(DomCallFlagsToPutResult(kCallTerminate), kPutNotHandled);
}

// A DOM object with one property, title, and a method that throws the
// DOMException of its first argument.
class SampleObject : public DomObject {
public:
    // Leaves out untouched for an unknown atom. The enumeration test expects exactly the two atoms
    // found here, so another one would change its list.
    int GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        if (atom != kAtomTitle && atom != kAtomWidth) return kGetNotFound;
        if (atom == kAtomTitle) DomSetReturnString(out, u"sample");
        if (atom == kAtomWidth) DomSetReturnNumber(out, 42);
        return kGetFound;
    }
    // Accepts a write to title but drops the value, so a later read still gives "sample". A
    // script's 'written' therefore means that nothing was thrown, not that the title changed.
    int PutAtom(int atom, HostValue*, ScriptObject*, ScriptGlobalContext*) override {
        return atom == kAtomTitle ? kPutDone : kPutNotHandled;
    }
};

// The signature check has to come before arguments[0] is read, as the call may bring no argument
// or one that is no number. When a check fails the result is left as it came, which the script
// sees as undefined.
unsigned ThrowCode(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                   ScriptGlobalContext*) {
    if (!self || !DomCheckArguments("n", count, arguments)) return kCallValue;
    return DomThrowExceptionForCall(self, static_cast<DomExceptionCode>(arguments[0].payload.number), result);
}

class DomRuntimeTest : public ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        // The loop variable is a reference to the array slot. A plain pointer copy would leave
        // runtimes_ null for the tests and TearDown.
        for (auto*& runtime : runtimes_) {
            runtime = new DomGlobalContext;
            ASSERT_EQ(runtime->CreateWithoutDocument(), 0);
        }
    }
    void TearDown() override {
        // The contexts are detached while the base fixture is still up, the reverse of the order
        // in SetUp.
        for (DomGlobalContext* runtime : runtimes_) runtime->Detach();
        ScriptEngineTest::TearDown();
    }
    // A sample object of the first runtime, on both runtimes' globals as
    // "sample".
    SampleObject* ShareSample() {
        auto* sample = new SampleObject;
        // Bind comes before EngineObject() is used below, and takes the prototype from the first
        // runtime's global, which makes that runtime the object's home.
        EXPECT_EQ(sample->Bind(runtimes_[0], EsGetStandardPrototype(runtimes_[0]->global_object, 0), "Sample",
                               false),
                  0);
        for (DomGlobalContext* runtime : runtimes_)
            EXPECT_EQ(EsPutProperty(runtime->global_object, u"sample",
                                    HostValue::Object(sample->EngineObject()), 0),
                      0);
        return sample;
    }

    DomGlobalContext* runtimes_[2] = {};
};

TEST_F(DomRuntimeTest, AnotherOriginIsRefusedBothWaysAndTheSameOriginReads) {
    ShareSample();
    // The scripts catch the exception themselves and end in a word, so a refusal can be compared
    // as text like a successful read.
    const std::u16string read = u"try { 'read ' + sample.title } catch (e) { 'refused' }";
    const std::u16string write = u"try { sample.title = 'x'; 'written' } catch (e) { 'refused' }";
    ASSERT_EQ(runtimes_[0]->SetOrigin(u"", 4, 0), 0);
    ASSERT_EQ(runtimes_[1]->SetOrigin(u"", 34, 0), 0);
    EXPECT_EQ(EvaluateScript(runtimes_[0], read), u"read sample");
    EXPECT_EQ(EvaluateScript(runtimes_[1], read), u"refused");
    EXPECT_EQ(EvaluateScript(runtimes_[1], write), u"refused");
    // A name that is no atom is the engine object's own: no test.
    EXPECT_EQ(EvaluateScript(runtimes_[0], u"sample.onClick = 'mine'; sample.onClick"), u"mine");

    // The same object and the same script now succeed, so the origins are compared at the access
    // and not once when the object was shared.
    ASSERT_EQ(runtimes_[1]->SetOrigin(u"", 4, 0), 0);
    EXPECT_EQ(EvaluateScript(runtimes_[1], read), u"read sample");
    EXPECT_EQ(EvaluateScript(runtimes_[1], write), u"written");

    // A trusted caller passes whatever its origin.
    ASSERT_EQ(runtimes_[1]->SetOrigin(u"example.com", 0, 80), 0);
    // The origins differ again here, file: against http, so the read passes through this flag
    // alone.
    runtimes_[1]->trusted = 1;
    EXPECT_EQ(EvaluateScript(runtimes_[1], read), u"read sample");
}

TEST_F(DomRuntimeTest, EnumerationListsTheFoundAtomsTwiceAlike) {
    ShareSample();
    // Resetting s lets the same script run twice. The second run would show names left over from,
    // or used up by, the first.
    const std::u16string names = u"var s = ''; for (var n in sample) s += n + ','; s";
    EXPECT_EQ(EvaluateScript(runtimes_[0], names), u"title,width,");
    EXPECT_EQ(EvaluateScript(runtimes_[0], names), u"title,width,");
}

TEST_F(DomRuntimeTest, PrototypesAreMadeOnceAndChainToTheirParents) {
    DomGlobalContext* runtime = runtimes_[0];
    ScriptObject* text = runtime->GetPrototype(kProtoText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(runtime->GetPrototype(kProtoText), text);
    EXPECT_NE(runtime->GetPrototype(kProtoCharacterData), nullptr);
    EXPECT_EQ(runtime->GetPrototype(kDomPrototypeCount), nullptr);
    // The prototypes become globals so that a script can walk the chain. isPrototypeOf also
    // accepts an indirect ancestor, so prototypes may stand between text and node.
    ASSERT_EQ(EsPutProperty(runtime->global_object, u"textPrototype", HostValue::Object(text), 0), 0);
    ASSERT_EQ(EsPutProperty(runtime->global_object, u"nodePrototype",
                            HostValue::Object(runtime->GetPrototype(kProtoNode)), 0),
              0);
    EXPECT_EQ(EvaluateScript(runtime, u"nodePrototype.isPrototypeOf(textPrototype) ? 'chained' : 'apart'"),
              u"chained");
    ScriptObject* element_class = runtime->GetElementPrototype(3);
    ASSERT_NE(element_class, nullptr);
    EXPECT_EQ(runtime->GetElementPrototype(3), element_class);
}

TEST_F(DomRuntimeTest, MethodsThrowDomExceptionsWithNameAndCode) {
    SampleObject* sample = ShareSample();
    const DomMethodRow row{ThrowCode, "fail", "n"};
    ASSERT_NO_THROW(DomFunction::Create(sample, row));
    // The argument 8 passes the "n" check, ThrowCode casts it to an exception code, and the script
    // finds the name in message and the number in code.
    EXPECT_EQ(EvaluateScript(runtimes_[0], u"try { sample.fail(8) } catch (e) { e.message + ' ' + e.code }"),
              u"NOT_FOUND_ERR 8");
    // Called without a DOM object as this, it does nothing.
    EXPECT_EQ(EvaluateScript(runtimes_[0], u"var f = sample.fail; typeof f.call(null, 8)"), u"undefined");
    // A "*" name goes to the extra-property holder, which every runtime reads.
    const DomMethodRow extra{ThrowCode, "*hidden", "n"};
    ASSERT_NO_THROW(DomFunction::Create(sample, extra));
    HostValue found;
    // The holder knows the method without its star. The plain name "fail" is absent from it, which
    // shows that the star decides where a method goes.
    EXPECT_EQ(DomGetHolderProperty(sample, u"hidden", &found), 1);
    EXPECT_EQ(found.type, kHostObject);
    EXPECT_EQ(DomGetHolderProperty(sample, u"fail", &found), 0);
}

}  // namespace
}  // namespace velka
