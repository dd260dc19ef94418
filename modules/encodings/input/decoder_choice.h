#pragma once

namespace velka {

class CharsetDecoder;
class DecodedResource;

// The decoder for a loaded resource, chosen from its first bytes by a fixed
// order of charset sources: the forced encoding, else the charset stored for
// the URL; the content's own declaration; the charset the requesting
// element named; statistics; for style sheets and scripts the related URL's
// charset; and last the fallback of the content type. Content that is not
// text gets a converter that passes it through. Owned by the caller; null
// only when not even the last fallback can be allocated.
CharsetDecoder* CreateDecoderForUrl(DecodedResource& resource, const void* bytes, int length);

}  // namespace velka
