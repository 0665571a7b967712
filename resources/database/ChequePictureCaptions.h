#pragma once

#include <QString>

// The captions printed on the picture of the shipped cheque template: each right-aligned
// at RightMm, its line TopMm to TopMm + HeightMm, in the picture's font (Noto Naskh
// Arabic, 11 pixels at 96 dots per inch). The template's values keep clear of them.
struct TChequePictureCaption
{
    double RightMm, TopMm;
    const char16_t *Text;
};

inline constexpr double kChequeCaptionHeightMm = 16 * 25.4 / 96;
inline constexpr int kChequeCaptionPixelSize = 11;

inline constexpr TChequePictureCaption kChequePictureCaptions[] = {
    {68, 11, u"تاریخ"},
    {164, 33, u"به موجب این چک مبلغ"},
    {164, 45, u"به حواله کرد"},
    {70, 59, u"ریال"},
    {48, 72, u"امضاء"},
};
