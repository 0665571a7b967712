#include "platform/app/ApplicationSetup.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace Tarkeen {

void InstallFontSubstitutions()
{
    const QStringList persian{QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Nazli")};
    for (const char *name : {"Nirel", "Nirelk", "NirelNum", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(name), persian);
    QFont::insertSubstitution(QStringLiteral("B Titr"), QStringLiteral("Titr"));
    QFont::insertSubstitution(QStringLiteral("IranNastaliq"), QStringLiteral("Noto Nastaliq Urdu"));
    QFont::insertSubstitution(QStringLiteral("Chisel"), QStringLiteral("DejaVu Sans"));
}

void ConfigureApplication(QApplication &app)
{
    InstallFontSubstitutions();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setLayoutDirection(Qt::RightToLeft);
}

}  // namespace Tarkeen
