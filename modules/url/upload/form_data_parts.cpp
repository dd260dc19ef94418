/*
 * Builds the parts of a submitted form and hands them to its multipart. Each part goes through
 * AddPart, which creates the element, lets a callback fill it and appends it only when that
 * succeeds. File fields branch on the count: an empty field, one file element, or a nested
 * multipart filled by further AddPart calls.
 */
#include "url/upload/form_data_parts.h"

#include "core/status.h"
#include "url/upload/upload_multipart.h"
#include "url/upload/upload_string_element.h"
#include "url/upload/upload_url_element.h"

namespace velka {

namespace {

constexpr const char* kFormData = "form-data";

// Adds the element to the form, deleting it when naming it fails.
template <typename Element, typename Build>
void AddPart(UploadMultipart& form, Build build) {
    auto* element = new Element;
    try {
        build(*element);
    } catch (int) {
        // The form does not hold the element yet, so it must be freed here.
        delete element;
        throw;
    }
    form.AddPart(element);
}

}  // namespace

void AddFormTextPart(UploadMultipart& form, const char* name, const char* value) {
    AddPart<UploadFormFieldElement>(form, [&](UploadFormFieldElement& field) {
        field.Init(value, nullptr, nullptr, TransferEncodingCode::kAutomatic);
        ThrowIfFailed(field.SetContentDisposition(kFormData));
        ThrowIfFailed(field.SetDispositionParameter("name", name, true));
    });
}

void AddFormFilePart(UploadMultipart& form, const char* name, const char16_t* const* files, int count,
                     const char* charset) {
    if (count <= 0) {
        AddPart<UploadFormFieldElement>(form, [&](UploadFormFieldElement& field) {
            field.Init("", nullptr, nullptr, TransferEncodingCode::kAutomatic);
            ThrowIfFailed(field.SetContentDisposition(kFormData));
            ThrowIfFailed(field.SetDispositionParameter("name", name, true));
            // The value brings its own quotes, so quoting is turned off.
            ThrowIfFailed(field.SetDispositionParameter("filename", "\"\"", false));
        });
        return;
    }
    if (count == 1) {
        AddPart<UploadUrlElement>(
            form, [&](UploadUrlElement& file) { file.InitFromFileName(files[0], kFormData, name, charset); });
        return;
    }
    // The field name sits on the nested multipart, so its files are given none. A file that fails
    // is deleted by the inner AddPart; the outer one then deletes mixed together with the files
    // added before.
    AddPart<UploadMultipart>(form, [&](UploadMultipart& mixed) {
        ThrowIfFailed(mixed.Init("multipart/mixed"));
        ThrowIfFailed(mixed.SetContentDisposition(kFormData));
        ThrowIfFailed(mixed.SetDispositionParameter("name", name, true));
        for (int i = 0; i < count; ++i)
            AddPart<UploadUrlElement>(
                mixed, [&](UploadUrlElement& file) { file.InitFromFileName(files[i], nullptr, nullptr, charset); });
    });
}

}  // namespace velka
