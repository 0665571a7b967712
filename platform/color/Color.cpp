#include "platform/color/Color.h"

namespace {

// Stock values of the system colours, indexed by their system index.
constexpr TColor kSystemColors[] = {
    RGBColor(200, 200, 200),  // ScrollBar
    RGBColor(0, 0, 0),        // Background
    RGBColor(153, 180, 209),  // ActiveCaption
    RGBColor(191, 205, 219),  // InactiveCaption
    RGBColor(240, 240, 240),  // Menu
    RGBColor(255, 255, 255),  // Window
    RGBColor(100, 100, 100),  // WindowFrame
    RGBColor(0, 0, 0),        // MenuText
    RGBColor(0, 0, 0),        // WindowText
    RGBColor(0, 0, 0),        // CaptionText
    RGBColor(180, 180, 180),  // ActiveBorder
    RGBColor(244, 247, 252),  // InactiveBorder
    RGBColor(171, 171, 171),  // AppWorkSpace
    RGBColor(51, 153, 255),   // Highlight
    RGBColor(255, 255, 255),  // HighlightText
    RGBColor(240, 240, 240),  // BtnFace
    RGBColor(160, 160, 160),  // BtnShadow
    RGBColor(109, 109, 109),  // GrayText
    RGBColor(0, 0, 0),        // BtnText
    RGBColor(67, 78, 84),     // InactiveCaptionText
    RGBColor(255, 255, 255),  // BtnHighlight
    RGBColor(105, 105, 105),  // 3DDkShadow
    RGBColor(227, 227, 227),  // 3DLight
    RGBColor(0, 0, 0),        // InfoText
    RGBColor(255, 255, 225),  // InfoBk
    RGBColor(0, 0, 0),        // (unused index 25)
    RGBColor(0, 102, 204),    // HotLight
    RGBColor(185, 209, 234),  // GradientActiveCaption
    RGBColor(215, 228, 242),  // GradientInactiveCaption
    RGBColor(51, 153, 255),   // MenuHighlight
    RGBColor(240, 240, 240),  // MenuBar
};

}  // namespace

TColor ColorToRGB(TColor color)
{
    if (color < 0) {
        const int index = color & 0xFF;
        if (index < int(std::size(kSystemColors)))
            return kSystemColors[index];
        return clBlack;
    }
    return color & 0xFFFFFF;
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor &color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}
