/*
 * Decides for each byte by itself, whatever its neighbours, whether quoted-printable must escape
 * it.
 */
#include "netbase/encoding/quoted_printable.h"

namespace velka {

int QpMustEncode(unsigned char c, int flags) {
    if (c >= 128) return (flags & kQpKeepEightBit) ? 0 : 1;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 0;
    return (c < '!' || c > '~' || c == '=') ? 1 : 0;
}

}  // namespace velka
