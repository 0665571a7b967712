#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "platform/app/ApplicationSetup.h"
#include "platform/font/InstalledFont.h"

using namespace Tarkeen::Font;

TEST(InstalledFont, StoredNamesResolveToInstalledFacesOrTheProductFace)
{
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")));
    const struct
    {
        const char *name;
        QString family;
    } cases[] = {
        {"DejaVu Sans", QStringLiteral("DejaVu Sans")},
        {"dejavu SANS", QStringLiteral("DejaVu Sans")},  // in its installed spelling
        {" DejaVu Sans ", QStringLiteral("DejaVu Sans")},
        {"Nirel", QStringLiteral("Nirel")},  // the product names are mapped to installed faces
        {"Tahoma", QStringLiteral("Tahoma")},
        {"B Titr", QStringLiteral("B Titr")},
        {"B Nazanin", ProductFace()},  // made on another machine, not installed here
        {"Arial", ProductFace()},       // an alias would give a Latin face to Persian text
        {"%1", ProductFace()},
        {"", ProductFace()},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto &c : cases) {
        if (c.family == ProductFace() && installed.contains(QString::fromUtf8(c.name), Qt::CaseInsensitive))
            continue;  // this machine has it after all
        EXPECT_EQ(InstalledFamily(QString::fromUtf8(c.name)), c.family) << c.name;
        EXPECT_EQ(InstalledFamily(QString::fromUtf8(c.name)), c.family) << c.name << " (kept)";
        EXPECT_EQ(InstalledFont(QString::fromUtf8(c.name)).family(), c.family) << c.name;
    }
    // A face that is not installed is drawn exactly as the product face.
    EXPECT_EQ(QFontInfo(InstalledFont(QStringLiteral("B Nazanin"))).family(),
              QFontInfo(QFont(ProductFace())).family());
}

TEST(InstalledFont, ScalingKeepsTheUnitTheSizeWasGivenIn)
{
    QFont points(QStringLiteral("Nirel"));
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(ScaledFont(points, 1.2).pointSizeF(), 12);
    QFont pixels(QStringLiteral("Nirel"));
    pixels.setPixelSize(20);
    EXPECT_EQ(ScaledFont(pixels, 0.75).pixelSize(), 15);
    EXPECT_EQ(ScaledFont(pixels, 0.01).pixelSize(), 1);
}
