/*
 * Represents colours as plain integers and converts them to and from QColor. A system colour
 * carries 0xFF in its top byte and an index in its low byte, and has no channels until ColorToRGB
 * looks that index up. ToQColor does the lookup itself before it splits the channels. FromQColor
 * packs them back, so neither a system index nor alpha survives a round trip.
 */
#pragma once

#include <QColor>
#include <cstdint>

// Colours keep the stored values' meaning: a 32-bit value holding blue-green-red
// in its low three bytes, or, when negative, a system colour by its index.
using TColor = std::int32_t;

namespace SysColor {
// The numbers are positions in the table ColorToRGB reads, so they must not be reordered. Index 25
// has no name, but the table keeps an entry there so that 26 and above line up.
enum Index : int {
    ScrollBar = 0, Background = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4,
    Window = 5, WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9,
    ActiveBorder = 10, InactiveBorder = 11, AppWorkSpace = 12, Highlight = 13,
    HighlightText = 14, BtnFace = 15, BtnShadow = 16, GrayText = 17, BtnText = 18,
    InactiveCaptionText = 19, BtnHighlight = 20, DkShadow3D = 21, Light3D = 22,
    InfoText = 23, InfoBk = 24, HotLight = 26, GradientActiveCaption = 27,
    GradientInactiveCaption = 28, MenuHighlight = 29, MenuBar = 30,
};
}

// The top byte makes the value negative, which is what ColorToRGB tests: index 15 gives
// 0xFF00000F. An index past the table resolves to black.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index)); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;
// Both need more than 24 bits, so no packed RGB value equals them. ToQColor tests clNone before
// resolving, since ColorToRGB would mask it to 0xFFFFFF, which is white.
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// These hold an index, not channels: clWindow and clWhite compare unequal although both resolve to
// 0xFFFFFF.
constexpr TColor clScrollBar = SystemColor(SysColor::ScrollBar);
constexpr TColor clBackground = SystemColor(SysColor::Background);
constexpr TColor clActiveCaption = SystemColor(SysColor::ActiveCaption);
constexpr TColor clInactiveCaption = SystemColor(SysColor::InactiveCaption);
constexpr TColor clMenu = SystemColor(SysColor::Menu);
constexpr TColor clWindow = SystemColor(SysColor::Window);
constexpr TColor clWindowFrame = SystemColor(SysColor::WindowFrame);
constexpr TColor clMenuText = SystemColor(SysColor::MenuText);
constexpr TColor clWindowText = SystemColor(SysColor::WindowText);
constexpr TColor clCaptionText = SystemColor(SysColor::CaptionText);
constexpr TColor clActiveBorder = SystemColor(SysColor::ActiveBorder);
constexpr TColor clInactiveBorder = SystemColor(SysColor::InactiveBorder);
constexpr TColor clAppWorkSpace = SystemColor(SysColor::AppWorkSpace);
constexpr TColor clHighlight = SystemColor(SysColor::Highlight);
constexpr TColor clHighlightText = SystemColor(SysColor::HighlightText);
constexpr TColor clBtnFace = SystemColor(SysColor::BtnFace);
constexpr TColor clBtnShadow = SystemColor(SysColor::BtnShadow);
constexpr TColor clGrayText = SystemColor(SysColor::GrayText);
constexpr TColor clBtnText = SystemColor(SysColor::BtnText);
constexpr TColor clInactiveCaptionText = SystemColor(SysColor::InactiveCaptionText);
constexpr TColor clBtnHighlight = SystemColor(SysColor::BtnHighlight);
constexpr TColor cl3DDkShadow = SystemColor(SysColor::DkShadow3D);
constexpr TColor cl3DLight = SystemColor(SysColor::Light3D);
constexpr TColor clInfoText = SystemColor(SysColor::InfoText);
constexpr TColor clInfoBk = SystemColor(SysColor::InfoBk);
constexpr TColor clHotLight = SystemColor(SysColor::HotLight);
constexpr TColor clMenuHighlight = SystemColor(SysColor::MenuHighlight);
constexpr TColor clMenuBar = SystemColor(SysColor::MenuBar);

// Channels are not masked, so each must be 0 to 255: a green of 256 would set the lowest bit of
// blue.
constexpr TColor RGBColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

// Resolves a system colour through one fixed table (the platform's stock scheme), so
// that every machine shows and stores the same values. Plain colours pass unchanged.
TColor ColorToRGB(TColor color);

// Resolve a system colour first: GetRValue(clBtnFace) gives 15, its index.
inline int GetRValue(TColor c) { return c & 0xFF; }
inline int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
