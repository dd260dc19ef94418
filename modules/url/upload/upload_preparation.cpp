/*
 * Prepares an element tree for sending by repeating the whole preparation with a fresh base
 * boundary until no content collides with it. Thrown statuses become the return value here.
 */
#include "core/status.h"
#include "url/upload/upload_boundary.h"
#include "url/upload/upload_element.h"

namespace velka {

int UploadElement::PrepareUpload(UploadMode mode) {
    try {
        UploadBoundaryList boundaries;
        if (mode != UploadMode::kHttp) {
            if (!headers_.FindHeader("MIME-Version")) headers_.AddHeader("MIME-Version", HeaderPosition::kFirst);
            headers_.SetHeaderValue("MIME-Version", "1.0");
        }
        for (;;) {
            boundaries.Base().Generate(nullptr, UploadBoundary::kBaseLength);
            try {
                (void)PrepareBody(&boundaries, mode);
                break;
            } catch (int status) {
                // Only a collision leads to another round; other statuses leave the loop and are
                // returned below.
                if (status != kStatusBoundaryCollision) throw;
            }
        }
        boundaries.MakeDistinct();
    } catch (int status) {
        return status;
    }
    return kStatusOk;
}

}  // namespace velka
