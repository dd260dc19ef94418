#pragma once

namespace velka {

// DER certificates of built-in authorities (see built_in_authorities.cpp).
extern const unsigned char kEntrust2048Der[];
extern const unsigned kEntrust2048DerSize;
extern const unsigned char kGlobalSignRootDer[];
extern const unsigned kGlobalSignRootDerSize;
extern const unsigned char kSecurityCommunicationRootDer[];
extern const unsigned kSecurityCommunicationRootDerSize;

}  // namespace velka
