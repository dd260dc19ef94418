/*
 * Owns a mailto load's upload element: a replacement deletes the old one, the same pointer changes
 * nothing.
 */
#include "url/loading/load_state_extras.h"

#include "url/upload/upload_element.h"

namespace velka {

MailtoFields::~MailtoFields() {
    delete upload_;
}

void MailtoFields::SetUpload(UploadElement* upload) {
    if (upload == upload_) return;
    delete upload_;
    upload_ = upload;
}

}  // namespace velka
