#pragma once

#include <cstdint>

namespace velka {

class SecurityStore;

// The number of rows of the built-in authority table.
inline constexpr int kBuiltInAuthorityRows = 55;

// One row: the authority's DER certificate (null where none is shipped),
// its two user flags, whether it replaces a stored authority of the same
// subject (and then whether the stored user flags are reset), its stored
// name (null: composed from the certificate) and the application version
// that added it.
struct BuiltInAuthority {
    const unsigned char* der;
    unsigned der_size;
    bool user_flag_1;
    bool user_flag_2;
    bool replace;
    bool reset_flags;
    const char* name;
    std::uint32_t version;
};

[[nodiscard]] const BuiltInAuthority& GetBuiltInAuthority(int row);

// Adds the rows newer than the version (0 and 0x05000000: every row) to the
// store's authorities: a new authority when its certificate verifies on its
// own, the built-in flag on a stored one with the same certificate, or a
// replacement of a stored one of the same subject where the row says so.
// Rows without a certificate are skipped. False when an entry could not be
// made, which stops the installation.
bool InstallBuiltInAuthorities(SecurityStore& store, std::uint32_t version);

}  // namespace velka
