#pragma once

namespace velka {

class DrawingDevice;
class FormFieldObject;
class MarkupElement;

// The form objects of a page's controls, each with its widget made and
// empty (the content puts the initial value in): 0, or -2 with nothing
// made.
//
// INPUT and BUTTON of the input type: an edit field (text, password), a
// check box, a radio button or a push button (submit, reset, button).
[[nodiscard]] int CreateInputFieldObject(MarkupElement* element, DrawingDevice* device, int type,
                                         FormFieldObject*& out);
// TEXTAREA, and INPUT of several ROWS.
[[nodiscard]] int CreateTextAreaFieldObject(MarkupElement* element, DrawingDevice* device, bool no_wrap,
                                            FormFieldObject*& out);
// INPUT of type file: a path field and a choose button.
[[nodiscard]] int CreateFileFieldObject(MarkupElement* element, DrawingDevice* device, FormFieldObject*& out);
// SELECT and KEYGEN: a list box when several rows show or several options
// may be chosen, else a drop-down.
[[nodiscard]] int CreateSelectFieldObject(MarkupElement* element, DrawingDevice* device, bool multiple, int rows,
                                          FormFieldObject*& out);

// The language's text of the number, else the fallback.
const char16_t* FormLanguageText(int id, const char16_t* fallback, char16_t* buffer, int capacity);

}  // namespace velka
