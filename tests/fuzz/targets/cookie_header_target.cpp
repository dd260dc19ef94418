// Cookies as servers and disks bring them: header lines of a response
// ("Name: value" each, Set-Cookie when there is no name) received for one
// of a few URLs, or the bytes of a cookie file of the current or the older
// format read at start-up; then the Cookie headers of requests to those
// URLs, and the file written back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_store.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

using namespace velka;

namespace {

constexpr const char16_t* kUrls[] = {
    u"http://www.example.com/a/b", u"https://shop.example.co.uk:8443/x/y?z", u"http://intranet/",
    u"http://10.0.0.1/p/", u"file://host/dir/file",
};
constexpr unsigned kUrlCount = sizeof kUrls / sizeof kUrls[0];

std::uint32_t FixedClock() {
    return 1000000000;
}

std::vector<ReceivedCookieHeader> HeaderLines(std::string_view text) {
    std::vector<ReceivedCookieHeader> headers;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) headers.push_back({"Set-Cookie", line});
        else headers.push_back({line.substr(0, colon), line.substr(colon + 1)});
    }
    return headers;
}

void AskForCookies(UrlManager& manager) {
    for (const char16_t* text : kUrls) {
        UrlHandle url;
        manager.GetUrl(text, url);
        int lowest = 0x7FFFFFFF;
        int highest = 0;
        bool password_mark = false;
        try {
            (void)manager.Cookies().GetCookiesForUrl(url.Record(), lowest, highest, true, false, password_mark, false);
        } catch (int) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    SetCookieClock(&FixedClock);
    fuzz::FuzzInput input(data, size);
    const unsigned mode = input.TakeChoice(3);
    const unsigned url_choice = input.TakeChoice(kUrlCount - 1);
    const std::vector<std::uint8_t> bytes = input.TakeRest();

    UrlManager* manager = nullptr;
    if (UrlManager::Create(manager) != 0) std::abort();
    CookieStore& store = manager->Cookies();
    if (mode >= 2) {
        // A cookie file: the current format, or the older one.
        fuzz::WriteDeviceFile("cookies4.dat", mode == 2 ? bytes : std::vector<std::uint8_t>());
        fuzz::WriteDeviceFile("cookies.dat", mode == 3 ? bytes : std::vector<std::uint8_t>());
        store.SetFolder(u"\\");
        try {
            store.EnsureCookiesLoaded();
            AskForCookies(*manager);
            store.WriteCookieFile();
        } catch (int) {
        }
    } else {
        // Response headers; the folder does not exist, so nothing is read
        // or written.
        store.SetFolder(u"\\missing\\");
        const std::string text(bytes.begin(), bytes.end());
        {
            UrlHandle url;
            manager->GetUrl(kUrls[url_choice], url);
            if (mode == 0) (void)store.HandleSetCookieHeaders(url.Record(), HeaderLines(text), false);
            else (void)store.SetCookieFromText(url.Record(), text.c_str(), true);
        }
        AskForCookies(*manager);
    }
    delete manager;
    return 0;
}
