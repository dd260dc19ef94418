#pragma once

#include <cstdint>

#include "core/heap_object.h"
#include "core/messages/message_target.h"

namespace velka {

class MessageDispatcher;

// Every object of a protocol chain (load handler, HTTP request, HTTP
// connection, secure layer, socket connection) derives from this. Calls go
// down the chain to an object's sink (start, send, read, close, stop) and up
// to its upper object (established, more data wanted, data received,
// progress, closed); the objects also post core messages (MSG_COMM_FAILED,
// MSG_COMM_DATA_READY, MSG_COMM_FINISHED, MSG_COMM_HOST_RESOLVED) with their
// id as first parameter to their dispatcher, where the object above
// subscribes under that id.
//
// Every upward call runs with the caller's call depth raised; an object is
// safe to delete only at depth 0. Owners never delete chain objects
// themselves: SafeDeleteProtocolObject deletes at once or queues the object
// for the deferred-deletion pass.
//
// Buffers handed to SendData come from the program's allocation function
// (AllocateOrThrow); the receiver owns them and frees them with Deallocate.
class ConnectionBase : public MessageTarget, public HeapObject {
public:
    // Takes the next id; null dispatcher: the global one.
    ConnectionBase(MessageDispatcher* dispatcher, ConnectionBase* upper);
    // Unsubscribes everything of the object in its dispatcher.
    ~ConnectionBase() override;
    ConnectionBase(const ConnectionBase&) = delete;
    ConnectionBase& operator=(const ConnectionBase&) = delete;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override = 0;
    // Subscribes `upper`, or `owner` without one, to the messages this
    // object posts, under its id, and passes the call down.
    [[nodiscard]] virtual int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) = 0;
    // Starts the object's work.
    [[nodiscard]] virtual int Load() = 0;
    // The connection below may send now.
    virtual int StartSending() = 0;
    // The activation walk: the first object above that is not established
    // yet becomes established and answers; 1 when all of them are.
    virtual int ConnectionEstablished();
    // Takes ownership of the buffer.
    virtual int SendData(char* buffer, std::uint32_t length) = 0;
    // The object below asks for the next data to send (up).
    virtual int RequestMoreData();
    virtual std::uint32_t ReadData(char* buffer, std::uint32_t size);
    virtual std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) = 0;
    // A data notice from the object below (see ProcessReceivedData's
    // definition for where it goes).
    virtual void ProcessReceivedData();
    // A data notice from an object that is not this one's sink.
    virtual void ProcessReceivedDataFromOther();
    virtual int GetSecurityLevel();
    virtual const char16_t* GetSecurityText();
    // Passes a progress code (ProgressCode) up the chain.
    virtual void ProgressInformation(int code, std::int32_t value, const char16_t* text);
    // The connection below closed: no longer established (up).
    virtual void ConnectionClosed();
    virtual void CloseConnection() = 0;
    virtual bool IsConnected() = 0;
    virtual bool IsClosed() = 0;
    virtual void Stop();
    // Whether an object above still has a request in progress (up).
    virtual bool HasActiveRequest();
    virtual void SetSendProgress(int code);
    virtual void SetSendProgressCode(int code);
    virtual bool SafeToDelete();
    virtual void ScheduleDelete();
    virtual ConnectionBase* GetSink();
    virtual bool HasId(std::uint32_t id);
    // Queues the object on the deferred-deletion list (once).
    virtual void AddToDeleteQueue();
    // The deferred-deletion pass.
    virtual void ProcessDeleteQueue();
    virtual void SetNoReconnect(bool flag) = 0;
    virtual bool IsClosedByPeer();
    virtual void SetSocketOption(bool flag);

    std::uint32_t Id() const { return id_; }
    ConnectionBase* Upper() const { return upper_; }
    void SetUpper(ConnectionBase* upper) { upper_ = upper; }
    bool IsEstablished() const { return established_; }
    void SetEstablished(bool established) { established_ = established; }
    int CallDepth() const { return call_depth_; }
    // The object's own dispatcher, null when it uses the global one.
    MessageDispatcher* OwnDispatcher() const { return dispatcher_; }
    // Where the object posts and subscribes.
    MessageDispatcher* Dispatcher() const;

    // The id the next object takes; the counter skips 0 when it wraps.
    static void SetNextId(std::uint32_t id);

protected:
    // Raises the call depth while it lives.
    class CallGuard {
    public:
        explicit CallGuard(ConnectionBase* object) : object_(object) { ++object_->call_depth_; }
        ~CallGuard() { --object_->call_depth_; }
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;

    private:
        ConnectionBase* object_;
    };

    // Posts a message with the object's id to its dispatcher; 1 when queued.
    int PostToDispatcher(unsigned message, std::intptr_t second);
    // Forgets the own dispatcher (the global one is used from then on).
    void SetOwnDispatcher(MessageDispatcher* dispatcher) { dispatcher_ = dispatcher; }

private:
    ConnectionBase* upper_;
    MessageDispatcher* dispatcher_;
    std::uint32_t id_;
    int call_depth_ = 0;
    bool established_ = false;
};

// Deletes a chain object at once when no call runs in it (or below it),
// else queues it for the deferred-deletion pass; its upper object is
// forgotten first. Null does nothing.
void SafeDeleteProtocolObject(ConnectionBase* object);

}  // namespace velka
