/*
 * Draws the thin loading bar of a browser window and makes up its line of text. Create makes the
 * child window and stores the bar's address in it, so that the window procedure can find the bar
 * when a paint message comes. SetProgress just keeps numbers and a status text, shortened by a
 * table that all bars share; the caller must invalidate the window to show them. Place and Lower
 * move the bar above or behind its sibling windows, which is how it appears and disappears without
 * being hidden.
 */
#include "platform/application/progress_bar.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/language/language_table.h"
#include "core/text/ascii.h"
#include "platform/dialogs/language_text.h"
#include "platform/host/control_painting.h"
#include "platform/host/device_context.h"
#include "platform/host/utf16.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace velka {

namespace {

constexpr int kFormatText = 70783;
constexpr std::size_t kStatusLimit = 255;
constexpr std::size_t kTextLimit = 255;
// Blue sits in the high byte of these colours, red in the low one: 0x960000 is the dark blue of
// the finished part.
constexpr std::uint32_t kDoneBackground = 0x960000;
constexpr std::uint32_t kDoneText = 0xE6E6E6;
constexpr std::uint32_t kRestBackground = 0xC8C8C8;
constexpr std::uint32_t kRestText = 0x1E1E1E;

// The core's long status texts and the short texts the bar shows instead.
struct StatusPair {
    int long_text;
    int short_text;
};
constexpr StatusPair kStatusPairs[] = {{21063, 70784}, {21059, 70785}, {21062, 70786}, {21074, 70787},
                                       {21060, 70788}, {21760, 70789}, {21061, 70790}};

struct StatusTexts {
    bool loaded = false;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
};

// Loaded from the language table the first time a bar is made; each long
// text cut at its first "%", so that only its fixed beginning counts.
StatusTexts& ProgressStatusTexts() {
    static StatusTexts texts;
    return texts;
}

void LoadStatusTexts() {
    StatusTexts& texts = ProgressStatusTexts();
    // The flag is set only once a language table exists, so a bar made before that leaves the
    // loading to a later one. Once loaded, the texts are not read again.
    if (texts.loaded || !GlobalLanguageTable) return;
    texts.loaded = true;
    for (const StatusPair& pair : kStatusPairs) {
        std::u16string long_text = LanguageString(pair.long_text);
        // A text such as "Loading %s" is kept as "Loading ". Without a "%" the search finds
        // nothing and the whole text is kept.
        texts.pairs.emplace_back(long_text.substr(0, long_text.find(u'%')), LanguageString(pair.short_text));
    }
}

bool BeginsIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
    // Any text begins with an empty prefix, so an empty long text would otherwise match every
    // status and replace it.
    return !prefix.empty() && StartsWithIgnoringAsciiCase(text, prefix);
}

// The format of the language file with its conversions taken in order by
// the three numbers and the text. The format comes from a file the user
// may edit, so it never reaches printf: each conversion (flags, width and
// length skipped) is replaced by the next value as text, "%%" by "%".
std::u16string FillFormat(const std::u16string& format, const std::u16string (&values)[4]) {
    std::u16string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        std::size_t end = i + 1;
        // A space is among the skipped flags, so "50% done" reads as the conversion "% d" and
        // yields "50", the next value and "one". A literal percent sign has to be doubled.
        while (end < format.size() && std::u16string_view(u"-+ #0123456789.lhqLjzt").find(format[end]) != std::u16string_view::npos)
            ++end;
        // A conversion cut off by the end of the format is dropped, and the text ends before it.
        if (end >= format.size()) break;
        if (format[end] == u'%') out += u'%';
        else if (next < 4) out += values[next++];
        i = end;
    }
    return out.substr(0, kTextLimit);
}

}  // namespace

ProgressBar::~ProgressBar() {
    if (window_ && host::IsWindow(window_)) {
        // Cleared before the window goes, so that a message arriving during its destruction finds
        // no bar to paint.
        host::SetWindowUserData(window_, 0);
        host::DestroyWindow(window_);
    }
}

int ProgressBar::Create(host::WindowHandle parent, int x, int y, int width, int height) {
    width_ = width;
    height_ = height;
    window_ = host::CreateWindow(0, kProgressBarClass, u"Progress bar",
                                 host::kWsChild | host::kWsVisible | host::kWsClipSiblings | host::kWsClipChildren, x, y,
                                 width, height, parent, nullptr);
    if (!window_) return -1;
    // Until this is set the window procedure finds no bar and passes paint messages to the default
    // handling.
    host::SetWindowUserData(window_, reinterpret_cast<host::LParam>(this));
    host::WindowSystem::Current()->SetWindowPos(window_, host::kHwndTop, 0, 0, 0, 0,
                                                host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoActivate);
    host::LogicalFont font;
    font.height = 12;
    font.weight = 500;
    font.face_name = u"Nina";
    font_ = host::FontFace::Create(font);
    parent_ = parent;
    format_ = LanguageString(kFormatText);
    LoadStatusTexts();
    return 0;
}

void ProgressBar::SetProgress(long long loaded, long long total, int first_count, int second_count, const char16_t* status) {
    loaded_ = loaded;
    total_ = total;
    first_count_ = first_count;
    second_count_ = second_count;
    if (!status) {
        status_.clear();
        return;
    }
    // The first pair whose long text begins the status wins, so the order of the table decides
    // between overlapping beginnings.
    std::u16string text = status;
    for (const auto& [long_text, short_text] : ProgressStatusTexts().pairs) {
        if (BeginsIgnoringCase(text, long_text)) {
            status_ = short_text;
            return;
        }
    }
    status_ = text.substr(0, kStatusLimit);
}

void ProgressBar::Place(bool full_screen) {
    host::Rect rect;
    if (!window_ || !host::WindowSystem::Current()->GetWindowRect(parent_, rect)) return;
    // With a parent bottom of 320, a bar of 17 and a menu bar of 26 the top is at 277; in full
    // screen it is at 303.
    int y = rect.bottom - height_ - (full_screen ? 0 : GlobalMenuBarHeight);
    width_ = rect.right - rect.left;
    host::WindowSystem::Current()->SetWindowPos(window_, host::kHwndTop, rect.left, y, 0, 0,
                                                host::kSwpNoSize | host::kSwpNoActivate);
}

void ProgressBar::Lower() {
    if (window_)
        host::WindowSystem::Current()->SetWindowPos(window_, host::kHwndBottom, 0, 0, 0, 0,
                                                    host::kSwpNoSize | host::kSwpNoMove | host::kSwpNoActivate);
}

std::u16string ProgressBar::Text() const {
    // The order here is the order in which the format's conversions take the values; the byte
    // count is shown in whole units of 1024, so 1023 bytes show as 0.
    const std::u16string values[4] = {host::DecimalText(first_count_), host::DecimalText(second_count_), host::DecimalText(loaded_ / 1024), status_};
    return FillFormat(format_, values);
}

void ProgressBar::Paint(host::DeviceContext& context) {
    // With 50 of 200 bytes and a width of 240, 60 pixels are filled. An unknown total (0 or less)
    // fills nothing, which also avoids a division by zero.
    int filled = total_ > 0 ? static_cast<int>(static_cast<double>(loaded_) / static_cast<double>(total_) * width_) : 0;
    // More bytes than the announced total would otherwise push the border past the right edge.
    filled = std::clamp(filled, 0, width_);
    std::u16string text = Text();
    context.SelectFont(font_.get());
    context.SetBkMode(host::BackgroundMode::kTransparent);
    const struct {
        host::Rect part;
        std::uint32_t background;
        std::uint32_t color;
    } parts[] = {{{0, 0, filled, height_}, kDoneBackground, kDoneText}, {{filled, 0, width_, height_}, kRestBackground, kRestText}};
    // The whole text is drawn once per part at the same place, clipped to that part, so a letter
    // that crosses the border changes colour in its middle. An empty part is skipped.
    for (const auto& part : parts) {
        if (part.part.IsEmpty()) continue;
        context.SetClipRect(part.part);
        context.FillRect(part.part, part.background);
        context.SetTextColor(part.color);
        context.TextOut(0, 0, text.c_str(), static_cast<int>(text.size()));
    }
    // The clip and the font are put back because the context belongs to the caller, and the font
    // to the bar.
    context.ResetClip();
    context.SelectFont(nullptr);
}

host::LResult ProgressBarWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                    host::LParam lparam) {
    auto* bar = reinterpret_cast<ProgressBar*>(host::GetWindowUserData(window));
    // Claims the background as erased; Paint covers the whole bar anyway, and erasing first would
    // flicker.
    if (message == host::kWmEraseBkgnd) return 1;
    if (message != host::kWmPaint || !bar) return host::DefWindowProc(window, message, wparam, lparam);
    host::PaintControl(window, [bar](host::DeviceContext& context, const host::Rect&) { bar->Paint(context); });
    return 0;
}

}  // namespace velka
