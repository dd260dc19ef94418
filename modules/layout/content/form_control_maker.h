#pragma once

#include "layout/factory/box_classes.h"

namespace velka {

class BoxContent;

// Form controls are laid out as replaced contents that own the control's
// widget, which the forms layer above layout makes. While no maker is
// registered, form controls get no box.
class FormControlContentMaker {
public:
    virtual ~FormControlContentMaker() = default;
    // A new content of one of the control classes (input, text area, file,
    // select), null when memory ran out.
    virtual BoxContent* MakeFormControlContent(ContentClass content) = 0;
};

FormControlContentMaker* GetFormControlContentMaker();
void SetFormControlContentMaker(FormControlContentMaker* maker);

// Whether the class is one of the form controls' contents.
bool IsFormControlContent(ContentClass content);

}  // namespace velka
