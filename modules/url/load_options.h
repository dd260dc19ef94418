#pragma once

namespace velka {

// How a dispatcher asks a URL to load.
struct LoadOptions {
    // An inline element or another background user: failures arrive as
    // MSG_URL_LOADING_STATUS (registration flag A).
    bool inline_load = false;
    // No failure or status message for this request (registration flag C).
    bool quiet = false;
    // Leave the cross-site classification out (the document holder's
    // choice); continuation marks loads that follow a redirect or probe.
    bool skip_cross_site = false;
    bool continuation = false;
};

}  // namespace velka
