#pragma once

namespace velka {

class UploadMultipart;

// The parts a form submission adds to its multipart/form-data body, one per
// field, in the layout servers expect. Each throws -2 when memory runs out.

// A text field: its value under Content-Disposition form-data with the
// quoted field name.
void AddFormTextPart(UploadMultipart& form, const char* name, const char* value);
// A file field: no file gives an empty part whose file name is an empty
// quoted string; one file a part with the file; several files a nested
// multipart/mixed with one part per file. The file names are what the user
// chose (paths or URLs); the charset encodes the names sent.
void AddFormFilePart(UploadMultipart& form, const char* name, const char16_t* const* files, int count,
                     const char* charset);

}  // namespace velka
