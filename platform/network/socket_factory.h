#pragma once

namespace velka {

class Socket;
class SocketListener;

// Makes and deletes sockets. One global object from core start-up to core
// shut-down. The system's socket library needs no start here.
class SocketFactory {
public:
    virtual ~SocketFactory() = default;
    // A socket without a system socket yet; throws -2 when memory runs out.
    // Makes sure the Internet connection is up first.
    virtual Socket* CreateSocket(int type, SocketListener* listener);
    // Null is allowed.
    virtual void DeleteSocket(Socket* socket);
};

inline SocketFactory* GlobalSocketFactory = nullptr;

}  // namespace velka
