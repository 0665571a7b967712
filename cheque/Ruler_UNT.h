#pragma once

#include <QFlags>

class QPainter;
class QWidget;

enum TTickPositionOption { tpTop = 1, tpRight = 2, tpBottom = 4, tpLeft = 8 };
using TTickPosition = QFlags<TTickPositionOption>;

// Pixels and millimetres: the designer's rulers count 96 pixels to the inch; the
// device's own measure is kept for whoever needs the real size on screen.
class TPixelMMConverter
{
public:
    // Pixels per millimetre across (X) and down (Y) of the screen Widget is on;
    // stored for MM2Pixel_H/_W.
    static void PixelsPerMM(const QWidget *Widget, float &X, float &Y);
    // Trunc(Value * 25.4 / 96).
    static int Pixel2MM_H(int Value);
    static int Pixel2MM_W(int Value);
    // Trunc(Value * the measured pixels per millimetre across, or down).
    static int MM2Pixel_H(int Value);
    static int MM2Pixel_W(int Value);
};

// Draws a millimetre (or pixel) scale with numbered ticks along one or more edges
// of a painting area. Not owned by anything; lives for one drawing.
class TRuler
{
public:
    TRuler();
    explicit TRuler(QPainter *ACanvas);

    QPainter *Canvas() const { return FCanvas; }
    // The canvas draws in grey text colour with "NirelNum" at Zoom + 7 points.
    void SetCanvas(QPainter *Value);
    TTickPosition TickPosition() const { return FTickPosition; }
    void SetTickPosition(TTickPosition Value) { FTickPosition = Value; }
    int Zoom() const { return FZoom; }
    void SetZoom(int Value) { FZoom = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // 2 = millimetres, anything else pixels.
    int RulerUnit() const { return FRulerUnit; }
    void SetRulerUnit(int Value) { FRulerUnit = Value; }

    void DrawHorizontalTicker();
    void DrawVerticalTicker();

private:
    void verticalLine(int X, int FromY, int ToY);
    void horizontalLine(int Y, int FromX, int ToX);
    void label(double Value, int X, int Y, bool Vertical, bool ByHeight);

    TTickPosition FTickPosition;
    int FRulerUnit = 2;
    int BorderXWidth = 1;
    int BorderYWidth = 1;
    int FZoom = 1;
    QPainter *FCanvas = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};
