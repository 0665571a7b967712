#include "platform/app/ApplicationSetup.h"

#include <QApplication>
#include <QFont>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTranslator>

#include "platform/font/InstalledFont.h"

namespace Tarkeen {

void InstallFontSubstitutions()
{
    // Each Persian face is followed by a Latin face of the same kind, so key names and
    // Latin words ("F8", "Esc") inside a Persian text are never drawn in a serif fallback.
    const QString latin = QStringLiteral("Noto Sans");
    const QStringList persian{QStringLiteral("Noto Naskh Arabic"), latin, QStringLiteral("Nazli")};
    for (const char *name : {"Nirel", "Nirelk", "NirelNum", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(name), persian);
    QFont::insertSubstitutions(QStringLiteral("B Titr"), {QStringLiteral("Titr"), latin});
    QFont::insertSubstitutions(QStringLiteral("IranNastaliq"), {QStringLiteral("Noto Nastaliq Urdu"), latin});
    QFont::insertSubstitution(QStringLiteral("Chisel"), QStringLiteral("DejaVu Sans"));
    Font::ForgetInstalledFamilies();
}

QStringList SubstitutedFontNames()
{
    return {QStringLiteral("Nirel"), QStringLiteral("Nirelk"), QStringLiteral("NirelNum"), QStringLiteral("Tahoma"),
            QStringLiteral("B Titr"), QStringLiteral("IranNastaliq"), QStringLiteral("Chisel")};
}

QFont ProductFont()
{
    QFont font(Font::ProductFace());
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

bool InstallToolkitTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

namespace {

class TPathDirection : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(Watched))
                Apply(dialog);
        return false;
    }

private:
    static void Apply(QFileDialog *Dialog)
    {
        // The toolkit's own dialog only: a native one has no widgets to turn.
        for (const char *name : {"lookInCombo", "fileNameEdit", "listView", "treeView", "sidebar", "fileTypeCombo"})
            if (auto *w = Dialog->findChild<QWidget *>(QLatin1String(name)))
                w->setLayoutDirection(Qt::LeftToRight);
    }
};

}  // namespace

void KeepPathsLeftToRight(QApplication &app)
{
    app.installEventFilter(new TPathDirection(&app));
}

void ConfigureApplication(QApplication &app)
{
    InstallToolkitTranslations(app);
    KeepPathsLeftToRight(app);
    InstallFontSubstitutions();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setLayoutDirection(Qt::RightToLeft);
    // Menus, message boxes, check boxes and drop-down lists take the product's face too.
    QApplication::setFont(ProductFont());
    // Tool bars take their pictures from the desktop's icon theme, or from this common one.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

}  // namespace Tarkeen
