/*
 * Checks how connection objects linked into a chain pass data notices and establishment upward,
 * and sends, stops and deletion downward. A Bottom feeds text in and keeps what it is sent, while
 * the Layer objects stacked on it count the calls that reach them. Both write their name to a
 * shared list when destroyed, so a test can compare the order of deletion. The fixture sets up
 * that list and the deferred delete list before the test body runs, and chain objects must be gone
 * before it resets them. Secure layers come from makers that a test puts into a global pointer and
 * takes out again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/deferred_delete_list.h"
#include "netbase/chain/protocol_layer.h"
#include "netbase/chain/secure_layer_port.h"
#include "tests/netbase/text_connection.h"

namespace {

using namespace velka;

// Records which test objects have been deleted.
std::vector<std::string>* GlobalDeleted = nullptr;

// The bottom of a test chain: reads from a text, records what it is sent;
// it stays open when its text is read.
class Bottom : public velka::test::TextConnection {
public:
    explicit Bottom(std::string name) : name_(std::move(name)) {}
    // Writes through GlobalDeleted without a check, so the object has to die before TearDown
    // resets the pointer.
    ~Bottom() override { GlobalDeleted->push_back(name_); }
    bool IsClosed() override { return false; }

    // Reports data upward; the test may delete objects meanwhile.
    void Notice() { ProcessReceivedData(); }

private:
    std::string name_;
};

// A layer that records the notices it gets.
class Layer : public ProtocolLayer {
public:
    // The sink is owned from here on: deleting a layer deletes what lies below it. Tests therefore
    // create sinks with new and may keep just the topmost layer on the stack.
    Layer(std::string name, ConnectionBase* sink) : ProtocolLayer(nullptr, nullptr, sink), name_(std::move(name)) {}
    ~Layer() override { GlobalDeleted->push_back(name_); }
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    // A notice ends here, because the base method is not called; objects above hear of it only if
    // on_notice passes it on. The count rises first, since the callback may ask for this layer's
    // own deletion.
    void ProcessReceivedData() override {
        ++notices;
        if (on_notice) on_notice();
    }
    // Answers 7 to differ from the 1 of a walk that finds everything established, so a test can
    // tell whose answer came back. It leaves the established flag alone.
    int ConnectionEstablished() override {
        ++established_calls;
        return 7;
    }

    int notices = 0;
    int established_calls = 0;
    std::function<void()> on_notice;

private:
    std::string name_;
};

class ProtocolChainTest : public testing::Test {
protected:
    void SetUp() override {
        GlobalDeleted = &deleted_;
        CreateDeferredDeleteList();
    }
    // The delete list goes while GlobalDeleted is still set, so that a destructor run by this step
    // could still record its name.
    void TearDown() override {
        DestroyDeferredDeleteList();
        GlobalDeleted = nullptr;
    }

    std::vector<std::string> deleted_;
};

TEST_F(ProtocolChainTest, IdsStartAtOneAndSkipZeroAfterWrapping) {
    ConnectionBase::SetNextId(0);
    Bottom first("a");
    Bottom second("b");
    EXPECT_EQ(first.Id(), 1u);
    EXPECT_EQ(second.Id(), 2u);
    // The largest 32-bit id goes to "c"; the counter then wraps to 0, which is skipped, and "d"
    // gets 1. Ids in use are not avoided: "a" still lives and holds 1 as well.
    ConnectionBase::SetNextId(0xFFFFFFFFu);
    Bottom last("c");
    Bottom wrapped("d");
    Bottom after("e");
    EXPECT_EQ(last.Id(), 0xFFFFFFFFu);
    EXPECT_EQ(wrapped.Id(), 1u);
    EXPECT_EQ(after.Id(), 2u);
}

TEST_F(ProtocolChainTest, ABusyObjectIsDeletedByTheNextPass) {
    auto* bottom = new Bottom("bottom");
    auto* layer = new Layer("layer", bottom);
    // Deleted from inside its own upward call: it must wait.
    layer->on_notice = [&] { SafeDeleteProtocolObject(bottom); };
    // Detaching hands bottom back to the test, so deleting the layer later cannot delete bottom a
    // second time. SetUpper makes sure that the notice still reaches the layer.
    ASSERT_EQ(layer->DetachSink(), bottom);
    bottom->SetUpper(layer);
    bottom->Notice();
    EXPECT_TRUE(deleted_.empty());
    EXPECT_EQ(GlobalDeferredDeleteList->CountWaiting(), 1);
    // Queuing it again keeps one entry.
    bottom->ScheduleDelete();
    EXPECT_EQ(GlobalDeferredDeleteList->CountWaiting(), 1);
    // The upward call has returned, so bottom is no longer busy. This call deletes the very object
    // it is made on; bottom must not be used afterwards.
    bottom->ProcessDeleteQueue();
    EXPECT_EQ(deleted_, std::vector<std::string>{"bottom"});
    EXPECT_TRUE(GlobalDeferredDeleteList->IsEmpty());
    SafeDeleteProtocolObject(layer);
    EXPECT_EQ(deleted_.back(), "layer");
}

TEST_F(ProtocolChainTest, DataNoticesPassOverALayerNotEstablished) {
    auto* bottom = new Bottom("bottom");
    auto* middle = new Layer("middle", bottom);
    Layer top("top", middle);
    bottom->data = "payload";
    bottom->Notice();
    EXPECT_EQ(middle->notices, 0);
    // Top is not established either, yet it gets the notice: nothing lies above it to take the
    // notice instead.
    EXPECT_EQ(top.notices, 1);
    // Not established, the middle layer reads straight from its sink.
    char buffer[4];
    EXPECT_EQ(middle->ReadData(buffer, 4), 4u);
    // The four bytes read fill the buffer and leave no room for a terminator, hence the explicit
    // length.
    EXPECT_EQ(std::string(buffer, 4), "payl");
    middle->SetEstablished(true);
    bottom->Notice();
    EXPECT_EQ(middle->notices, 1);
    // Still 1 from the first notice, because middle now takes the notice and does not pass it on.
    EXPECT_EQ(top.notices, 1);
}

TEST_F(ProtocolChainTest, TheActivationWalkReachesTheFirstObjectNotEstablished) {
    auto* bottom = new Bottom("bottom");
    auto* middle = new Layer("middle", bottom);
    Layer top("top", middle);
    middle->SetEstablished(true);
    // The walk starts at bottom, passes over middle and stops at top, whose 7 comes back. Top's
    // own method sets no flag, so it is the walk that marks it established.
    EXPECT_EQ(bottom->ConnectionEstablished(), 7);
    EXPECT_TRUE(top.IsEstablished());
    EXPECT_EQ(top.established_calls, 1);
    EXPECT_EQ(middle->established_calls, 0);
    // Everything above is established: 1.
    EXPECT_EQ(bottom->ConnectionEstablished(), 1);
    // Closing clears the flag of middle and of top above it.
    middle->ConnectionClosed();
    EXPECT_FALSE(middle->IsEstablished());
    EXPECT_FALSE(top.IsEstablished());
}

TEST_F(ProtocolChainTest, ALayerWithoutSinkAnswersAsClosed) {
    Layer layer("alone", nullptr);
    EXPECT_TRUE(layer.IsClosed());
    EXPECT_FALSE(layer.IsConnected());
    EXPECT_TRUE(layer.IsClosedByPeer());
    EXPECT_EQ(layer.Load(), 1);
    EXPECT_EQ(layer.ReadData(nullptr, 0), 0u);
    // Buffers for SendData come from AllocateOrThrow and are handed over with the call; the tests
    // do not free them, even here where no sink can take the data.
    auto* buffer = static_cast<char*>(AllocateOrThrow(3));
    EXPECT_EQ(layer.SendData(buffer, 3), 0);
    EXPECT_FALSE(layer.InsertSecureLayer(nullptr, 443));
}

// A secure layer of the test's makers: records how it is started.
class SecureLayer : public Layer {
public:
    SecureLayer() : Layer("secure", nullptr) {}
    // Notes the upper object before a negative answer can cut the call short. With such an answer
    // the base method does not run.
    int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override {
        callback_upper = upper;
        return callbacks_answer < 0 ? callbacks_answer : ProtocolLayer::SetCallbacks(owner, upper);
    }
    // Goes around Layer's version, which would end the walk with 7, and uses the base walk that
    // continues to the objects above.
    int ConnectionEstablished() override { return ConnectionBase::ConnectionEstablished(); }
    int RequestMoreData() override {
        ++more_data_calls;
        return 0;
    }

    ConnectionBase* callback_upper = nullptr;
    int callbacks_answer = 0;
    int more_data_calls = 0;
};

class TestSecureMakers : public SecureLayerMakers {
public:
    // Host and port are noted before a refusal, so a port still 0 means that the makers were not
    // asked. The chain owns the new layer once it is inserted; made is valid only as long as that
    // chain.
    ProtocolLayer* CreateSslConnection(MessageDispatcher*, HostRecord* host, std::uint16_t port) override {
        asked_host = host;
        asked_port = port;
        if (!make) return nullptr;
        made = new SecureLayer();
        made->callbacks_answer = callbacks_answer;
        return made;
    }
    void SetSslPortFlag(HostRecord*, std::uint16_t, bool) override {}

    bool make = true;
    int callbacks_answer = 0;
    SecureLayer* made = nullptr;
    HostRecord* asked_host = nullptr;
    std::uint16_t asked_port = 0;
};

TEST_F(ProtocolChainTest, ASecureLayerGoesBetweenALayerAndItsSink) {
    // The host record only passes through to the makers.
    int host_marker = 0;
    auto* host = reinterpret_cast<HostRecord*>(&host_marker);
    auto* bottom = new Bottom("bottom");
    auto* top = new Layer("top", bottom);
    top->SetEstablished(true);
    // Without makers nothing can be inserted.
    EXPECT_FALSE(top->InsertSecureLayer(host, 443));
    EXPECT_EQ(top->GetSink(), bottom);

    TestSecureMakers makers;
    GlobalSecureLayerMakers = &makers;
    EXPECT_FALSE(top->InsertSecureLayer(nullptr, 443));
    // A null host is turned down before the makers are asked.
    EXPECT_EQ(makers.asked_port, 0);
    makers.make = false;
    EXPECT_FALSE(top->InsertSecureLayer(host, 443));
    EXPECT_EQ(top->GetSink(), bottom);

    makers.make = true;
    EXPECT_TRUE(top->InsertSecureLayer(host, 8443));
    // The makers are a local object, so the global pointer must not outlast them. The inserted
    // layer works on without it.
    GlobalSecureLayerMakers = nullptr;
    EXPECT_EQ(makers.asked_host, host);
    EXPECT_EQ(makers.asked_port, 8443);
    SecureLayer* secure = makers.made;
    EXPECT_EQ(top->GetSink(), secure);
    EXPECT_EQ(secure->Upper(), top);
    EXPECT_EQ(secure->GetSink(), bottom);
    EXPECT_EQ(bottom->Upper(), secure);
    EXPECT_EQ(secure->callback_upper, top);
    // The layers above are established; the secure layer becomes so once
    // its handshake is done.
    EXPECT_TRUE(top->IsEstablished());
    EXPECT_FALSE(secure->IsEstablished());
    EXPECT_EQ(secure->more_data_calls, 1);
    // Data now passes through the secure layer.
    auto* buffer = static_cast<char*>(AllocateOrThrow(5));
    std::memcpy(buffer, "hello", 5);
    EXPECT_EQ(top->SendData(buffer, 5), 0);
    EXPECT_EQ(bottom->sent, "hello");
    // A layer's destructor records its name before its base part deletes the sink, which gives the
    // order from top to bottom.
    delete top;
    EXPECT_EQ(deleted_, (std::vector<std::string>{"top", "secure", "bottom"}));
}

TEST_F(ProtocolChainTest, ASecureLayerThatCannotStartStaysWhereItGot) {
    int host_marker = 0;
    auto* host = reinterpret_cast<HostRecord*>(&host_marker);
    TestSecureMakers makers;
    GlobalSecureLayerMakers = &makers;
    // In the first case the callbacks are refused; in the second they are accepted, but top is not
    // established. Both answer false with the chain already relinked, unlike a maker that returns
    // null and leaves it unchanged.
    struct Case {
        int callbacks_answer;
        bool top_established;
    } cases[] = {{-1, true}, {0, false}};
    for (const Case& c : cases) {
        auto* bottom = new Bottom("bottom");
        auto* top = new Layer("top", bottom);
        top->SetEstablished(c.top_established);
        makers.callbacks_answer = c.callbacks_answer;
        EXPECT_FALSE(top->InsertSecureLayer(host, 443));
        // The old sink stays below the secure layer, and no handshake starts.
        EXPECT_EQ(top->GetSink(), makers.made);
        EXPECT_EQ(makers.made->GetSink(), bottom);
        EXPECT_EQ(makers.made->more_data_calls, 0);
        delete top;
    }
    GlobalSecureLayerMakers = nullptr;
    EXPECT_EQ(deleted_, (std::vector<std::string>{"top", "secure", "bottom", "top", "secure", "bottom"}));
}

TEST_F(ProtocolChainTest, ALayerDeletesTheChainBelowAtOnceOrLater) {
    auto* bottom = new Bottom("bottom");
    auto* middle = new Layer("middle", bottom);
    auto* top = new Layer("top", middle);
    EXPECT_TRUE(top->HasId(bottom->Id()));
    // The bottom is busy in an upward call when the whole chain goes.
    top->on_notice = [&] { SafeDeleteProtocolObject(top); };
    // Without this, bottom would pass over middle and its callback would not run. As it is, the
    // notice goes from bottom through middle to top, and all three are inside a call when top asks
    // for deletion.
    middle->SetEstablished(true);
    middle->on_notice = [&] { middle->ConnectionBase::ProcessReceivedData(); };
    bottom->Notice();
    // The top was busy through the calls below it: all three wait.
    EXPECT_TRUE(deleted_.empty());
    GlobalDeferredDeleteList->ProcessPass();
    EXPECT_EQ(deleted_, (std::vector<std::string>{"top", "middle", "bottom"}));
    EXPECT_TRUE(GlobalDeferredDeleteList->IsEmpty());
}

TEST_F(ProtocolChainTest, SendsAndStopsGoDownTheChain) {
    auto* bottom = new Bottom("bottom");
    Layer top("top", bottom);
    auto* buffer = static_cast<char*>(AllocateOrThrow(5));
    std::memcpy(buffer, "hello", 5);
    EXPECT_EQ(top.SendData(buffer, 5), 0);
    EXPECT_EQ(bottom->sent, "hello");
    top.SetEstablished(true);
    top.Stop();
    EXPECT_FALSE(top.IsEstablished());
    // Setting a new sink deletes the old one at once. The replacement belongs to top and dies with
    // it at the end of the test, after the check below.
    top.SetSink(new Bottom("replacement"));
    EXPECT_EQ(deleted_, std::vector<std::string>{"bottom"});
}

}  // namespace
