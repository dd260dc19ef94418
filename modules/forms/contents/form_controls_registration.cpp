#include <new>

#include "forms/contents/form_control_content.h"

namespace velka {

namespace {

class FormControlMaker final : public FormControlContentMaker {
public:
    BoxContent* MakeFormControlContent(ContentClass content) override {
        return new (std::nothrow) FormControlContent(content);
    }
};

FormControlMaker GlobalFormControlMakerInstance;

}  // namespace

void RegisterFormControls() { SetFormControlContentMaker(&GlobalFormControlMakerInstance); }

void UnregisterFormControls() {
    if (GetFormControlContentMaker() == &GlobalFormControlMakerInstance) SetFormControlContentMaker(nullptr);
}

}  // namespace velka
