#include <gtest/gtest.h>

#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

class SslPortInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(HostRecord::Create("example.com", host_), 0);
        ASSERT_EQ(HostRecord::Create("example.org", other_), 0);
    }
    void TearDown() override {
        delete host_;
        delete other_;
    }

    HostRecord* host_ = nullptr;
    HostRecord* other_ = nullptr;
};

TEST_F(SslPortInfoTest, PortsAreKeptPerHostAndPort) {
    SslPortInfo* info = SslPortInfo::FindOrCreate(host_, 443);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(SslPortInfo::FindOrCreate(host_, 443), info);
    EXPECT_NE(SslPortInfo::FindOrCreate(host_, 8443), info);
    EXPECT_NE(SslPortInfo::FindOrCreate(other_, 443), info);
    SetSslPortFlag(host_, 443, true);
    EXPECT_TRUE(info->flagged && info->flag_value && info->compatibility);
}

TEST_F(SslPortInfoTest, ANewSessionSupersedesTheOldOneWhichGoesWithItsLastReference) {
    SslPortInfo* info = SslPortInfo::FindOrCreate(host_, 443);
    auto* first = new SslSession();
    SslSession* state_reference = nullptr;
    TakeSessionReference(state_reference, first);
    info->FileSession(first);
    EXPECT_EQ(info->ResumableSession(), first);

    auto* second = new SslSession();
    info->FileSession(second);
    EXPECT_FALSE(first->resumable);
    EXPECT_EQ(info->ResumableSession(), second);
    // Still referenced: kept until the reference goes.
    EXPECT_EQ(first->references, 1);
    DropSessionReference(state_reference);
    EXPECT_EQ(state_reference, nullptr);

    info->InvalidateSessions();
    EXPECT_EQ(info->ResumableSession(), nullptr);
}

TEST_F(SslPortInfoTest, AcceptedCertificatesHoldForEveryPortOfTheirHostOnly) {
    SslVector24 der;
    const unsigned char bytes[] = {0x30, 0x03, 0x02, 0x01, 0x07};
    der.Assign(bytes, sizeof bytes);
    SslVector24 other;
    other.Assign(bytes, sizeof bytes - 1);
    EXPECT_FALSE(IsAcceptedServerCertificate(host_, der));
    AddAcceptedServerCertificate(host_, der);
    EXPECT_TRUE(IsAcceptedServerCertificate(host_, der));
    EXPECT_FALSE(IsAcceptedServerCertificate(host_, other));
    EXPECT_FALSE(IsAcceptedServerCertificate(other_, der));
}

}  // namespace
