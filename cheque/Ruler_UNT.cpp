/*
 * Converts between pixels and millimetres and paints numbered ruler scales along the edges of a
 * painting area. A drawing needs a canvas, a width, a height and at least one edge flag before a
 * ticker method is called; without a canvas the tickers return at once. The tickers walk the area
 * pixel by pixel, turn the position into a value, and hand ticks to the line helpers and numbers
 * to the label helper. Reading a ruler uses the fixed 96 pixels to the inch, while the
 * millimetre-to-pixel direction uses the density last measured from a screen.
 */
#include "cheque/Ruler_UNT.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "platform/color/Color.h"

namespace {

// Shared by the whole process and replaced by each PixelsPerMM call; until then about 3.78 pixels
// per millimetre, so 10 mm gives 37 pixels.
float gPixelsPerMMX = 96 / 25.4f;
float gPixelsPerMMY = 96 / 25.4f;

int Trunc(double Value)
{
    return int(std::trunc(Value));
}

}  // namespace

void TPixelMMConverter::PixelsPerMM(const QWidget *Widget, float &X, float &Y)
{
    const QScreen *screen = Widget && Widget->screen() ? Widget->screen() : nullptr;
    X = gPixelsPerMMX;
    Y = gPixelsPerMMY;
    // A missing screen, or one that reports no physical size, would mean a division by zero; X and
    // Y then keep the densities stored before.
    if (screen && screen->physicalSize().width() > 0 && screen->physicalSize().height() > 0) {
        X = float(screen->geometry().width() / screen->physicalSize().width());
        Y = float(screen->geometry().height() / screen->physicalSize().height());
    }
    gPixelsPerMMX = X;
    gPixelsPerMMY = Y;
}

// 25.4 / 96 = 127 / 480, in whole numbers so that no column lands on the wrong side
// of a millimetre.
int TPixelMMConverter::Pixel2MM_H(int Value)
{
    // The product is formed in 64 bits so that a large pixel value cannot overflow. 480 pixels
    // give 127 mm, and 37 pixels give 9 because the division drops the fraction.
    return int(qint64(Value) * 127 / 480);
}

int TPixelMMConverter::Pixel2MM_W(int Value)
{
    return int(qint64(Value) * 127 / 480);
}

int TPixelMMConverter::MM2Pixel_H(int Value)
{
    return Trunc(Value * double(gPixelsPerMMX));
}

int TPixelMMConverter::MM2Pixel_W(int Value)
{
    return Trunc(Value * double(gPixelsPerMMY));
}

TRuler::TRuler() = default;

TRuler::TRuler(QPainter *ACanvas)
{
    SetCanvas(ACanvas);
}

void TRuler::SetCanvas(QPainter *Value)
{
    FCanvas = Value;
    if (!FCanvas)
        return;
    // The pen colour is also what the tick lines are filled with.
    FCanvas->setPen(ToQColor(clGrayText));
    QFont font(QStringLiteral("NirelNum"));
    // The size is taken from the zoom at this moment, so SetZoom has to come before SetCanvas for
    // the font to follow it.
    font.setPointSize(FZoom + 7);
    FCanvas->setFont(font);
}

// Lines end before their last point, as the tick lengths count pixels.
void TRuler::verticalLine(int X, int FromY, int ToY)
{
    if (FromY == ToY)
        return;
    // FromY is painted and ToY is not, in either direction: 0 to 5 fills rows 0 to 4, and 100 to
    // 95 fills rows 96 to 100.
    const int top = FromY < ToY ? FromY : ToY + 1;
    FCanvas->fillRect(QRect(X, top, 1, std::abs(ToY - FromY)), FCanvas->pen().color());
}

void TRuler::horizontalLine(int Y, int FromX, int ToX)
{
    if (FromX == ToX)
        return;
    const int left = FromX < ToX ? FromX : ToX + 1;
    FCanvas->fillRect(QRect(left, Y, std::abs(ToX - FromX), 1), FCanvas->pen().color());
}

// The number's text at (X, Y) as its top-left corner; a vertical label is centred on
// its tick by its height (ByHeight) or, as the rulers always did, by its width.
void TRuler::label(double Value, int X, int Y, bool Vertical, bool ByHeight)
{
    QFont font = FCanvas->font();
    font.setBold(false);
    font.setItalic(false);
    FCanvas->setFont(font);
    // "0.##": at most two decimals, none written when they are zero.
    QString text = QLocale::c().toString(Value / FZoom, 'f', 2);
    // Two decimals are always written, so this stops at the point at the latest and whole zeros
    // survive: "100.00" ends as "100", and 75 at zoom 2 goes from "37.50" to "37.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    const QFontMetrics metrics(font, FCanvas->device());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    QPoint at;
    if (Vertical)
        at = QPoint(X, Y - (ByHeight ? h : w) / 2);
    else
        at = QPoint(X - w / 2, Y);
    // drawText takes the baseline, so the ascent is added to the top edge.
    FCanvas->drawText(at.x(), at.y() + metrics.ascent(), text);
}

void TRuler::DrawHorizontalTicker()
{
    if (!FCanvas)
        return;
    const bool mm = FRulerUnit == 2;
    for (const TTickPositionOption edge : {tpTop, tpBottom}) {
        if (!FTickPosition.testFlag(edge))
            continue;
        const bool top = edge == tpTop;
        const int b = top ? 0 : FHeight;
        const auto end = [&](int length) { return top ? length : FHeight - length; };
        const int yl = top ? 15 : FHeight - 30;
        int last = 0;
        for (int x = 0; x < FWidth; ++x) {
            // The value belongs to column x - 1, where the tick is drawn. In pixels, x = 0 gives
            // -1, which matches no tick.
            const int v = mm ? TPixelMMConverter::Pixel2MM_H(x - 1) : x - 1;
            if (mm) {
                // Several columns share one millimetre and only the first gets the tick: 10 mm is
                // first reached at x = 39 and drawn at column 38. As last starts at 0, millimetre
                // 0 has no tick.
                if (v == last)
                    continue;
                last = v;
            }
            const int p = x - BorderXWidth;
            int pen = b;
            if (v % 2 == 0) {
                verticalLine(p, pen, end(5));
                // Multiples of 10 are even too, so their longer tick continues from here instead
                // of starting at the edge again.
                pen = end(5);
            }
            if (v == 0)
                continue;
            // The order matters, since a multiple of 100 also divides by 50 and 10. Tens are
            // numbered in millimetres only.
            if (v % 100 == 0) {
                verticalLine(p, pen, end(12));
                label(v, p, yl, false, false);
            } else if (v % 50 == 0) {
                verticalLine(p, pen, end(10));
                label(v, p, yl, false, false);
            } else if (v % 10 == 0) {
                verticalLine(p, pen, end(8));
                if (mm)
                    label(v, p, yl, false, false);
            }
        }
    }
}

void TRuler::DrawVerticalTicker()
{
    if (!FCanvas)
        return;
    const bool mm = FRulerUnit == 2;
    for (const TTickPositionOption edge : {tpLeft, tpRight}) {
        if (!FTickPosition.testFlag(edge))
            continue;
        const bool left = edge == tpLeft;
        const int b = left ? 0 : FWidth;
        const auto end = [&](int length) { return left ? length : FWidth - length; };
        const int xl = left ? 10 : FWidth - 25;
        int last = 0;
        for (int y = 1; y < FHeight; ++y) {
            // The scale starts at y = 1, so 10 mm is first reached at y = 38 and drawn at row 37.
            const int v = mm ? TPixelMMConverter::Pixel2MM_W(y) : y;
            if (mm) {
                if (v == last)
                    continue;
                last = v;
            }
            const int p = y - BorderYWidth;
            int pen = b;
            if (v % 2 == 0) {
                horizontalLine(p, pen, end(5));
                pen = end(5);
            }
            if (v == 0)
                continue;
            if (v % 100 == 0) {
                horizontalLine(p, pen, end(12));
                label(v, xl, p, true, true);
            } else if (v % 50 == 0) {
                horizontalLine(p, pen, end(10));
                label(v, xl, p, true, false);
            } else if (v % 10 == 0) {
                horizontalLine(p, pen, end(8));
                if (mm)
                    label(v, xl, p, true, false);
            }
        }
    }
}
