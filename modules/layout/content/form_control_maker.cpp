/*
 * Keeps one process-wide pointer to the maker of form control contents, null until set; setting
 * another replaces it without deleting the old one, so ownership stays with the caller.
 */
#include "layout/content/form_control_maker.h"

namespace velka {

namespace {

FormControlContentMaker* GlobalFormControlMaker = nullptr;

}  // namespace

FormControlContentMaker* GetFormControlContentMaker() { return GlobalFormControlMaker; }
void SetFormControlContentMaker(FormControlContentMaker* maker) { GlobalFormControlMaker = maker; }

bool IsFormControlContent(ContentClass content) {
    return content == ContentClass::kInputControl || content == ContentClass::kTextAreaControl ||
           content == ContentClass::kFileControl || content == ContentClass::kSelectControl;
}

}  // namespace velka
