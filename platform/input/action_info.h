#pragma once

#include "core/text/uni_string.h"

namespace velka {

// The texts a focus target gives about one of its actions when asked for
// its state: a label (a menu text) and a description (a tooltip). Labels
// are kept to one line of at most 100 characters unless the single-line
// flag is cleared.
class ActionInfo {
public:
    ActionInfo() = default;
    ActionInfo(const ActionInfo&) = delete;
    ActionInfo& operator=(const ActionInfo&) = delete;
    virtual ~ActionInfo() = default;

    virtual void Clear();
    // With the single-line flag, the text up to the first line break, cut
    // after 100 characters; "..." marks a cut.
    [[nodiscard]] virtual int SetLabel(const char16_t* text);
    [[nodiscard]] virtual int SetDescription(const char16_t* text);
    // Appends "label: text" to the description on a line of its own, the
    // text broken into lines of about 100 characters.
    [[nodiscard]] virtual int AppendDescription(const char16_t* label, const char16_t* text);
    virtual const UniString& GetLabel() const { return label_; }
    virtual const UniString& GetDescription() const { return description_; }
    virtual bool HasLabel() const { return !label_.IsEmpty(); }
    virtual bool HasDescription() const { return !description_.IsEmpty(); }
    [[nodiscard]] virtual int Assign(const ActionInfo& other);

    void SetSingleLine(bool single_line) { single_line_ = single_line; }

private:
    UniString label_;
    UniString description_;
    bool single_line_ = true;
};

}  // namespace velka
