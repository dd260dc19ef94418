/*
 * Checks plain and keyed digests against published test values, and the handles that hold them.
 * The known answers go through one helper, which feeds each message whole and then in two pieces,
 * so buffering between calls is tested along with the result. The later tests cover state: what a
 * clone carries over, what a final call leaves running, and how an error raised in an algorithm
 * reaches the owner of its handle.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "security/objects/digest_algorithm.h"
#include "security/objects/digest_handle.h"
#include "security/objects/keyed_digest.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"
#include "crypto_test_support.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The digest of the message fed whole and cut at every byte into two calls.
void ExpectDigestAtEveryCut(DigestAlgorithm& digest, const Bytes& message, const std::string& expected) {
    // DigestBytes runs on whatever state the digest was left in, so its result also shows that it
    // starts afresh.
    SslVector32 out;
    digest.DigestBytes(message.data(), message.size(), out);
    EXPECT_EQ(Hex(out), expected);
    // Both ends are included, so one of the two pieces may be empty: "abc" is cut in four ways, at
    // 0, 1, 2 and 3. Messages longer than 64 bytes are also cut before, on and after the block
    // boundary of MD5 and SHA-1.
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        // A final call does not clear the digest, so without this the previous round's bytes would
        // be counted again. For a keyed digest the reset has to keep the key, which the caller
        // sets just once.
        digest.Reset();
        (void)digest.Update(message.data(), cut);
        (void)digest.Update(message.data() + cut, message.size() - cut);
        digest.FinalToVector(out);
        ASSERT_EQ(Hex(out), expected) << "cut at " << cut;
    }
    // Checked once at the end, so an error raised at one of the cuts shows here even when the
    // digests were right.
    EXPECT_FALSE(digest.IsRaised());
}

struct DigestCase {
    std::string message;
    std::string digest;
};

TEST(MessageDigest, Md5MeetsRfc1321) {
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    MessageDigest md5(EVP_md5());
    EXPECT_EQ(md5.GetKind(), DigestKind::kMd5);
    EXPECT_EQ(md5.GetSize(), 16u);
    for (const DigestCase& test : cases) ExpectDigestAtEveryCut(md5, BytesOf(test.message), test.digest);
}

TEST(MessageDigest, Sha1MeetsFips180_1) {
    MessageDigest sha1(EVP_sha1());
    EXPECT_EQ(sha1.GetKind(), DigestKind::kSha1);
    EXPECT_EQ(sha1.GetSize(), 20u);
    ExpectDigestAtEveryCut(sha1, BytesOf("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    ExpectDigestAtEveryCut(sha1, BytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
                           "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A million a's, fed in runs.
    sha1.Reset();
    // The run is given as a byte and a count, so the test needs no buffer of a million bytes.
    sha1.UpdateFill('a', 1000000);
    SslVector32 out;
    sha1.FinalToVector(out);
    EXPECT_EQ(Hex(out), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// An empty md5 or sha1 means the case has no value for that digest and is skipped. Some cases need
// this because their key is as long as the digest, 16 bytes for MD5 and 20 for SHA-1.
struct HmacCase {
    Bytes key;
    Bytes data;
    std::string md5;
    std::string sha1;
};

TEST(KeyedDigest, HmacMeetsRfc2202) {
    const HmacCase cases[] = {
        {Bytes(16, 0x0b), BytesOf("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d", ""},
        {Bytes(20, 0x0b), BytesOf("Hi There"), "", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {BytesOf("Jefe"), BytesOf("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Bytes(16, 0xaa), Bytes(50, 0xdd), "56be34521d144c88dbb8c733f0e8b3f6", ""},
        {Bytes(20, 0xaa), Bytes(50, 0xdd), "", "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
         "697eaf0aca3a3aea3a75164746ffaa79", "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {Bytes(16, 0x0c), BytesOf("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c", ""},
        {Bytes(20, 0x0c), BytesOf("Test With Truncation"), "", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {Bytes(80, 0xaa), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd", "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Bytes(80, 0xaa), BytesOf("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const HmacCase& test : cases) {
        for (const EVP_MD* method : {EVP_md5(), EVP_sha1()}) {
            const std::string& expected = method == EVP_md5() ? test.md5 : test.sha1;
            if (expected.empty()) continue;
            KeyedDigest hmac(method);
            // SetKey returns the position just after the key it read, so a caller can take several
            // keys in a row from one block of bytes.
            EXPECT_EQ(hmac.SetKey(test.key.data(), test.key.size()), test.key.data() + test.key.size());
            ExpectDigestAtEveryCut(hmac, test.data, expected);
        }
    }
    EXPECT_EQ(KeyedDigest(EVP_sha1()).GetKind(), DigestKind::kHmacSha1);
}

TEST(KeyedDigest, ClonesCarryTheKeyAndTheRunningDigest) {
    MessageDigest md5(EVP_md5());
    DigestHandle handle;
    // The plain MD5 serves as the model from which the handle makes a keyed digest.
    ASSERT_TRUE(handle.SetAlgorithmKeyed(&md5));
    DigestAlgorithm& hmac = handle.Algorithm();
    const Bytes key = BytesOf("Jefe");
    (void)hmac.SetKey(key.data(), key.size());
    hmac.Reset();
    hmac.UpdateString("what do ya want ");
    // The copy is taken in the middle of the message. It gives the right HMAC only if it has both
    // the key and the bytes fed so far.
    DigestHandle copy(handle);
    copy.Algorithm().UpdateString("for nothing?");
    SslVector32 out;
    copy.Algorithm().FinalToVector(out);
    EXPECT_EQ(Hex(out), "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_TRUE(copy.IsValid(nullptr));
    // A keyed digest has no DigestInfo form. The vector held 16 bytes from the copy's result, so a
    // length of 0 shows that it was emptied and not just left alone.
    hmac.FinalDigestInfo(out);
    EXPECT_EQ(out.Length(), 0u);
}

TEST(MessageDigest, FinalLeavesTheRunningDigest) {
    MessageDigest md5(EVP_md5());
    SslVector32 out;
    md5.UpdateString("a");
    md5.FinalToVector(out);
    EXPECT_EQ(Hex(out), "0cc175b9c0f1b6a831c399e269772661");
    // Continues after the final call: "a" followed by "bc" has to give the digest of "abc".
    md5.UpdateString("bc");
    md5.FinalToVector(out);
    EXPECT_EQ(Hex(out), "900150983cd24fb0d6963f7d28e17f72");

    // 48 pad bytes fed as a run or at once.
    SslVector32 run;
    // The digest still holds "abc" from above and has to be cleared before the run is fed.
    md5.Reset();
    md5.UpdateFill(0x36, 48);
    md5.FinalToVector(run);
    const Bytes pad(48, 0x36);
    md5.DigestBytes(pad.data(), pad.size(), out);
    EXPECT_TRUE(SslByteVector::Equals(run, out));
}

TEST(DigestHandle, TemplatesAreClonedOrRenewed) {
    MessageDigest sha1(EVP_sha1());
    sha1.UpdateString("ab");
    DigestHandle cloned;
    // SetAlgorithm takes over the running state, here "ab", so "c" is enough to complete "abc".
    ASSERT_TRUE(cloned.SetAlgorithm(&sha1));
    DigestHandle renewed;
    // SetAlgorithmNew takes the kind of digest but none of its state, so this one needs the whole
    // "abc".
    ASSERT_TRUE(renewed.SetAlgorithmNew(&sha1));
    cloned.Algorithm().UpdateString("c");
    renewed.Algorithm().UpdateString("abc");
    SslVector32 a;
    SslVector32 b;
    cloned.Algorithm().FinalToVector(a);
    renewed.Algorithm().FinalToVector(b);
    EXPECT_EQ(Hex(a), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(b), Hex(a));
    EXPECT_EQ(cloned.Algorithm().GetKind(), DigestKind::kSha1);

    SslVector32 info;
    cloned.Algorithm().FinalDigestInfo(info);
    // The DigestInfo is a fixed prefix of 15 bytes followed by the 20 bytes of the digest, 35 in
    // all. It matches the value taken before because the final call left the state as it was.
    EXPECT_EQ(Hex(info), "3021300906052b0e03021a05000414" + Hex(a));

    // A handle without an algorithm still answers Algorithm() with an object of size 0 that writes
    // an empty result, so a call through it needs no null check. IsValid tells the two apart, and
    // setting null counts as a success.
    DigestHandle empty;
    EXPECT_EQ(empty.Algorithm().GetSize(), 0u);
    empty.Algorithm().FinalToVector(a);
    EXPECT_EQ(a.Length(), 0u);
    EXPECT_FALSE(empty.IsValid(nullptr));
    EXPECT_TRUE(empty.SetAlgorithm(nullptr));
}

TEST(DigestHandle, ErrorsOfTheAlgorithmReachTheOwner) {
    SslErrorStatus owner;
    // A digest without a method can be built and put in a handle; the problem shows when IsValid
    // is asked, which fills the report with the error.
    MessageDigest none(nullptr);
    DigestHandle handle(&none);
    handle.SetParent(&owner);
    SslAlert report;
    EXPECT_FALSE(handle.IsValid(&report));
    EXPECT_EQ(report.AlertPair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
    // The error is raised on the algorithm inside the handle, yet it has to show in the owner set
    // by SetParent.
    handle.Algorithm().Raise(kSslClassInternal, kSslInternalError);
    EXPECT_TRUE(owner.IsRaised());
}

}  // namespace
