/*
 * Tests host name resolution from the request to the listener's callback. The fixture's Resolve
 * creates a resolver, keeps it for TearDown and starts the request; the outcome reaches listener_
 * while PumpUntil dispatches core messages, so a test pumps before it reads outcomes. Tests that
 * must control the lookup install ScriptedLookup, which the worker threads run against the
 * fixture's LookupScript: its gate holds them inside the lookup, and its lock guards the gate and
 * the counters. Two tests delete and rebuild the global resolver manager to check shut-down during
 * a hanging lookup.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "address_text.h"
#include "core/text/uni_string.h"
#include "core/text/width_conversion.h"
#include "network_fixture.h"
#include "core/messages/message_ids.h"
#include "platform/network/host_lookup.h"
#include "platform/network/host_resolver.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/resolver_worker.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/winsock2_address.h"

namespace {

using namespace velka;

struct Outcome {
    HostResolver* resolver;
    int code;  // -1: resolved
};

// The vector has no lock: callbacks are expected on the test's own thread, from the pump or from
// inside ResolveNow.
class RecordingResolverListener : public ResolverListener {
public:
    void OnResolved(HostResolver* resolver) override { outcomes.push_back({resolver, -1}); }
    void OnResolveFailed(HostResolver* resolver, int code) override { outcomes.push_back({resolver, code}); }
    std::vector<Outcome> outcomes;
};

// Lookups that wait at a gate, count their calls and answer by script.
struct LookupScript {
    std::mutex lock;
    std::condition_variable opened;
    bool gate_open = true;
    int entered = 0;
    int left = 0;
    int answer = 0;          // a getaddrinfo error, or 0 for the addresses below
    std::vector<const char*> addresses;
};
// The lookup hook is a plain function pointer and carries no state, so ScriptedLookup finds its
// script here.
LookupScript* GlobalScript = nullptr;

int ScriptedLookup(const char* name, const char*, const addrinfo* hints, addrinfo** results) {
    (void)name;
    (void)hints;
    std::unique_lock guard(GlobalScript->lock);
    // Counted before the gate, so Entered() also includes the threads held at it.
    ++GlobalScript->entered;
    // The wait gives up the lock, which lets further threads enter and be counted and lets
    // OpenGate change the flag.
    GlobalScript->opened.wait(guard, [] { return GlobalScript->gate_open; });
    ++GlobalScript->left;
    if (GlobalScript->answer) return GlobalScript->answer;
    // One block per entry, as the C library's own results: freeaddrinfo
    // gives each back with one free.
    addrinfo* first = nullptr;
    addrinfo** link = &first;
    for (const char* text : GlobalScript->addresses) {
        // The socket address lies directly behind its addrinfo in the same block. The zeroed
        // memory leaves ai_next null, which ends the list at the last entry, and the port 0.
        auto* entry = static_cast<addrinfo*>(std::calloc(1, sizeof(addrinfo) + sizeof(sockaddr_in)));
        auto* address = reinterpret_cast<sockaddr_in*>(entry + 1);
        address->sin_family = AF_INET;
        inet_pton(AF_INET, text, &address->sin_addr);
        entry->ai_family = AF_INET;
        entry->ai_addr = reinterpret_cast<sockaddr*>(address);
        entry->ai_addrlen = sizeof(sockaddr_in);
        *link = entry;
        // link points to the place where the next entry's pointer belongs, so the list keeps the
        // order of the script; with no addresses, first stays null.
        link = &entry->ai_next;
    }
    *results = first;
    return 0;
}

class ResolverTest : public NetworkTest {
protected:
    void TearDown() override {
        // Resolvers a test has released or deleted itself must not be in this list, or they would
        // be released twice.
        for (HostResolver* resolver : resolvers_) GlobalResolverManager->ReleaseResolver(resolver);
        NetworkTest::TearDown();
        // The lookup function and the stop timeout outlive the fixture, so they are put back for
        // the tests that follow. GlobalScript is cleared only after the function that dereferences
        // it is unhooked.
        SetAddressLookupFunction(nullptr);
        ResolverWorker::SetStopTimeoutForTesting(3000);
        GlobalScript = nullptr;
    }

    void UseScript() {
        // Set before the function is installed, as ScriptedLookup uses the pointer without a
        // check.
        GlobalScript = &script_;
        SetAddressLookupFunction(&ScriptedLookup);
    }
    void OpenGate() {
        {
            // Changing the flag under the lock keeps a thread from testing it, finding it closed
            // and then missing the notification. The gate stays open for later lookups.
            std::lock_guard guard(script_.lock);
            script_.gate_open = true;
        }
        script_.opened.notify_all();
    }
    int Entered() {
        std::lock_guard guard(script_.lock);
        return script_.entered;
    }

    // The target is filled in when the request completes, so it must live until the outcome has
    // arrived.
    HostResolver* Resolve(const char16_t* name, Winsock2Address* target) {
        HostResolver* resolver = GlobalResolverManager->CreateResolver(&listener_);
        resolvers_.push_back(resolver);
        resolver->Resolve(name, target);
        return resolver;
    }
    bool WaitForOutcomes(std::size_t count, int timeout_ms = 5000) {
        return PumpUntil([&] { return listener_.outcomes.size() >= count; }, timeout_ms);
    }

    RecordingResolverListener listener_;
    std::vector<HostResolver*> resolvers_;
    LookupScript script_;
};

TEST_F(ResolverTest, NumericAddressesAndLocalhostAreAnsweredWithoutAWorker) {
    struct Case {
        const char16_t* name;
        const char16_t* address;
    } cases[] = {{u"127.0.0.1", u"127.0.0.1"}, {u"10.20.30.40", u"10.20.30.40"}, {u"localhost", u"127.0.0.1"},
                 {u"LocalHost", u"127.0.0.1"}};
    for (const Case& c : cases) {
        // Each case starts from an empty list, so entry 0 belongs to the resolver of this round.
        listener_.outcomes.clear();
        Winsock2Address target;
        HostResolver* resolver = Resolve(c.name, &target);
        // Never from inside Resolve: the caller may not be ready for it.
        EXPECT_TRUE(listener_.outcomes.empty());
        ASSERT_TRUE(WaitForOutcomes(1));
        EXPECT_EQ(listener_.outcomes[0].resolver, resolver);
        EXPECT_EQ(listener_.outcomes[0].code, -1);
        EXPECT_EQ(AddressText(target), c.address);
    }
    // Still no worker after four requests, while a single name from the hosts file brings up the
    // whole pool in the next test.
    EXPECT_EQ(GlobalResolverManager->LiveWorkers(), 0);
}

TEST_F(ResolverTest, ANameFromTheHostsFileIsLookedUpByAWorker) {
    std::ifstream hosts("/etc/hosts");
    std::string line, name, address;
    while (name.empty() && std::getline(hosts, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string ip, alias;
        in_addr parsed;
        if (!(fields >> ip) || inet_pton(AF_INET, ip.c_str(), &parsed) != 1) continue;
        while (fields >> alias)
            if (strcasecmp(alias.c_str(), "localhost") != 0 && alias.find('.') == std::string::npos) {
                name = alias;
                address = ip;
                break;
            }
    }
    if (name.empty()) GTEST_SKIP() << "no IPv4 name besides localhost in /etc/hosts";
    Winsock2Address target;
    std::u16string wide = WidenedString(name);
    Resolve(wide.c_str(), &target);
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(listener_.outcomes[0].code, -1) << name;
    EXPECT_EQ(AddressText(target), WidenedString(address));
    // One request is enough to start all the workers.
    EXPECT_EQ(GlobalResolverManager->LiveWorkers(), ResolverManager::kMaxWorkers);
}

TEST_F(ResolverTest, UnknownAndEmptyNamesFailWithNoSuchHost) {
    Winsock2Address target;
    Resolve(u"nothing-here.invalid", &target);
    Resolve(u"", &target);
    // Both failures carry the same code, so the order in which they arrive does not matter.
    ASSERT_TRUE(WaitForOutcomes(2));
    EXPECT_EQ(listener_.outcomes[0].code, kResolveNoSuchHost);
    EXPECT_EQ(listener_.outcomes[1].code, kResolveNoSuchHost);
    EXPECT_FALSE(target.IsValid());
}

TEST_F(ResolverTest, ResolveNowAnswersBeforeItReturnsAndThrowsForAnEmptyName) {
    Winsock2Address target;
    HostResolver* resolver = GlobalResolverManager->CreateResolver(&listener_);
    resolvers_.push_back(resolver);
    EXPECT_EQ(resolver->ResolveNow(u"127.0.0.2", &target), kResolveOk);
    // The listener was told during the call: nothing has been pumped yet.
    ASSERT_EQ(listener_.outcomes.size(), 1u);
    EXPECT_EQ(AddressText(target), u"127.0.0.2");
    // EXPECT_THROW checks only the type, so the inner handler checks the value and throws it on.
    EXPECT_THROW(
        try { resolver->ResolveNow(u"", &target); } catch (int status) {
            EXPECT_EQ(status, -3);
            throw;
        },
        int);
    EXPECT_THROW((void)resolver->ResolveNow(u"nothing-here.invalid", &target), int);
    // Neither of the throwing calls told the listener; the one entry is that of 127.0.0.2.
    EXPECT_EQ(listener_.outcomes.size(), 1u);
}

TEST_F(ResolverTest, FurtherAddressesAreTakenOneByOne) {
    UseScript();
    script_.addresses = {"192.0.2.1", "192.0.2.2", "192.0.2.3"};
    Winsock2Address target;
    HostResolver* resolver = Resolve(u"three.example", &target);
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(listener_.outcomes[0].code, -1);
    // The first address goes to the target, the others stay with the resolver until
    // TakeNextAddress hands them out.
    EXPECT_EQ(AddressText(target), u"192.0.2.1");
    for (const char16_t* next : {u"192.0.2.2", u"192.0.2.3"}) {
        SocketAddress* address = resolver->TakeNextAddress();
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(AddressText(*address), next);
        // An address taken from the resolver belongs to the caller, who gives it back through the
        // factory.
        GlobalSocketAddressFactory->DeleteAddress(address);
    }
    EXPECT_EQ(resolver->TakeNextAddress(), nullptr);
}

TEST_F(ResolverTest, TryAgainIsAttemptedThreeTimesThenNoSuchHost) {
    UseScript();
    script_.answer = EAI_AGAIN;
    Winsock2Address target;
    Resolve(u"busy.example", &target);
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(listener_.outcomes[0].code, kResolveNoSuchHost);
    // One request made three lookups, and the listener heard of it once, after the last.
    EXPECT_EQ(Entered(), 3);

    struct Case {
        int answer;
        int code;
    } cases[] = {{EAI_NONAME, kResolveNoSuchHost}, {EAI_NODATA, kResolveNoSuchHost}, {EAI_FAIL, kResolveFailed}};
    for (const Case& c : cases) {
        listener_.outcomes.clear();
        script_.answer = c.answer;
        Resolve(u"other.example", &target);
        ASSERT_TRUE(WaitForOutcomes(1));
        EXPECT_EQ(listener_.outcomes[0].code, c.code) << c.answer;
    }
}

TEST_F(ResolverTest, AFifthRequestWaitsForAFreeWorker) {
    UseScript();
    script_.gate_open = false;
    script_.addresses = {"192.0.2.9"};
    Winsock2Address targets[5];
    for (Winsock2Address& target : targets) Resolve(u"slow.example", &target);
    // Five requests against a pool of four leave one in the queue, and the counts hold at once,
    // before anything is pumped.
    EXPECT_EQ(GlobalResolverManager->LiveWorkers(), 4);
    EXPECT_EQ(GlobalResolverManager->QueuedRequests(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Entered() == 4; }));
    // Gives a fifth lookup time to show up, should one be started while all workers are held.
    PumpFor(20);
    EXPECT_EQ(Entered(), 4);
    OpenGate();
    // Once the gate is open a worker that finishes takes the queued request, so all five are
    // answered.
    ASSERT_TRUE(WaitForOutcomes(5));
    EXPECT_EQ(GlobalResolverManager->QueuedRequests(), 0);
    for (Winsock2Address& target : targets) EXPECT_EQ(AddressText(target), u"192.0.2.9");
}

TEST_F(ResolverTest, ARequestReleasedWhileBusyIsDroppedAndItsWorkerReplaced) {
    UseScript();
    script_.gate_open = false;
    script_.addresses = {"192.0.2.10"};
    Winsock2Address target;
    // Made without the Resolve helper: the test releases this resolver itself, so it must not be
    // in resolvers_.
    HostResolver* resolver = GlobalResolverManager->CreateResolver(&listener_);
    resolver->Resolve(u"gone.example", &target);
    // The release below must find the request inside its lookup, not still on its way to a worker.
    ASSERT_TRUE(PumpUntil([&] { return Entered() == 1; }));
    GlobalResolverManager->ReleaseResolver(resolver);  // the manager deletes it later
    OpenGate();
    // Waits for the worker's message, as no outcome will come to wait for.
    ASSERT_TRUE(PumpUntil([&] {
        for (const RecordedCoreMessage& m : sink_.messages)
            if (m.message == MSG_RESOLVER_DONE) return true;
        return false;
    }));
    // Leaves time for a late callback, which would show up in outcomes.
    PumpFor(20);
    EXPECT_TRUE(listener_.outcomes.empty());
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(GlobalResolverManager->LiveWorkers(), ResolverManager::kMaxWorkers);
    // The pool still serves.
    Resolve(u"next.example", &target);
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(AddressText(target), u"192.0.2.10");
}

TEST_F(ResolverTest, AWorkerStuckInItsLookupDoesNotHoldUpShutDown) {
    UseScript();
    script_.gate_open = false;
    // Shortens the wait for the stuck worker, so that shut-down stays well under the two seconds
    // allowed below.
    ResolverWorker::SetStopTimeoutForTesting(200);
    Winsock2Address target;
    Resolve(u"stuck.example", &target);
    ASSERT_TRUE(PumpUntil([&] { return Entered() == 1; }));
    auto start = std::chrono::steady_clock::now();
    delete GlobalResolverManager;
    // Cleared so that no deleted manager can be reached while the test goes on pumping.
    GlobalResolverManager = nullptr;
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(listener_.outcomes.empty());
    // The given-up thread finishes on its own once its lookup returns.
    OpenGate();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard guard(script_.lock);
            // The thread still uses script_, a member of the fixture, so the test must not end
            // before it is through. ScriptedLookup holds the lock from raising left until it
            // returns, so a 1 seen here means it is done with the script.
            if (script_.left == 1) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PumpFor(20);
    EXPECT_TRUE(listener_.outcomes.empty());
    // The manager that would have released these is gone, so they are deleted directly, and the
    // list is emptied to keep TearDown from releasing them again.
    for (HostResolver* resolver : resolvers_) delete resolver;
    resolvers_.clear();
    GlobalResolverManager = new ResolverManager();
}

// A connection that closes at shut-down releases its request while the
// lookup still hangs; stopping the worker then deletes it (the sanitizer
// build reports it as a leak otherwise).
TEST_F(ResolverTest, ARequestReleasedWhileItsLookupHangsIsDeletedAtShutDown) {
    UseScript();
    script_.gate_open = false;
    ResolverWorker::SetStopTimeoutForTesting(200);
    Winsock2Address target;
    HostResolver* resolver = GlobalResolverManager->CreateResolver(&listener_);
    resolver->Resolve(u"hanging.example", &target);
    ASSERT_TRUE(PumpUntil([&] { return Entered() == 1; }));
    // From here the request belongs to the manager; the test neither deletes it nor keeps it in
    // resolvers_.
    GlobalResolverManager->ReleaseResolver(resolver);
    delete GlobalResolverManager;
    GlobalResolverManager = new ResolverManager();
    OpenGate();
    EXPECT_TRUE(listener_.outcomes.empty());
    EXPECT_FALSE(target.IsValid());
}

TEST_F(ResolverTest, TheLocalHostNameIsTheSystemsName) {
    HostResolver* resolver = GlobalResolverManager->CreateResolver(&listener_);
    resolvers_.push_back(resolver);
    UniString name;
    ASSERT_EQ(resolver->GetLocalHostName(name), 0);
    char expected[1025] = "";
    // The last byte of the zeroed buffer is left out, so the name is terminated even if it is cut
    // short.
    gethostname(expected, sizeof(expected) - 1);
    // Text() may be null, and a string cannot be built from a null pointer.
    EXPECT_EQ(std::u16string(name.Text() ? name.Text() : u""), WidenedString(expected));
}

}  // namespace
