/*
 * Runs certificate chains read from DER files through verification and compares three separate
 * results: the answer of Verify, the pair left in the alert, and the flags of each status entry. A
 * chain is built from its files, an authority source may supply the root, and the status entries
 * are read after Verify has run. The remaining tests ask single certificates for serials, hashes,
 * host names and subject parts, replace a leaf, and check how times and unknown object identifiers
 * are turned into text.
 */
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <string>

#include "certificate_fixture.h"
#include "crypto_test_support.h"
#include "security/certificates/certificate_text.h"
#include "security/certificates/host_name_check.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_public_key.h"

namespace {

using namespace velka;
using namespace velka::testing;

// A UniText may hold a null pointer, from which a string must not be built; it compares as empty
// text instead.
std::u16string Text(const UniText& text) { return text.Text() ? text.Text() : u""; }

// The length is passed along because the content may hold zero bytes, as the raw IP address in the
// host name test does.
std::string Narrow(const SslByteVector& vector) {
    return std::string(reinterpret_cast<const char*>(vector.Data()), vector.Length());
}

class SslCertificateTest : public CertificateFixture {
protected:
    // Verifies for a server and answers the result, the alert's pair and the
    // status entries.
    struct Outcome {
        bool verified;
        SslErrorPair alert;
        std::vector<std::uint32_t> flags;
    };

    // Verify has to run first, as the entries describe its result. There can be more of them than
    // certificates given: a leaf and an intermediate yield three once the root is found.
    static Outcome VerifyServer(SslCertificate& chain) {
        SslAlert alert;
        const bool verified = chain.Verify(CertificatePurpose::kSslServer, &alert);
        std::uint32_t count = 0;
        auto entries = chain.GetStatusArray(count);
        Outcome outcome{verified, alert.AlertPair(), {}};
        for (std::uint32_t i = 0; i < count; ++i) outcome.flags.push_back(entries[i].flags);
        return outcome;
    }

    // Has no effect until a test hands its address to SetAuthoritySource.
    MemoryAuthorities authorities_;
};

// Only the wrong signature makes Verify answer false. An expired or not yet valid certificate
// still verifies but leaves a pair in the alert, and a missing or untrusted root shows in the
// flags alone. A caller looking at the boolean only would miss both.
TEST_F(SslCertificateTest, VerifiesEachCaseAsItsProblemsSay) {
    authorities_.Add(Der("root.der"));
    struct Case {
        std::vector<std::string> chain;
        bool trusted_root;
        bool verified;
        SslErrorPair alert;
        // One value for each status entry, leaf first. A single file with two values, such as
        // expired.der, has the root from the authorities as its second entry.
        std::vector<std::uint32_t> flags;
    };
    const SslErrorPair none{};
    const Case cases[] = {
        // Leaf and intermediate given, root found among the authorities.
        {{"leaf.der", "intermediate.der"}, true, true, none, {0, 0, 0}},
        // The whole chain given but the root not trusted: the root is the top.
        {{"leaf.der", "intermediate.der", "root.der"}, false, true, none, {0, 0, 0x10}},
        {{"unknown_issuer.der"}, true, true, none, {0x10}},
        {{"self_signed.der"}, true, true, none, {0x10}},
        {{"expired.der"}, true, true, {2, 45}, {4, 0}},
        {{"not_yet_valid.der"}, true, true, {1, 317}, {0xC, 0}},
        {{"wrong_signature.der"}, true, false, {2, 554}, {0x400, 0}},
        // The root given but not trusted: its record shows the missing issuer.
        {{"wrong_signature.der", "root.der"}, false, false, {2, 554}, {0x400, 0x10}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.chain.front());
        // Set for each case, with null as well, so that the authorities of the case before do not
        // carry over.
        SetAuthoritySource(test.trusted_root ? &authorities_ : nullptr);
        auto chain = Chain(test.chain);
        // Counted before Verify, so only the certificates given are in it and not a root found
        // later.
        ASSERT_EQ(chain->GetCount(), test.chain.size());
        const Outcome outcome = VerifyServer(*chain);
        EXPECT_EQ(outcome.verified, test.verified);
        EXPECT_EQ(outcome.alert, test.alert);
        EXPECT_EQ(outcome.flags, test.flags);
    }
}

TEST_F(SslCertificateTest, MissingIssuerLeavesTheLeafOnTop) {
    auto chain = Chain({"unknown_issuer.der"});
    SslAlert alert;
    EXPECT_TRUE(chain->Verify(CertificatePurpose::kSslServer, &alert));
    SslVector16 top_issuer;
    SslVector16 leaf_issuer;
    // With no issuer in the chain the leaf is itself the top, so the top issuer is the issuer
    // named in the leaf.
    chain->GetTopIssuerName(top_issuer);
    chain->GetIssuerName(0, leaf_issuer);
    EXPECT_GT(top_issuer.Length(), 0u);
    EXPECT_TRUE(SslByteVector::Equals(top_issuer, leaf_issuer));
    SslVector24 leaf;
    const Bytes der = Der("unknown_issuer.der");
    leaf.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
    // The certificate handed in is the leaf again. It counts as issued by the top because of the
    // issuer it names, although no certificate of that issuer is present.
    EXPECT_TRUE(chain->IsIssuedByTop(leaf, &alert));
    std::uint32_t count = 0;
    auto entries = chain->GetStatusArray(count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(Text(entries[0].subject_name), u"orphan.example.com");
    EXPECT_EQ(Text(entries[0].issuer_name), u"Nobody Known");
    EXPECT_FALSE(Text(entries[0].valid_until).empty());
}

TEST_F(SslCertificateTest, AChainIsCompleteOrEmpty) {
    SslVector24List list;
    list.SetCount(2);
    const Bytes good = Der("leaf.der");
    list.At(0)->Assign(good.data(), static_cast<std::uint32_t>(good.size()));
    // Cut to 20 bytes, the second certificate cannot be parsed. The good first one is not kept
    // either, so callers never work with part of a chain.
    list.At(1)->Assign(good.data(), 20);
    SslCertificate chain;
    chain.SetCertificateList(list);
    EXPECT_EQ(chain.GetCount(), 0u);
    EXPECT_TRUE(chain.IsRaised());
    SslAlert alert;
    // Clears the error of the failed list, so that the pair checked next comes from verifying an
    // empty chain.
    chain.ClearError();
    EXPECT_FALSE(chain.Verify(CertificatePurpose::kSslServer, &alert));
    EXPECT_EQ(alert.AlertPair(), (SslErrorPair{511, 41}));
}

TEST_F(SslCertificateTest, AnswersQuestionsAboutOneCertificate) {
    auto chain = Chain({"leaf.der", "intermediate.der"});
    ASSERT_EQ(chain->GetCount(), 2u);
    EXPECT_EQ(chain->Md5Fingerprints().Count(), 2u);
    EXPECT_EQ(const_cast<SslVector16List&>(chain->Sha1Fingerprints()).At(0)->Length(), 20u);
    EXPECT_EQ(chain->GetKeyBits(0), 1024u);
    EXPECT_EQ(chain->GetClientCertificateType(0), 1);
    // An index past the two certificates is answered with the "none" value instead of a type.
    EXPECT_EQ(chain->GetClientCertificateType(5), kClientCertificateNone);
    EXPECT_FALSE(chain->IsSelfIssued(0));
    EXPECT_EQ(chain->GetValidityState(0), CertificateValidity::kValid);
    SslVector16 serial;
    chain->GetSerialNumber(0, serial);
    // The serial comes as a whole DER INTEGER: tag 02, length 04, then the four bytes 01020304.
    EXPECT_EQ(Hex(serial.Data(), serial.Length()), "020401020304");
    SslVector16 hash;
    chain->GetPublicKeyHash(0, hash);
    EXPECT_EQ(hash.Length(), 20u);
    // Leaf: extended key usage for servers only.
    EXPECT_FALSE(chain->AllowsUse(1));
    HostNameCheck check;
    chain->GetHostNames(0, check);
    EXPECT_EQ(check.dns_names.Count(), 2u);
    EXPECT_EQ(check.address_names.Count(), 1u);
    EXPECT_EQ(check.common_names.Count(), 1u);
    EXPECT_EQ(Narrow(check.display_text),
              std::string("www.example.com;*.example.org;\x7f\0\0\x01;leaf.example.com", 51));
    // The caller owns the clone. Comparing the second fingerprint shows that the values derived
    // from each certificate come along.
    std::unique_ptr<SslCertificate> copy(chain->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCount(), 2u);
    EXPECT_TRUE(SslByteVector::Equals(*const_cast<SslVector16List&>(copy->Md5Fingerprints()).At(1),
                                      *const_cast<SslVector16List&>(chain->Md5Fingerprints()).At(1)));
    EXPECT_TRUE(Chain({"self_signed.der"})->IsSelfIssued(0));
    EXPECT_TRUE(Chain({"known_entries.der"})->AllowsUse(1));
    EXPECT_TRUE(Chain({"v1.der"})->AllowsUse(1));
}

TEST_F(SslCertificateTest, ReplacingTheLeafVerifiesTheNewOne) {
    SetAuthoritySource(&authorities_);
    authorities_.Add(Der("root.der"));
    auto chain = Chain({"expired.der"});
    SslVector24 replacement;
    const Bytes der = Der("long_serial.der");
    replacement.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
    // The chain began with an expired certificate, which would leave the pair {2, 45}. Serial and
    // verification must both come from the new leaf, with nothing kept from the old one.
    chain->ReplaceCertificate(0, replacement);
    SslVector16 serial;
    chain->GetSerialNumber(0, serial);
    // Tag and length take two bytes, which leaves 16 for the number.
    EXPECT_EQ(serial.Length(), 18u);
    const Outcome outcome = VerifyServer(*chain);
    EXPECT_TRUE(outcome.verified);
    EXPECT_EQ(outcome.alert, SslErrorPair{});
}

TEST_F(SslCertificateTest, NamesReadPartByPart) {
    auto chain = Chain({"known_entries.der", "control_bytes.der"});
    UniStringArray parts;
    chain->GetSubjectText(0, parts);
    // Each kind of part has a fixed index, so a caller finds the town at 3 in both certificates.
    // State and country share index 4, and the later parts carry their label in the text.
    ASSERT_EQ(parts.Count(), 25);
    EXPECT_EQ(Text(parts.Get(0)), u"Alpha");
    EXPECT_EQ(Text(parts.Get(1)), u"Org");
    EXPECT_EQ(Text(parts.Get(2)), u"Unit");
    EXPECT_EQ(Text(parts.Get(3)), u"Town");
    EXPECT_EQ(Text(parts.Get(4)), u"State, CC");
    EXPECT_EQ(Text(parts.Get(5)), u"serialNumber: S-1");
    EXPECT_EQ(Text(parts.Get(14)), u"emailAddress: jane@example.com");
    EXPECT_EQ(Text(parts.Get(18)), u"initials: J");
    chain->GetSubjectText(1, parts);
    // The control byte 7 is written out as the four visible characters \x07, so it never reaches
    // the display raw.
    EXPECT_EQ(Text(parts.Get(0)), u"Bell\\x07Name");
    EXPECT_EQ(Text(parts.Get(1)), u"Gr\u00fcn");
    EXPECT_EQ(Text(parts.Get(3)), u"Z\u00fcrich");
}

TEST_F(SslCertificateTest, TimesPrintInTheirFixedForm) {
    struct Case {
        const char* time;
        int type;
        const char* text;
    };
    // A UTCTime has a two-digit year, so 49 means 2049 and 99 means 1999. Missing seconds print as
    // 00, and without the Z there is no GMT. Month 13 and a string that is too short are refused.
    const Case cases[] = {
        {"050706123000Z", V_ASN1_UTCTIME, "Jul  6 12:30:00 2005 GMT"},
        {"9912312359", V_ASN1_UTCTIME, "Dec 31 23:59:00 1999"},
        {"491231235959Z", V_ASN1_UTCTIME, "Dec 31 23:59:59 2049 GMT"},
        {"20991231235959Z", V_ASN1_GENERALIZEDTIME, "Dec 31 23:59:59 2099 GMT"},
        {"051306123000Z", V_ASN1_UTCTIME, "Bad time value"},
        {"0507", V_ASN1_UTCTIME, "Bad time value"},
    };
    for (const Case& test : cases) {
        ASN1_STRING* time = ASN1_STRING_type_new(test.type);
        ASSERT_EQ(ASN1_STRING_set(time, test.time, -1), 1);
        char buffer[100];
        // The buffer is filled on failure too, so the text can be shown without looking at the
        // result.
        EXPECT_EQ(UtcTimeToText(time, buffer, sizeof buffer), std::string(test.text) != "Bad time value");
        EXPECT_STREQ(buffer, test.text);
        ASN1_STRING_free(time);
    }
}

TEST_F(SslCertificateTest, UnknownObjectsShowTheirArcs) {
    // The 1 makes OpenSSL accept the dotted form only and not look the text up as a name.
    ASN1_OBJECT* object = OBJ_txt2obj("1.3.6.1.4.1.99999.7", 1);
    ASSERT_NE(object, nullptr);
    UniString prefix;
    ASSERT_EQ(prefix.SetLatin1("Unknown field "), 0);
    UniString label;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int identifier = -1;
    ASSERT_EQ(NameEntryLabel(object, prefix, label, &identifier), 0);
    EXPECT_EQ(identifier, 0);
    // The arcs follow the prefix with spaces in place of dots.
    EXPECT_EQ(Text(label), u"Unknown field 1 3 6 1 4 1 99999 7");
    ASN1_OBJECT_free(object);
}

}  // namespace
