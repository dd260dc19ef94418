// What servers send a secure connection after its hello: the input's
// flights (each a 2-byte length and its bytes, length 0 the server closing)
// reach the client side of a connection to a port that is new, has been
// answered before, or is marked for the version fallback (the input's last
// byte). Random numbers and the hello's clock are fixed and the server's
// certificate is accepted beforehand, so flights recorded from real servers
// (write_ssl_client_seeds) take the handshake to its end and the page's
// answer; whatever is changed in them must end the connection cleanly, a
// restart on a new transport included.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "secure_client_run.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const auto history = static_cast<fuzz::PortHistory>(input.TakeChoice(2));
    const std::vector<std::uint8_t> flights = input.TakeRest();
    fuzz::SecureClientRun run(history);
    fuzz::RunFlights(run, flights);
    return 0;
}
