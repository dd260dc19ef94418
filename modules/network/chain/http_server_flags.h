#pragma once

namespace velka {

// What the program has learnt about an HTTP server; the server entry keeps
// them and copies a part into each new connection.
struct HttpServerFlags {
    bool may_speak_http11 = true;
    bool continue_works = true;
    bool keep_alive10 = false;
    bool announces_close = false;
    bool pipelining_safe = false;
    bool persistent11 = false;
    bool no_pipelining = false;
    bool type_known = false;
    bool version_known = false;
    bool non_compliant_continue = false;
    bool no_php = true;
    bool probe_done = false;
};

}  // namespace velka
