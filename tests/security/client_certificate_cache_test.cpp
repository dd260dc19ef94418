// The client certificate a port keeps after the user chose it: it lives
// five minutes after its last use, and a change of the security password
// drops it together with every session that could be resumed.

#include <gtest/gtest.h>

#include <memory>

#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "transfer_fixture.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The time in seconds that CacheClock reports. Tests move it by assignment instead of waiting, and
// its value carries over from one test to the next.
std::uint32_t GlobalCacheNow = 0;
std::uint32_t CacheClock() { return GlobalCacheNow; }

// A time of day in seconds since midnight: At(10, 4, 0) is (10 * 60 + 4) * 60 = 36240.
constexpr std::uint32_t At(int hours, int minutes, int seconds) {
    return static_cast<std::uint32_t>((hours * 60 + minutes) * 60 + seconds);
}

class ClientCertificateCacheTest : public TransferStoreTest {
protected:
    void SetUp() override {
        TransferStoreTest::SetUp();
        ImportUserBundle();
        ASSERT_EQ(HostRecord::Create("example.com", host_), 0);
        port_ = SslPortInfo::FindOrCreate(host_, 443);
        ASSERT_NE(port_, nullptr);
        SetSecurityClock(CacheClock);
    }
    void TearDown() override {
        // The default clock returns before anything is torn down, so no later test runs on
        // CacheClock. port_ was found through host_ and is not deleted here.
        SetSecurityClock(nullptr);
        ForgetSslSessions();
        delete host_;
        TransferStoreTest::TearDown();
    }

    // The personal certificate the user chose.
    static CertificateListEntry* Chosen() { return GlobalSecurityStore()->GetEntry(true, 0); }

    HostRecord* host_ = nullptr;
    SslPortInfo* port_ = nullptr;
};

TEST_F(ClientCertificateCacheTest, AKeptCertificateLivesFiveMinutesAfterItsLastUse) {
    ASSERT_NE(Chosen(), nullptr);
    GlobalCacheNow = At(10, 0, 0);
    port_->SetClientCertificate(Chosen());
    ASSERT_TRUE(port_->HasClientCertificate());
    // Copying counts as a use: the end of the five minutes moves from 10:05:00 to 10:09:00.
    GlobalCacheNow = At(10, 4, 0);
    std::unique_ptr<ClientCertificateCandidate> used(port_->CopyClientCertificate());
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->entry, Chosen());
    // This is 8:30 after the certificate was set but only 4:30 after the copy, so it survives only
    // if the copy renewed the time.
    GlobalCacheNow = At(10, 8, 30);
    ExpireCachedClientCertificates();
    EXPECT_TRUE(port_->HasClientCertificate());
    // Five minutes and one second after the copy, the same call has to drop it.
    GlobalCacheNow = At(10, 9, 1);
    ExpireCachedClientCertificates();
    EXPECT_FALSE(port_->HasClientCertificate());
    EXPECT_EQ(port_->CopyClientCertificate(), nullptr);
}

// The entry is deleted while the port still keeps a choice made from it. The copy has to come back
// null instead of offering a certificate the store no longer holds.
TEST_F(ClientCertificateCacheTest, ACertificateGoneFromTheStoreIsNotUsed) {
    port_->SetClientCertificate(Chosen());
    ASSERT_TRUE(GlobalSecurityStore()->DeleteEntry(true, 0));
    EXPECT_EQ(port_->CopyClientCertificate(), nullptr);
}

TEST_F(ClientCertificateCacheTest, APasswordChangeDropsKeptCertificatesAndSessions) {
    port_->SetClientCertificate(Chosen());
    auto* session = new SslSession();
    port_->FileSession(session);
    // Shows that the session can be resumed beforehand, so the null at the end is the work of the
    // password change.
    ASSERT_EQ(port_->ResumableSession(), session);
    SslSecretVector32 old_password;
    old_password.Assign("secret1");
    SslSecretVector32 new_password;
    new_password.Assign("another2");
    ASSERT_TRUE(GlobalSecurityStore()->ChangePassword(old_password, new_password));
    EXPECT_FALSE(port_->HasClientCertificate());
    EXPECT_EQ(port_->ResumableSession(), nullptr);
}

}  // namespace
