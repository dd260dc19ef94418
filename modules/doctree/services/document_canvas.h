#pragma once

namespace velka {

// The drawing side of a document view, which lies above the document tree:
// the rendering side implements it. Coordinates are document pixels
// turned into screen lengths through ToScreenLength; colours are RGB words.
class DocumentCanvas {
public:
    virtual ~DocumentCanvas() = default;

    virtual int ToScreenLength(int length) = 0;
    virtual void DrawRectangle(int left, int top, int right, int bottom, int color) = 0;
    virtual void DrawEllipse(int left, int top, int right, int bottom, int color) = 0;
    // count points as x, y pairs.
    virtual void DrawPolygon(const int* points, int count, int color) = 0;
};

}  // namespace velka
