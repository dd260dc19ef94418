#pragma once

namespace velka {

class CascadeEntry;
class DrawingDevice;
class MarkupElement;
struct CascadedProps;
struct HintEntry;

// Reading an element's style hints without computing its properties.
//
// The element's hint of a code, null when it has none.
const HintEntry* FindHintEntry(const MarkupElement* element, int code);
// 1 when its background hint makes the colour transparent or its
// background-image hint names an image: form widgets then leave their own
// background undrawn.
bool HasStyledBackground(const MarkupElement* element);
// 1 when it has a background hint.
bool HasBackgroundHint(const MarkupElement* element);
// The text-align small code of its box hint, 5 without one.
int GetStyledTextAlign(const MarkupElement* element);

// Puts the computed font of a record on the drawing device: the font
// number, the size and weight into the font description, the style, and
// the letter spacing.
void ApplySavedFontToDevice(const CascadedProps& record, DrawingDevice* device);
// Reads the metrics of the device's current font into the record.
void ReadFontMetrics(CascadedProps& record, DrawingDevice* device);
// Selects a font number on the device and reads its metrics into the
// level's properties.
void SetupDrawingDevice(CascadeEntry* level, DrawingDevice* device, int font_number);

}  // namespace velka
