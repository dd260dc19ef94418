#pragma once

#include <memory>

#include "platform/host/font_face.h"

namespace host {
class DeviceContext;
}

namespace velka {

class Painter;

// One system font with its metrics and width measurement. Text is measured
// on one shared measuring context, where a font stays selected until
// another one is measured. Made by FontManager::CreateFont.
class Font {
public:
    // Face null means "Nina"; a face name is used for at most 32 characters.
    // The height asked for is raised to `minimum_height`, and either is
    // taken as a character height.
    Font(const char16_t* face_name, int height, int weight_hundreds, bool italic, int minimum_height);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // 0, or -1 when the system font could not be made.
    [[nodiscard]] int GetInitStatus() const { return status_; }
    virtual int GetAscent();
    virtual int GetDescent();
    virtual int GetInternalLeading();
    virtual int GetHeight();
    virtual int GetAverageCharWidth();
    virtual int GetOverhang();
    // Width with `extra_spacing` pixels added after every character; in the
    // painter's context, 0 when the painter has none.
    virtual int StringWidthOnPainter(const char16_t* text, int length, Painter* painter, int extra_spacing);
    virtual int StringWidth(const char16_t* text, int length, int extra_spacing);

    int GetWeightHundreds() const { return weight_hundreds_; }
    bool IsItalic() const { return italic_; }
    // The system font, selected by painters.
    host::FontFace* GetFace() const { return face_.get(); }

private:
    // Selects this font into the shared measuring context unless it is there.
    void SelectForMeasuring();
    // The width of the text in the context's selected font with the spacing.
    static int MeasureIn(host::DeviceContext& context, const char16_t* text, int length, int extra_spacing);

    int status_ = -1;
    std::unique_ptr<host::FontFace> face_;
    host::TextMetrics metrics_;
    bool italic_ = false;
    int weight_hundreds_ = 4;
};

}  // namespace velka
