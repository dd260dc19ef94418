// The global-history listing of the browser's own scheme: the visits, most
// recent first, under a heading row for each day.
#include <clocale>
#include <ctime>
#include <string>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "core/utilities/locale_settings.h"
#include "platform/clib/time_functions.h"
#include "url/pages/global_history_port.h"
#include "url/pages/entity_escaping.h"
#include "url/pages/internal_page_head.h"
#include "url/pages/language_text.h"
#include "url/pages/text_to_html.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr int kStringHistoryTitle = 21385;

GlobalHistoryPort* GlobalRegisteredHistory = nullptr;

// The calendar time formatted in the user's locale.
std::u16string FormatTime(const char* format, const std::tm& when) {
    LocaleCategoryGuard guard;
    (void)guard.Set(LC_TIME, "");
    char text[128];
    // A result that does not fit the array with its terminator makes strftime answer 0 and leaves
    // the array's content unspecified, so the length is what counts from here on.
    std::size_t length = std::strftime(text, sizeof text, format, &when);
    UniString wide;
    if (wide.SetUtf8(text, static_cast<int>(length)) < 0 || !wide.Text()) return {};
    return wide.Text();
}

// The time of day with its spaces and other characters that could be read
// as markup written as character references.
std::u16string TimeOfDay(const std::tm& when) {
    std::u16string time = FormatTime("%X", when);
    // The first call only measures, so its size of 0 is not looked at: "10:05 PM" needs 12 units,
    // as its space becomes "&#32;".
    int length = EscapeCharsAsEntities(nullptr, time.c_str(), 0, false);
    std::u16string escaped(static_cast<std::size_t>(length > 0 ? length : 0), u'\0');
    // The size counts the terminator, which lands on the string's own terminating zero.
    if (length > 0) (void)EscapeCharsAsEntities(escaped.data(), time.c_str(), length + 1, false);
    return escaped;
}

}  // namespace

void SetGlobalHistoryPort(GlobalHistoryPort* history) {
    // Only the pointer is kept: the history must be taken out with null before it is destroyed.
    GlobalRegisteredHistory = history;
}

GlobalHistoryPort* GetGlobalHistoryPort() {
    return GlobalRegisteredHistory;
}

int UrlManager::WriteHistoryPage(const UrlHandle& page) {
    return WriteInternalPage(page, [&] {
        std::u16string text = InternalPageHead(page, StyleFilePrefText(kPrefHistoryStyleFile)) + u"<title>" +
                              EscapedForHtml(LanguageText(kStringHistoryTitle)) +
                              u"</title>\r\n</head>\r\n<body>\r\n<table>\r\n\r\n";
        int lines = GlobalPreferenceStore ? GlobalPreferenceStore->GetMaxGlobalHistoryLines() : 0;
        GlobalHistoryPort::Item item;
        // No day of the month is -1, so the first item listed gets a heading, without the blank
        // row that goes before later ones.
        int heading_day = -1;
        for (int position = 0; lines > 0 && GlobalRegisteredHistory &&
                               GlobalRegisteredHistory->GetItem(position, item) && item.title;
             ++position) {
            auto seconds = static_cast<clib::TimeSeconds>(item.visit_time);
            const std::tm* local = clib::localtime(&seconds);
            // An item whose time cannot be converted is left out, and the listing goes on.
            if (!local) continue;
            // Copied, because localtime may hand out storage that a later time call overwrites.
            std::tm when = *local;
            if (when.tm_mday != heading_day) {
                if (heading_day >= 0) text += u"<tr>\r\n<td>&nbsp;</td><td>&nbsp;</td>\r\n</tr>\r\n\r\n";
                std::u16string date = FormatTime("%A %x", when);
                // Some locales write weekday names in lower case: "lundi" becomes "Lundi". Only a
                // to z are changed, and an empty date is left alone.
                if (!date.empty() && date[0] >= u'a' && date[0] <= u'z')
                    date[0] = static_cast<char16_t>(date[0] - 32);
                text += u"<tr>\r\n<td class=\"date\" colspan=2>" + EscapedForHtml(date) + u"</td>\r\n</tr>\r\n";
                heading_day = when.tm_mday;
            }
            // TimeOfDay already answers character references, so escaping it again would turn
            // their "&" into "&amp;". A null address gives an empty link.
            text += u"<tr>\r\n<td class=\"time\">" + TimeOfDay(when) +
                    u"</td>\r\n<td class=\"address\"><a href=\"" + EscapedForHtml(item.url ? item.url : u"") +
                    u"\">" + EscapedForHtml(item.title) + u"</a></td>\r\n</tr>\r\n";
        }
        text += u"\r\n</table>\r\n</body>\r\n</html>\r\n";
        return text;
    });
}

}  // namespace velka
