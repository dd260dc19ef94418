#pragma once

#include <cstdint>

#include "core/records/record_field_sizes.h"

namespace velka {

// The names and records of the cookie file in the data folder.
inline constexpr char16_t kCookieFileName[] = u"cookies4.dat";
inline constexpr char16_t kNewCookieFileName[] = u"cookies4.new";
inline constexpr char16_t kOldCookieFileName[] = u"cookies4.old";
// The file of earlier versions, only read.
inline constexpr char16_t kLegacyCookieFileName[] = u"cookies.dat";

inline constexpr std::uint32_t kCookieFileApplicationVersion = 0x2000;
inline constexpr RecordFieldSizes kCookieFileSizes = {1, 2};
// Levels nested deeper than this in a file are passed over.
inline constexpr int kCookieFileMaxDepth = 256;

// Records: a domain label, a path segment, a cookie, and the ends of a
// domain and a path level.
inline constexpr std::uint32_t kCookieDomainRecord = 1;
inline constexpr std::uint32_t kCookiePathRecord = 2;
inline constexpr std::uint32_t kCookieRecord = 3;
inline constexpr std::uint32_t kCookieDomainEnd = 0x80000004u;
inline constexpr std::uint32_t kCookiePathEnd = 0x80000005u;

// Fields of the records.
inline constexpr std::uint32_t kCookieNameField = 16;
inline constexpr std::uint32_t kCookieValueField = 17;
inline constexpr std::uint32_t kCookieExpiryField = 18;
inline constexpr std::uint32_t kCookieLastUsedField = 19;
inline constexpr std::uint32_t kCookieCommentField = 20;
inline constexpr std::uint32_t kCookieCommentUrlField = 21;
inline constexpr std::uint32_t kCookieReceivedDomainField = 22;
inline constexpr std::uint32_t kCookieReceivedPathField = 23;
inline constexpr std::uint32_t kCookiePortGivenField = 24;
// The Port attribute as written, and the ports it allows as decimal numbers
// separated by commas (a cookie restricted to ports stays restricted after
// a restart).
inline constexpr std::uint32_t kCookiePortTextField = 25;
inline constexpr std::uint32_t kCookiePortListField = 27;
inline constexpr std::uint32_t kCookieVersionField = 26;
inline constexpr std::uint32_t kCookieSegmentField = 29;
inline constexpr std::uint32_t kCookieLabelField = 30;
inline constexpr std::uint32_t kCookieSecureFlag = 0x80000019u;
inline constexpr std::uint32_t kCookieDirectoryFlag = 0x80000020u;
inline constexpr std::uint32_t kCookieHostOnlyFlag = 0x8000001Bu;
inline constexpr std::uint32_t kCookieMark1Flag = 0x80000022u;
inline constexpr std::uint32_t kCookieMark2Flag = 0x80000023u;
inline constexpr std::uint32_t kCookieCrossSiteFlag = 0x80000024u;

}  // namespace velka
