/*
 * Provides the fixture for the cookie tests: a URL manager with its own data folder and a clock
 * that reads a global variable. Received headers go in through the store's header handler, request
 * headers come out as strings, and the whole tree of domains and paths can be printed as text for
 * comparison. The clock has to be installed and the folder created before the manager starts, and
 * both must outlast it, because deleting the manager saves the cookies.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../core/file_test_support.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_domain.h"
#include "url/cookies/cookie_path.h"
#include "url/cookies/cookie_store.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "../url_test_support.h"

namespace velka::testing {

// The time the cookie tests start at: 2001-09-09 01:46:40.
inline constexpr std::uint32_t kCookieTestStart = 1000000000;
// Shared by all the tests in the program, so SetUp puts it back to the start time before each one.
inline std::uint32_t GlobalCookieTestNow = kCookieTestStart;
inline std::uint32_t CookieTestClock() {
    return GlobalCookieTestNow;
}

// A URL manager whose cookie file lives in the folder "data" of a device
// root of the test's own, on a clock the test moves.
class CookieTest : public DeviceRootTest {
protected:
    void SetUp() override {
        DeviceRootTest::SetUp();
        GlobalCookieTestNow = kCookieTestStart;
        SetCookieClock(&CookieTestClock);
        std::filesystem::create_directories(Host("data"));
        Start();
    }
    void TearDown() override {
        // Deleted first, while the test clock and the device root still exist, since the shut-down
        // writes the cookie file.
        delete manager_;
        manager_ = nullptr;
        SetCookieClock(nullptr);
        DeviceRootTest::TearDown();
    }
    void Start() {
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        manager_->Cookies().SetFolder(u"\\data\\");
    }
    // Shuts the manager down (which saves the cookies) and starts anew.
    void Restart() {
        // The clock is left as it is, so cookies expire across a restart only if the test has
        // moved the time.
        delete manager_;
        Start();
    }
    // Looked up in the current manager on each call. A reference kept from before Restart would
    // point into the deleted manager.
    CookieStore& Store() { return manager_->Cookies(); }

    UrlHandle Get(const std::string& text) {
        UrlHandle handle;
        manager_->GetUrl(Wide(text).c_str(), handle);
        return handle;
    }
    // The response of the URL carries the headers (name, value, name, ...).
    int Receive(const std::string& url, const std::vector<std::string>& lines, bool cross_site = false) {
        std::vector<ReceivedCookieHeader> headers;
        // Testing i + 1 handles an empty list without wrapping around and drops a last name that
        // has no value.
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) headers.push_back({lines[i], lines[i + 1]});
        return Store().HandleSetCookieHeaders(Get(url).Record(), headers, cross_site);
    }
    int SetCookie(const std::string& url, const std::string& line) { return Receive(url, {"Set-Cookie", line}); }
    // The Cookie header of a request, "(none)" without one.
    std::string Header(const std::string& url, bool cross_site = false) {
        int lowest = 0x7FFFFFFF;
        int highest = 0;
        bool password_mark = false;
        const char* header =
            Store().GetCookiesForUrl(Get(url).Record(), lowest, highest, false, false, password_mark, cross_site);
        return header ? header : "(none)";
    }

    // Every stored cookie, one line each: domain, path, name=value and
    // its marks.
    std::string Dump() {
        std::string out;
        DumpDomain(Store().Root(), "", out);
        return out;
    }
    std::string CookieFile() const { return ReadHostFile(Host("data/cookies4.dat")); }

    UrlManager* manager_ = nullptr;

private:
    static void DumpDomain(CookieDomain& domain, const std::string& parent, std::string& out) {
        // The root has an empty name and a first-level domain stands alone; deeper ones are put in
        // front of their parent, so "example" below "com" gives "example.com".
        std::string name = !domain.ParentDomain() ? "" : parent.empty() ? domain.Name() : domain.Name() + "." + parent;
        DumpPath(domain.Paths(), name, "", out);
        for (CookieDomain* child = domain.FirstChildDomain(); child; child = child->NextSiblingDomain())
            DumpDomain(*child, name, out);
    }
    static void DumpPath(CookiePath& node, const std::string& domain, const std::string& path, std::string& out) {
        for (ListLink* link = node.Cookies().First(); link; link = link->Next()) {
            // The cast relies on the list holding nothing but Cookie objects.
            const Cookie& cookie = *static_cast<const Cookie*>(link);
            const CookieFields& fields = cookie.Fields();
            // The path arrives without slashes at its ends: "a" prints as "/a/" with the directory
            // mark and as "/a" without it, and the root as "/".
            out += domain + " /" + path + (cookie.Has(Cookie::kDirectoryPath) ? "/" : "") + " " + fields.name + "=" +
                   fields.value;
            if (fields.version) out += " v" + std::to_string(fields.version);
            // Widened before subtracting, so an expiry ten seconds before the start prints as
            // "+-10" instead of wrapping to a huge number. The offset counts from the fixed start,
            // not from the moved clock, and a zero expiry prints nothing.
            if (fields.expiry) out += " +" + std::to_string(static_cast<std::int64_t>(fields.expiry) - kCookieTestStart);
            if (cookie.Has(Cookie::kSecure)) out += " secure";
            if (cookie.Has(Cookie::kHostOnly)) out += " host-only";
            if (cookie.Has(Cookie::kDiscard)) out += " discard";
            if (cookie.Has(Cookie::kCrossSite)) out += " cross-site";
            if (!cookie.ReceivedDomain().empty()) out += " domain=" + cookie.ReceivedDomain();
            if (!cookie.ReceivedPath().empty()) out += " path=" + cookie.ReceivedPath();
            if (cookie.Has(Cookie::kPortGiven)) out += " port=" + fields.port_text;
            out += "\n";
        }
        // Cookies of a node come before those of its child paths, and child paths before child
        // domains, so the line order of a dump is fixed by the tree.
        for (CookiePath* child = node.FirstChildPath(); child; child = child->NextSiblingPath())
            DumpPath(*child, domain, path.empty() ? child->Name() : path + "/" + child->Name(), out);
    }
};

}  // namespace velka::testing
