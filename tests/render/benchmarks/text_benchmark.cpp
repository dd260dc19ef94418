// Measures and draws a 500 KB text in runs through the drawing device and
// prints characters per second. Run by hand:
//   render_text_benchmark [chartables.bin]

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "encodings/tables/char_table_store.h"
#include "render/device/drawing_device.h"
#include "render/fonts/font_cache.h"
#include "style/fonts/style_table.h"
#include "support/device_windows.h"
#include "support/test_document.h"

namespace {

constexpr int kRunLength = 40;
// 250 * 1024 is 256,000 units of two bytes each, so 512,000 bytes. That divides into exactly 6400
// runs of 40; a size that is no multiple of kRunLength would give a shorter last run.
constexpr std::size_t kTextUnits = 250 * 1024;  // 500 KB of UTF-16

// Draws the text in runs, line after line, through the device.
class TextDocument : public velka::test::CheckerDocument {
public:
    explicit TextDocument(const std::u16string& text) : text_(text) {}
    int PaintDocument(velka::DrawingDevice* device, int, int, int, int) override {
        int y = 0;
        for (std::size_t position = 0; position < text_.size(); position += kRunLength) {
            int length = static_cast<int>(std::min<std::size_t>(kRunLength, text_.size() - position));
            device->DrawText(0, y, text_.data() + position, length, 0);
            // The 18-pixel lines wrap at the window's height of 340 so that every run starts in
            // view: after y = 324 comes 342 % 340 = 2, and later passes draw over earlier ones.
            y = (y + 18) % 340;
        }
        return 0;
    }

private:
    // Kept by reference, so the string must outlive the document.
    const std::u16string& text_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace velka;
    test::DeviceWindows windows;
    CharTableStore* store = nullptr;
    if (CharTableStore::Create(store, argc > 1 ? argv[1] : VELKA_BINARY_DIR "/chartables.bin") < 0) return 1;
    // The store becomes global before the style table and the font cache are set up, and is
    // withdrawn at the end of main only after both are done with.
    SetGlobalCharTableStore(store);
    std::unique_ptr<StyleTable> table(StyleTable::Create());
    if (!table) return 1;
    FontDescription description = kDefaultFontDescription;
    description.size = 14;
    description.font_number = table->FindFontNumber(u"DejaVu Sans");
    const int spacing[6] = {};
    if (table->SetElementStyle(0, ElementStyle::Create(spacing, 0, 0, &description, -1, 0, 0, 0)) < 0) return 1;
    FontCache cache;
    GlobalFontCache = &cache;

    const std::u16string words = u"The quick brown fox jumps over the lazy dog; Съешь же ещё этих булок. ";
    std::u16string text;
    while (text.size() < kTextUnits) text += words;
    // Cuts the last repetition of the sentence so that both timings cover exactly kTextUnits
    // units.
    text.resize(kTextUnits);

    TextDocument document(text);
    std::unique_ptr<DrawingDevice> device(
        DrawingDevice::CreateForWindow(windows.GetFrame(), nullptr, 400, 340, &document, kScrollbarsNever));
    if (!device) return 1;

    auto start = std::chrono::steady_clock::now();
    unsigned long long total = 0;
    for (std::size_t position = 0; position < text.size(); position += kRunLength) {
        int length = static_cast<int>(std::min<std::size_t>(kRunLength, text.size() - position));
        total += device->GetTextWidth(text.data() + position, length, 0);
    }
    double measure = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    start = std::chrono::steady_clock::now();
    // The request only marks the view as needing paint. The runs are drawn when Drain delivers
    // that paint and PaintDocument is called, so the timed span has to hold both calls.
    device->RequestUpdate();
    test::DeviceWindows::Drain();
    double draw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("measured %zu characters in runs of %d: %.0f characters/s (total width %llu)\n", text.size(),
                kRunLength, text.size() / measure, total);
    std::printf("drew %zu characters in runs of %d: %.0f characters/s\n", text.size(), kRunLength,
                text.size() / draw);
    // Takes things down in reverse order of use: device, cached fonts, style table, store. The
    // cache is a local, so the global pointer to it is reset before main returns.
    device.reset();
    cache.Clear();
    GlobalFontCache = nullptr;
    table.reset();
    SetGlobalCharTableStore(nullptr);
    delete store;
    return 0;
}
