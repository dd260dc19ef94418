#pragma once

namespace velka {

// Program error codes (language-string ids) of the HTTP layer, beside the
// socket layer's codes of network/chain/socket_errors.h.
//
// A request failed again after it had been sent once more.
inline constexpr int kErrorRetryFailed = 32874;
// The proxy could not be reached: reset, not found, unreachable, refused.
inline constexpr int kErrorProxyLost = 32897;
inline constexpr int kErrorProxyNotFound = 32898;
inline constexpr int kErrorProxyUnreachable = 32899;
inline constexpr int kErrorProxyRefused = 32900;
// The server stopped answering after a 100 Continue it was not asked for.
inline constexpr int kErrorContinueHang = 33045;
// The body's transfer coding could not be decoded.
inline constexpr int kErrorDecodingFailed = 33046;
// The server's Authentication-Info, or the proxy's
// Proxy-Authentication-Info, does not fit the Digest value the request
// carried.
inline constexpr int kErrorServerAuthInfo = 33047;
inline constexpr int kErrorProxyAuthInfo = 33048;
// The answer breaks HTTP's framing beyond repair: a header block or a run
// of interim answers that does not end within the limits, a length or
// chunk size that does not fit, a chunk not followed by its line end.
inline constexpr int kErrorMalformedResponse = 33050;
// An https request while no secure layer is registered.
inline constexpr int kErrorSecureLayerMissing = 33051;
// The secure layer failed after it had shown an error text.
inline constexpr int kErrorSecureFailedShown = 70376;

}  // namespace velka
