// Host objects driven by scripts: what the host answers, and what the
// script sees of it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dom/host/host_object.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "tests/ecmascript/engine/script_host_fixture.h"

namespace velka {
namespace {

// Keeps the low byte of each UTF-16 unit, so text survives intact only if it is plain ASCII; keep
// names and values in these tests to ASCII or the logs will not compare as expected. A null
// pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// Builds the text that logs and results are compared with. Strings carry a type prefix so that a
// conversion shows up: the number 5 reads "number 5", the string '5' reads "string 5".
std::string Describe(const HostValue& value) {
    switch (value.type) {
        case kHostUndefined:
            return "undefined";
        case kHostNull:
            return "null";
        case kHostBoolean:
            return value.payload.boolean ? "true" : "false";
        case kHostNumber: {
            // std::to_string writes six decimals, so 10 becomes "10.000000". Stripping zeros stops
            // at the point and leaves "10.", and the next step drops the point. The point is what
            // protects the last zero of 10.
            std::string text = std::to_string(value.payload.number);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
            return "number " + text;
        }
        case kHostString:
            return "string " + Narrow(value.payload.string);
        default:
            return "object";
    }
}

// A host object whose answers the test sets per name; it logs every call
// that reaches it as "Method name value".
class ScriptedHost : public HostObject {
public:
    struct Answer {
        int code;
        HostValue value;
    };

    int GetName(const char16_t* name, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        // A null out marks an existence test, as made by the script's in operator. It is logged as
        // "Has" so that tests can tell it from a read, though both take their answer from
        // get_answers.
        log.push_back((out ? "GetName " : "Has ") + Narrow(name));
        return AnswerGet(name, out, get_answers);
    }
    // Second half of a read that was suspended. The log records whether the engine handed back the
    // very object the test stored in restart_object, compared by identity. Answers come from
    // restart_answers, which PutNameRestart shares, so a name scripted for both would draw from
    // one list.
    int GetNameRestart(const char16_t* name, HostValue* out, ScriptObject*, ScriptGlobalContext*,
                       ScriptObject* restart) override {
        log.push_back("GetNameRestart " + Narrow(name) + (restart == restart_object ? " restart" : " other"));
        return AnswerGet(name, out, restart_answers);
    }
    int GetIndex(uint32_t index, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        log.push_back("GetIndex " + std::to_string(index));
        // Index 3 is the one index this host knows. When out is null the answer is still found or
        // not found, but nothing may be written.
        if (index != 3 || !out) return index == 3 ? kGetFound : kGetNotFound;
        *out = HostValue::String(u"three");
        return kGetFound;
    }
    int PutName(const char16_t* name, HostValue* value, ScriptObject*, ScriptGlobalContext*) override {
        log.push_back("PutName " + Narrow(name) + " " + Describe(*value));
        return AnswerPut(name, value, put_answers);
    }
    int PutNameRestart(const char16_t* name, HostValue* value, ScriptObject*, ScriptGlobalContext*,
                       ScriptObject* restart) override {
        log.push_back("PutNameRestart " + Narrow(name) + " " + Describe(*value) +
                      (restart == restart_object ? " restart" : " other"));
        return AnswerPut(name, value, restart_answers);
    }
    // Answers 1 for whatever name it gets, which the script sees as delete yielding true.
    int DeleteName(const char16_t* name, ScriptGlobalContext*) override {
        log.push_back("DeleteName " + Narrow(name));
        return 1;
    }
    int GetNameCount(uint32_t* count, ScriptGlobalContext*) override {
        *count = static_cast<uint32_t>(names.size());
        return 0;
    }
    // The pointer handed out belongs to the names vector, so it stays good just as long as the
    // test leaves names unchanged. A position past the end gives null.
    int GetNameAt(uint32_t position, const char16_t** name, ScriptGlobalContext*) override {
        *name = position < names.size() ? names[position].c_str() : nullptr;
        return 0;
    }
    // Decides whether a runtime other than the bound one may touch this object: 0 refuses, 1
    // admits. StrangerRuntimeIsRefused runs through both settings.
    int SecurityCheck(ScriptGlobalContext*) override { return allow_strangers; }

    // Answers popped in order per name; the last one stays.
    std::map<std::u16string, std::vector<Answer>> get_answers, put_answers, restart_answers;
    // Names the host contributes to for-in, served through GetNameCount and GetNameAt. They are
    // separate from the answer maps: listing a name here does not make a read of it succeed.
    std::vector<std::u16string> names;
    std::vector<std::string> log;
    // Compared by identity in the two restart methods. A test that suspends must set it to the
    // same object it places in the suspending answer, or the log says "other".
    ScriptObject* restart_object = nullptr;
    int allow_strangers = 0;

private:
    // Takes the next scripted answer for a name. With the list {A, B} the first call returns A and
    // removes it, and later calls return B, because a list of one is never shortened. A name
    // without a list gets the fallback code and undefined. The map is taken by reference since
    // consuming an answer changes it.
    static Answer Next(const char16_t* name, std::map<std::u16string, std::vector<Answer>>& answers,
                       int fallback) {
        auto found = answers.find(name);
        if (found == answers.end() || found->second.empty()) return {fallback, HostValue::Undefined()};
        // Copied before the erase, which would otherwise destroy the element being returned.
        Answer answer = found->second.front();
        if (found->second.size() > 1) found->second.erase(found->second.begin());
        return answer;
    }
    // Without a scripted answer the host reports kGetNotFound, which lets the engine look further
    // along the prototype chain. The value is written whatever the code, since exceptions and
    // suspensions carry their payload through the same slot.
    static int AnswerGet(const char16_t* name, HostValue* out,
                         std::map<std::u16string, std::vector<Answer>>& answers) {
        Answer answer = Next(name, answers, kGetNotFound);
        if (out) *out = answer.value;
        return answer.code;
    }
    static int AnswerPut(const char16_t* name, HostValue* value,
                         std::map<std::u16string, std::vector<Answer>>& answers) {
        Answer answer = Next(name, answers, kPutNotHandled);
        // value is both input and output. It is replaced just for the two codes that hand
        // something back: the restart object for a suspension, the thrown value for an exception.
        // For the other codes the script's value must survive, for example so that a requested
        // conversion starts from it.
        if (answer.code == kPutSuspend || answer.code == kPutException) *value = answer.value;
        return answer.code;
    }
};

// A callable host object: answers the flags set by the test and logs the
// arguments it receives.
class ScriptedFunction : public HostObject {
public:
    unsigned Call(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext*) override {
        return Answer("Call", arguments, count, result, call_flags);
    }
    unsigned Construct(ScriptObject*, HostValue* arguments, int32_t count, HostValue* result,
                       ScriptGlobalContext*) override {
        return Answer("Construct", arguments, count, result, construct_flags);
    }

    // By default a call answers with the value 1, while construction answers no flags at all,
    // which the engine reports as an object that does not implement [[Construct]]. Flags and
    // results are separate lists, consumed together by position; neither may be left empty,
    // because Answer reads the front of both.
    std::vector<unsigned> call_flags{kCallValue}, construct_flags{0};
    std::vector<HostValue> results{HostValue::Number(1)};
    std::vector<std::string> log;

private:
    // Shared by Call and Construct. It logs the input, then hands out the next result and the next
    // flags. As with ScriptedHost, the last entry of each list stays and serves further calls.
    unsigned Answer(const char* method, HostValue* arguments, int32_t count, HostValue* result,
                    std::vector<unsigned>& flags) {
        std::string entry = std::string(method) + " " + std::to_string(count);
        // A negative count marks a resumed call: there are no arguments, and result holds the
        // value given at suspension. It has to be logged here, before result is overwritten below.
        if (count < 0) entry += " " + Describe(*result);
        for (int32_t i = 0; i < count; ++i) entry += " " + Describe(arguments[i]);
        log.push_back(entry);
        *result = results.front();
        if (results.size() > 1) results.erase(results.begin());
        unsigned answer = flags.front();
        if (flags.size() > 1) flags.erase(flags.begin());
        return answer;
    }
};

// Host objects are bound to a runtime of their own and exposed to scripts as
// global properties; the engine owns them once bound (the sweep deletes
// them).
class HostProxyTest : public ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // Scripts must run under the runtime the objects are bound to; under another one, access
        // goes through SecurityCheck and is refused by default.
        runtime_ = &own_runtime_;
        host_ = Expose(u"host", new ScriptedHost);
    }

    // A template so that the caller gets its own host type back, as the LazyHost test needs to
    // read inits. Binding comes before publishing because Publish hands out the engine object.
    template <typename Host>
    Host* Expose(const char16_t* name, Host* object) {
        // EXPECT rather than ASSERT, since a fatal assertion works only in functions returning
        // void.
        EXPECT_EQ(object->Bind(&own_runtime_, EsGetStandardPrototype(global_, 0), "Thing", false), 0);
        Publish(name, object);
        return object;
    }
    ScriptedFunction* ExposeFunction(const char16_t* name) {
        auto* function = new ScriptedFunction;
        EXPECT_EQ(function->BindFunction(&own_runtime_, EsGetStandardPrototype(global_, 1), "probe", nullptr),
                  0);
        Publish(name, function);
        return function;
    }
    void Publish(const char16_t* name, HostObject* object) {
        EXPECT_EQ(EsPutProperty(global_, name, HostValue::Object(object->EngineObject()), 0), 0);
    }

    // The text of what the program throws.
    std::u16string Caught(const std::u16string& expression) {
        // The program's last expression value becomes the result. Errors yield "name: message",
        // other values "thrown " plus their text, so a host that throws the number 13 gives
        // "thrown 13". The expression is pasted in front of a semicolon and needs none of its own.
        return Eval(u"try { " + expression +
                    u"; 'no exception' } catch (e) { e instanceof Error ? "
                    u"e.name + ': ' + e.message : 'thrown ' + e }");
    }

    ScriptGlobalContext own_runtime_;
    // No object is bound to this one; it stands for a foreign caller.
    ScriptGlobalContext stranger_runtime_;
    ScriptedHost* host_ = nullptr;
};

TEST_F(HostProxyTest, ReadsAskTheHostThenTheObjectItself) {
    host_->get_answers[u"answer"] = {{kGetFound, HostValue::Number(42)}};
    host_->get_answers[u"title"] = {{kGetFound, HostValue::String(u"Velka")}};
    EXPECT_EQ(Eval(u"host.answer + ':' + host.title + ':' + host[3] + ':' + host.missing"),
              u"42:Velka:three:undefined");
    // Not found by the host: the prototype chain answers.
    EXPECT_EQ(Eval(u"Object.prototype.inherited = 'from the prototype'; host.inherited"),
              u"from the prototype");
}

// The host does not handle the first write, so the engine stores the property on the object
// itself. From then on both reads and writes of it bypass the host, which is why the log holds a
// single entry and stays empty after the second write.
TEST_F(HostProxyTest, PropertyTheHostLeavesIsStoredOnTheObjectAndReadWithoutTheHost) {
    EXPECT_EQ(Eval(u"host.own = 5; host.own"), u"5");
    EXPECT_EQ(host_->log, (std::vector<std::string>{"PutName own number 5"}));
    host_->log.clear();
    EXPECT_EQ(Eval(u"host.own = 6; host.own"), u"6");
    EXPECT_TRUE(host_->log.empty());
}

TEST_F(HostProxyTest, PropertyTestAsksTheHostWithoutAValue) {
    // The value null shows that presence depends on the answer code, not on the value.
    host_->get_answers[u"present"] = {{kGetFound, HostValue::Null()}};
    EXPECT_EQ(Eval(u"Object.prototype.shared = 1;"
                   u"('present' in host) + ':' + ('absent' in host) + ':' + ('shared' in host)"),
              u"true:false:true");
    // There is no "Has shared": the in operator found that name on the prototype without asking
    // the host.
    EXPECT_EQ(host_->log, (std::vector<std::string>{"Has present", "Has absent"}));
}

// Thrown values arrive unwrapped: the string and the number reach the catch clause as they are,
// not inside an Error.
TEST_F(HostProxyTest, HostExceptionsReachTheScript) {
    host_->get_answers[u"bad"] = {{kGetException, HostValue::String(u"read failed")}};
    host_->put_answers[u"bad"] = {{kPutException, HostValue::Number(13)}};
    EXPECT_EQ(Caught(u"host.bad"), u"thrown read failed");
    EXPECT_EQ(Caught(u"host.bad = 1"), u"thrown 13");
}

TEST_F(HostProxyTest, HostOutOfMemoryEndsTheRun) {
    host_->get_answers[u"huge"] = {{kGetNoMemory, HostValue::Undefined()}};
    // The catch clause must not see this failure; the run ends with its own status instead.
    EXPECT_EQ(Run(u"try { host.huge } catch (e) {}"), RunStatus::kNoMemory);
}

// When the host asks for a number, the engine converts the value and repeats the put one time. A
// second request is not honoured, and the script sees no error.
TEST_F(HostProxyTest, ConversionIsGrantedOnce) {
    host_->put_answers[u"count"] = {{kPutNeedsNumber, {}}, {kPutDone, {}}};
    EXPECT_EQ(Eval(u"host.count = '5'; typeof host.count"), u"undefined");
    // The final GetName proves that the value was not stored on the object, as an own property
    // would be read without the host.
    EXPECT_EQ(host_->log, (std::vector<std::string>{"PutName count string 5", "PutName count number 5",
                                                    "GetName count"}));

    host_->log.clear();
    // A single entry stays in the list, so the host asks for a number both times; the log shows
    // that no third put follows.
    host_->put_answers[u"stubborn"] = {{kPutNeedsNumber, {}}};
    EXPECT_EQ(Eval(u"host.stubborn = '7'; typeof host.stubborn"), u"undefined");
    EXPECT_EQ(host_->log, (std::vector<std::string>{"PutName stubborn string 7", "PutName stubborn number 7",
                                                    "GetName stubborn"}));
}

TEST_F(HostProxyTest, ObjectValueIsConvertedByTheScriptBeforeThePutIsRepeated) {
    host_->put_answers[u"label"] = {{kPutNeedsString, {}}, {kPutDone, {}}};
    EXPECT_EQ(Eval(u"host.label = { toString: function () { return 'made' } }; 'ok'"), u"ok");
    // Fatal, because the lines below index into the log.
    ASSERT_EQ(host_->log.size(), 2u);
    EXPECT_EQ(host_->log[0], "PutName label object");
    EXPECT_EQ(host_->log[1], "PutName label string made");
}

TEST_F(HostProxyTest, SuspendedReadRestartsWithTheRestartObject) {
    // Any engine object would do as the token; the host's own is at hand.
    host_->restart_object = host_->EngineObject();
    host_->get_answers[u"slow"] = {{kGetSuspend, HostValue::Object(host_->restart_object)}};
    // The resumed read must arrive at GetNameRestart. GetName would suspend again, as its one
    // answer stays in the list.
    host_->restart_answers[u"slow"] = {{kGetFound, HostValue::Number(7)}};

    HostValue result;
    int suspensions = 0;
    EXPECT_EQ(Run(u"var before = 1; host.slow + 1", &result, true, &suspensions), RunStatus::kValue);
    EXPECT_EQ(suspensions, 1);
    // The result comes back as text: 7 from the restart plus 1 gives "string 8".
    EXPECT_EQ(Describe(result), "string 8");
    EXPECT_EQ(host_->log, (std::vector<std::string>{"GetName slow", "GetNameRestart slow restart"}));
}

// The suspending answer overwrites the value slot with the restart object, yet the restart is
// logged with number 3: the engine has to keep the original value across the suspension.
TEST_F(HostProxyTest, SuspendedWriteRestartsWithTheRestartObject) {
    host_->restart_object = host_->EngineObject();
    host_->put_answers[u"slow"] = {{kPutSuspend, HostValue::Object(host_->restart_object)}};
    host_->restart_answers[u"slow"] = {{kPutDone, {}}};
    HostValue result;
    int suspensions = 0;
    EXPECT_EQ(Run(u"host.slow = 3; 'stored'", &result, true, &suspensions), RunStatus::kValue);
    EXPECT_EQ(suspensions, 1);
    EXPECT_EQ(Describe(result), "string stored");
    EXPECT_EQ(host_->log,
              (std::vector<std::string>{"PutName slow number 3", "PutNameRestart slow number 3 restart"}));
}

// Unlike a suspension, a yield is not followed by a restart call. The run stops once, then carries
// on after the assignment, so the host sees one put.
TEST_F(HostProxyTest, WriteThatYieldsCountsAsDoneAndStopsTheRun) {
    host_->put_answers[u"pause"] = {{kPutYield, {}}};
    HostValue result;
    int suspensions = 0;
    EXPECT_EQ(Run(u"host.pause = 1; 'after'", &result, true, &suspensions), RunStatus::kValue);
    EXPECT_EQ(suspensions, 1);
    EXPECT_EQ(Describe(result), "string after");
    EXPECT_EQ(host_->log, (std::vector<std::string>{"PutName pause number 1"}));
}

TEST_F(HostProxyTest, StrangerRuntimeIsRefused) {
    // Stored while the bound runtime is still in use, so that the stranger meets an own property
    // as well as a name the object lacks.
    EXPECT_EQ(Eval(u"host.own = 1; 'stored'"), u"stored");
    runtime_ = &stranger_runtime_;
    host_->log.clear();

    EXPECT_EQ(Caught(u"host.own"), u"ReferenceError: Security error: attempted to read protected variable");
    EXPECT_EQ(Caught(u"host.other"), u"ReferenceError: Security error: attempted to read protected variable");
    // A write to an own property is not stored directly: the host is asked,
    // leaves it, and the write is refused.
    EXPECT_EQ(Caught(u"host.own = 2"),
              u"ReferenceError: Security error: attempted to write protected variable");
    EXPECT_EQ(Caught(u"delete host.own"),
              u"ReferenceError: Security error: attempted to delete protected variable");
    // Reading or deleting the own property is refused without consulting the host. The unknown
    // name and the write do reach it, and are refused after it has declined them.
    EXPECT_EQ(host_->log, (std::vector<std::string>{"GetName other", "PutName own number 2"}));

    host_->names = {u"hosted"};
    // Enumeration does not throw for a stranger; it yields nothing, hiding both the own property
    // and the host's name.
    EXPECT_EQ(Eval(u"var seen = ''; for (var name in host) seen += name; seen"), u"");

    host_->allow_strangers = 1;
    // The value is still 1, so the refused write of 2 and the refused delete changed nothing.
    EXPECT_EQ(Eval(u"host.own"), u"1");
}

// Here the runtime is the bound one and the refusal comes from the host's answer code; the script
// sees the same errors as a stranger does.
TEST_F(HostProxyTest, HostSecurityAnswersAreRefusals) {
    host_->get_answers[u"secret"] = {{kGetSecurityError, {}}};
    host_->put_answers[u"secret"] = {{kPutSecurityError, {}}};
    EXPECT_EQ(Caught(u"host.secret"),
              u"ReferenceError: Security error: attempted to read protected variable");
    EXPECT_EQ(Caught(u"host.secret = 1"),
              u"ReferenceError: Security error: attempted to write protected variable");
}

TEST_F(HostProxyTest, DeleteGoesToTheHostUnlessTheObjectOwnsTheProperty) {
    EXPECT_EQ(Eval(u"host.own = 1; (delete host.own) + ':' + (delete host.hosted) + ':' + typeof host.own"),
              u"true:true:undefined");
    // Deleting the own property leaves no entry, while the name the object lacks is passed on. The
    // closing read reaches the host because the own property is gone by then.
    EXPECT_EQ(host_->log,
              (std::vector<std::string>{"PutName own number 1", "DeleteName hosted", "GetName own"}));
}

TEST_F(HostProxyTest, EnumerationListsOwnNamesThenTheHostsNames) {
    host_->names = {u"first", u"second"};
    host_->get_answers[u"first"] = {{kGetFound, HostValue::Number(1)}};
    host_->get_answers[u"second"] = {{kGetFound, HostValue::Number(2)}};
    EXPECT_EQ(Eval(u"host.own = 0; var seen = ''; for (var name in host) seen += name + ','; seen"),
              u"own,first,second,");
}

TEST_F(HostProxyTest, HostFunctionCallsGetTheArgumentsAndAnswerTheValue) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    probe->results = {HostValue::String(u"result")};
    EXPECT_EQ(Eval(u"probe(1, 'two', true, null)"), u"result");
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Call 4 number 1 string two true null"}));
    EXPECT_EQ(Eval(u"typeof probe + ':' + (probe instanceof Function)"), u"function:true");
}

// Runs one call per row to fix what each flag combination means to the script. The continue flag
// added to a value asks for it as a string: 5 + 1 gives 6 with the value flag alone, but "51" with
// both. Without the value flag the result of 5 is ignored and the call yields undefined.
TEST_F(HostProxyTest, HostFunctionCallFlags) {
    struct Case {
        const char* name;
        unsigned flags;
        HostValue result;
        const char16_t* script;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"value", kCallValue, HostValue::Number(5), u"probe() + 1", u"6"},
        {"value as string", kCallValue | kCallContinue, HostValue::Number(5), u"probe() + 1", u"51"},
        {"continue alone", kCallContinue, HostValue::Number(5), u"typeof probe()", u"undefined"},
        {"no flag", 0, HostValue::Number(5), u"typeof probe()", u"undefined"},
        {"yield", kCallYield | kCallValue, HostValue::Number(5), u"probe() + 1", u"6"},
        {"exception", kCallException, HostValue::String(u"boom"),
         u"try { probe() } catch (e) { 'caught ' + e }", u"caught boom"},
        {"security", kCallSecurityError, HostValue::Undefined(),
         u"try { probe() } catch (e) { e.name + ': ' + e.message }",
         u"Error: Statement on line 1: Security violation"},
        {"terminate", kCallTerminate, HostValue::Undefined(), u"probe(); 'went on'", u"<status 3>"},
    };
    ScriptedFunction* probe = ExposeFunction(u"probe");
    for (const Case& row : cases) {
        // Names the row in a failure message, since the rows share one assertion.
        SCOPED_TRACE(row.name);
        // Both lists are replaced for each row, so nothing carries over from the row before.
        probe->call_flags = {row.flags};
        probe->results = {row.result};
        EXPECT_EQ(Eval(row.script), row.expected);
    }
}

// The string request on an object result runs the script's own toString. The object is made by a
// script and fetched from the global, so its conversion is script code rather than a host value.
TEST_F(HostProxyTest, ValueAsStringRunsTheObjectsOwnConversion) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    probe->call_flags = {kCallValue | kCallContinue};
    EXPECT_EQ(Eval(u"var made = { toString: function () { return 'converted' } }; 'ok'"), u"ok");
    HostValue made;
    ASSERT_EQ(EsGetProperty(global_, u"made", &made), kPropertyFound);
    probe->results = {made};
    EXPECT_EQ(Eval(u"typeof probe() + ':' + probe()"), u"string:converted");
}

TEST_F(HostProxyTest, HostFunctionConstruct) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    EXPECT_EQ(Caught(u"new probe(1)"),
              u"TypeError: Statement on line 1: The Object does not implement [[Construct]]");
    // Math serves as an object of known identity, so the strict comparison below shows that the
    // constructed value is that very object and not a copy or a string.
    HostValue made;
    ASSERT_EQ(EsGetProperty(global_, u"Math", &made), kPropertyFound);
    probe->construct_flags = {kCallValue | kCallContinue};
    probe->results = {made};
    // Construct ignores the string request: the object itself is the value.
    EXPECT_EQ(Eval(u"new probe(2) === Math"), u"true");
    // The refused construction is logged too: the engine learns of the refusal from the flags,
    // after calling the host.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Construct 1 number 1", "Construct 1 number 2"}));
}

TEST_F(HostProxyTest, SuspendedCallIsResumedWithTheRestartValue) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    probe->call_flags = {kCallSuspend, kCallValue};
    // 10 goes out with the suspension and comes back as the input of the resumed call, which
    // answers 11; adding 1 gives the 12 checked below.
    probe->results = {HostValue::Number(10), HostValue::Number(11)};
    HostValue result;
    int suspensions = 0;
    EXPECT_EQ(Run(u"probe('a') + 1", &result, true, &suspensions), RunStatus::kValue);
    EXPECT_EQ(suspensions, 1);
    EXPECT_EQ(Describe(result), "string 12");
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Call 1 string a", "Call -1 number 10"}));

    // Construction resumes the same way, through the construct restart.
    probe->log.clear();
    // The original arguments are not sent again on resumption: the second entry has count -1 and
    // the restart value 20.
    probe->construct_flags = {kCallSuspend, kCallValue};
    HostValue made;
    ASSERT_EQ(EsGetProperty(global_, u"Math", &made), kPropertyFound);
    probe->results = {HostValue::Number(20), made};
    suspensions = 0;
    EXPECT_EQ(Run(u"new probe(1, 2) === Math", &result, true, &suspensions), RunStatus::kValue);
    EXPECT_EQ(suspensions, 1);
    EXPECT_EQ(Describe(result), "string true");
    EXPECT_EQ(probe->log,
              (std::vector<std::string>{"Construct 2 number 1 number 2", "Construct -1 number 20"}));
}

TEST_F(HostProxyTest, InstanceTestWalksThePrototypeChainOfHostObjects) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    // A primitive on the left is answered false before the prototype is needed, so this works
    // although probe has none yet.
    EXPECT_EQ(Eval(u"(1 instanceof probe) + ''"), u"false");
    // Without a prototype object the test cannot be answered.
    EXPECT_EQ(Caught(u"({}) instanceof probe").substr(0, 10), u"TypeError:");

    EXPECT_EQ(Eval(u"var shared = {}; 'made'"), u"made");
    HostValue shared;
    ASSERT_EQ(EsGetProperty(global_, u"shared", &shared), kPropertyFound);
    // From here on probe has a prototype to search for. An instance of Made and the element both
    // have shared on their chain; a plain object and host do not.
    probe->PutEngineObject(u"prototype", shared.payload.object, 0);
    auto* element = new ScriptedHost;
    ASSERT_EQ(element->Bind(&own_runtime_, shared.payload.object, "Element", false), 0);
    Publish(u"element", element);
    EXPECT_EQ(Eval(u"function Made() {} Made.prototype = shared;"
                   u"(new Made() instanceof probe) + ',' + (element instanceof probe) + ',' + "
                   u"(({}) instanceof probe) + ',' + (host instanceof probe)"),
              u"true,true,false,false");
}

// Deleting the host leaves its engine object published under the global name. Calling or
// constructing through it must give undefined rather than reach the deleted host or throw.
TEST_F(HostProxyTest, FunctionWhoseHostIsGoneAnswersUndefined) {
    ScriptedFunction* probe = ExposeFunction(u"probe");
    delete probe;
    EXPECT_EQ(Eval(u"typeof probe() + ':' + typeof new probe()"), u"undefined:undefined");
}

TEST_F(HostProxyTest, HostIsInitialisedOnceOnFirstAccess) {
    struct LazyHost : ScriptedHost {
        void Init(ScriptGlobalContext*) override { ++inits; }
        int inits = 0;
    };
    auto* lazy = Expose(u"lazy", new LazyHost);
    // Binding and publishing must not trigger Init. The script below then makes two reads and a
    // write, which together cause a single one.
    EXPECT_EQ(lazy->inits, 0);
    EXPECT_EQ(Eval(u"lazy.a; lazy.b = 1; typeof lazy.c"), u"undefined");
    EXPECT_EQ(lazy->inits, 1);
}

// A C++ exception thrown by Init must not escape into the caller of Run; it turns into the failed
// status.
TEST_F(HostProxyTest, InitFailureEndsTheScript) {
    struct FailingHost : ScriptedHost {
        void Init(ScriptGlobalContext*) override { throw -1; }
    };
    Expose(u"failing", new FailingHost);
    EXPECT_EQ(Run(u"failing.a"), RunStatus::kFailed);
}

}  // namespace
}  // namespace velka
