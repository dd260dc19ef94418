#include "security/protocol/ssl_session.h"

namespace velka {

bool IsAcceptedServerCertificate(HostRecord* /*host*/, const SslByteVector& /*der*/) {
    return false;
}

}  // namespace velka
