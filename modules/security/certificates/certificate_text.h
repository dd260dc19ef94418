#pragma once

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include "core/text/uni_string.h"
#include "core/text/uni_string_array.h"

namespace velka {

// The parts of a name that NameToTextList fills first; further entries go to
// the parts from kNamePartOthers on, one each.
enum CertificateNamePart : int {
    kNamePartCommonName = 0,
    kNamePartOrganization = 1,
    kNamePartUnit = 2,
    kNamePartLocality = 3,
    kNamePartRegion = 4,
    kNamePartOthers = 5,
};

// Appends the bytes, printable ASCII as it stands and every other byte as
// \xHH, so that control bytes in a certificate never reach a display raw.
// Answers 0 or a negative status.
[[nodiscard]] int AppendEscapedText(const unsigned char* bytes, int length, UniString& text);

// The object's name: its long name, else its short name, else its numeric
// arcs separated by blanks; at most 99 characters.
[[nodiscard]] int ObjectToText(const ASN1_OBJECT* object, UniString& text);

// The label of a name entry or extension: for an object libcrypto does not
// know, the default text first; then ObjectToText. identifier receives the
// library's identifier (0: unknown). Answers 0 or a negative status.
[[nodiscard]] int NameEntryLabel(const ASN1_OBJECT* object, const UniString& default_text, UniString& label,
                                 int* identifier);

// The entries of the name as texts by part (see CertificateNamePart): the
// array gets 5 + the number of entries texts. Throws a status on failure.
void NameToTextList(const X509_NAME* name, UniStringArray& parts);

// The non-empty texts of the list joined by CR LF, appended. Answers 0 or a
// negative status.
[[nodiscard]] int JoinTextList(const UniStringArray& parts, UniString& text);

// Prints a UTCTime as "Jul  6 12:30:00 2005 GMT" into the buffer (at least
// 100 bytes); false with "Bad time value" when the time does not read.
bool UtcTimeToText(const ASN1_TIME* time, char* buffer, int size);

// The time as text; left empty when it does not read. Answers 0 or a
// negative status.
[[nodiscard]] int TimeToText(const ASN1_TIME* time, UniString& text);

// The first non-empty of the common name, organization and unit of a name
// list (the unit, empty, when all three are empty): the short name a
// certificate is shown by.
[[nodiscard]] const UniString& DisplayNameOf(UniStringArray& parts);

}  // namespace velka
