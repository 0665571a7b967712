#include "platform/font/InstalledFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <algorithm>

namespace Tarkeen::Font {

namespace {

QMutex g_lock;
QHash<QString, QString> g_families;  // by the name in lower case

QString Resolve(const QString &name)
{
    if (name.isEmpty())
        return ProductFace();
    if (!QFont::substitutes(name).isEmpty())
        return name;
    // Only a face installed under this very name: aliases would send Persian text
    // to whatever Latin face the font system likes for that name.
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : installed)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return ProductFace();
}

}  // namespace

QString ProductFace()
{
    return QStringLiteral("Nirel");
}

QString InstalledFamily(const QString &name)
{
    const QString key = name.trimmed().toLower();
    QMutexLocker lock(&g_lock);
    const auto kept = g_families.constFind(key);
    if (kept != g_families.cend())
        return *kept;
    const QString family = Resolve(name.trimmed());
    g_families.insert(key, family);
    return family;
}

QFont InstalledFont(const QString &name)
{
    return QFont(InstalledFamily(name));
}

QFont ScaledFont(const QFont &font, double factor)
{
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    return scaled;
}

void ForgetInstalledFamilies()
{
    QMutexLocker lock(&g_lock);
    g_families.clear();
}

}  // namespace Tarkeen::Font
