/*
 * Allocates sockets before bringing the connection up, so that a failed allocation throws first;
 * the system socket is made later, inside Winsock2Socket.
 */
#include "platform/network/socket_factory.h"

#include <new>

#include "core/status.h"
#include "platform/network/connection_manager.h"
#include "platform/network/winsock2_socket.h"

namespace velka {

Socket* SocketFactory::CreateSocket(int type, SocketListener* listener) {
    auto* socket = new (std::nothrow) Winsock2Socket(type, listener);
    if (!socket) ThrowStatus(kStatusOutOfMemory);
    BringUpConnection();
    return socket;
}

void SocketFactory::DeleteSocket(Socket* socket) {
    delete socket;
}

}  // namespace velka
