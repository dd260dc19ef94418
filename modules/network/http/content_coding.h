#pragma once

namespace velka {

// The codings of Content-Encoding and Transfer-Encoding values.
enum class ContentCoding : int { kUnknown = 0, kIdentity = 1, kChunked = 2, kDeflate = 3, kGzip = 5 };

// The coding of a name, without regard to case: "identity", "chunked",
// "deflate" and "x-deflate", "gzip" and "x-gzip"; kUnknown for anything
// else or null.
ContentCoding LookupContentCoding(const char* name);

}  // namespace velka
