#pragma once

#include <cstdint>

namespace velka {

class ContentReader;
class UrlLoadState;
class UrlRecord;

// What content sniffing asks of the layers above the URL layer, which
// register their answers (null removes them; main thread only). The
// document tree answers the element type of an HTML tag name (255 for
// unknown names, 128 for text); without it no name is known.
void SetHtmlTagLookup(int (*html_tag_type)(const char* name, int length));
// The image manager answers the content type of image data (0 or less when
// it is no image) and whether a content type has an image decoder; without
// it no data is an image.
void SetImageTypeDetection(int (*detect_image_type)(const void* bytes, int length),
                           bool (*is_image_type)(int content_type));

// Decides the content type of a record whose type is not known (37) from
// its content, once 512 bytes are stored or the record is loaded: sets the
// record's type, the load state's sniffed mark and its MIME type. 0 (also
// when nothing was to be done), or a failure status (reported).
[[nodiscard]] int SniffContentType(UrlLoadState* state);
// The content type of the reader's first buffer (the load state's MIME
// type tells plain text).
int SniffContentData(const UrlLoadState* state, ContentReader* reader);
// 1 when the bytes hold a "<" followed by a known HTML element name.
int ContainsHtmlTag(const char* bytes, int length);
// Whether the record's content type has an image decoder.
bool IsImageUrl(UrlRecord* record);

}  // namespace velka
