#pragma once

#include "layout/factory/box_classes.h"

namespace velka {

class MarkupElement;
struct CascadedProps;
struct LayoutContext;

// Answers of ChooseObjectContent when the OBJECT goes on with the choice:
// as chosen, or as a text (its STANDBY) while its data is on its way.
inline constexpr int kObjectChosen = 1;
inline constexpr int kObjectShownAsText = 3;

// What an OBJECT shows once the type of its data is known, asked of the
// side that classifies objects: data of an image type is shown as an image
// (while the document shows images), data of a document type in an inline
// frame (where the document admits one); for everything else the OBJECT is
// laid out as an ordinary element, so that its children show in place of
// the data. While the type is still open the data is loaded and the OBJECT
// gets no box until the type arrives (its children show when the data
// cannot be loaded), or shows its STANDBY text meanwhile. An OBJECT without
// data takes the source its PARAM children name (FILENAME, MOVIE or SRC)
// as its data, unless an EMBED inside it stands for the object.
// kObjectChosen or kObjectShownAsText with the choice set, the factory's
// kBoxFactoryDone for no box now, or -2 when memory ran out.
[[nodiscard]] int ChooseObjectContent(MarkupElement* element, const CascadedProps& props, int display,
                                      LayoutContext* context, ClassChoice& choice);

}  // namespace velka
