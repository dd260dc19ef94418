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

// What a reload asks beyond a load.
struct ReloadOptions {
    // Ask the server whether the content changed.
    bool conditional = false;
    // Bypass caches.
    bool no_cache = false;
    // Do not fall back to the referrer kept from the last load.
    bool no_referrer = false;
};

}  // namespace velka
