#pragma once

namespace velka {

class MarkupElement;

// Client-side image maps: the images that use a MAP through their USEMAP
// and the MAP an image uses.

// An IMG, OBJECT or image INPUT: the elements a USEMAP applies to.
bool UsesImageMap(const MarkupElement* element);
// The MAP that an image uses below root: the first whose NAME is the
// fragment of the image's USEMAP; null without one.
MarkupElement* FindMapForImage(MarkupElement* root, const MarkupElement* image);
// The first image below root whose USEMAP names the map; null without one.
MarkupElement* FindImageForMap(MarkupElement* root, const MarkupElement* map);
// The first (forward) or last AREA of the map that is a link stop (its
// SHAPE is not "default"); null without one.
MarkupElement* EdgeAreaOfMap(const MarkupElement* map, bool forward);

}  // namespace velka
