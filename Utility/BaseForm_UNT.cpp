/*
 * Gives a dialog its shared look, previews its keys and keeps its layout in an INI file. Derived
 * forms register what to keep through StoreProperty before the first showing; showEvent then runs
 * LoadProps once, and done writes the values back before the window hides. LoadFormSetting and
 * SaveFormSetting hand over the path in FStorageFileName, where empty means nothing is read or
 * written. Keys arrive through a filter on the application object and go on to FormKeyDown.
 */
#include "Utility/BaseForm_UNT.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QToolTip>

#include "Utility/Help_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Setting_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"

namespace {
// Two sections keep the form's own keys apart from registered names, so a stored property called
// "Width" cannot overwrite the form's width.
const QString kFormSection = QStringLiteral("Form");
const QString kLayoutSection = QStringLiteral("Layout");
}  // namespace

// File names are built from this digest, so another encoding or letter case would lose touch with
// layouts already saved.
QString GetMD5Hex(const QString &Text)
{
    return QString::fromLatin1(QCryptographicHash::hash(Text.toLatin1(), QCryptographicHash::Md5).toHex()).toUpper();
}

// An empty Name with Length 4 takes "D41D" and returns "D14D". A Length above 32 gives all 32
// digits.
QString GetHashedName(const QString &Name, int Length)
{
    QString key = GetMD5Hex(Name).left(Length);
    std::reverse(key.begin(), key.end());
    return key;
}

void TExHint::Install()
{
    QFont font(QStringLiteral("Nirel"));
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    QToolTip::setFont(font);
}

TBaseForm_FRM::TBaseForm_FRM(const QString &FormName, QWidget *Parent) : QDialog(Parent)
{
    setObjectName(FormName);
    setLayoutDirection(Qt::RightToLeft);
    QFont font(QStringLiteral("Nirel"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    setAutoFillBackground(true);
    TExHint::Install();
    SetSettingFileName(FormName);
    setWindowTitle(QString());
    FIsSaveSetting = SettingOption.UserInterfaceOption.Has(1);
    // The filter sits on the application because keys are delivered to child controls, not to the
    // form. It therefore also sees events of other windows, which eventFilter has to sort out.
    qApp->installEventFilter(this);
}

TBaseForm_FRM::~TBaseForm_FRM()
{
    qApp->removeEventFilter(this);
}

// "Description_List_FRM" becomes "Description_List". The clamp matters for names under four
// characters: left() with a negative count would return the whole name, not an empty one.
void TBaseForm_FRM::SetSettingFileName(const QString &Name)
{
    FSettingFileName = Name.left(std::max<qsizetype>(0, Name.size() - 4));
}

QString TBaseForm_FRM::SettingFileName() const
{
    return GetHashedName(FSettingFileName, 25);
}

QString TBaseForm_FRM::SettingFilePath()
{
    return GetDataPath() + QStringLiteral("Setting");
}

void TBaseForm_FRM::LoadFormSetting(const QString &FileName)
{
    FStorageFileName.clear();
    const QString file =
        SettingFilePath() + QLatin1Char('/') + (FileName.isEmpty() ? SettingFileName() : FileName) + QStringLiteral(".ini");
    if (QFileInfo::exists(file))
        FStorageFileName = file;
}

void TBaseForm_FRM::SaveFormSetting(const QString &FileName)
{
    FStorageFileName.clear();
    const QString folder = SettingFilePath();
    QDir().mkpath(folder);
    // A folder that could not be created leaves the path empty, and SaveProps then gives up
    // quietly.
    if (QFileInfo(folder).isDir())
        FStorageFileName = folder + QLatin1Char('/') + (FileName.isEmpty() ? SettingFileName() : FileName) + QStringLiteral(".ini");
}

void TBaseForm_FRM::StoreProperty(const QString &Name, std::function<QString()> Read,
                                  std::function<void(const QString &)> Write)
{
    FStored.push_back({Name, std::move(Read), std::move(Write)});
}

// The guard covers a grid destroyed before the form closes: reading then yields an empty string,
// which LoadProps skips. Base64 turns the binary layout into plain text for the INI file.
void TBaseForm_FRM::StoreGrid(const QString &Name, TSmartDBGrid_NRL *Grid)
{
    QPointer<TSmartDBGrid_NRL> guard(Grid);
    StoreProperty(
        Name, [guard] { return guard ? QString::fromLatin1(guard->SaveLayout().toBase64()) : QString(); },
        [guard](const QString &Value) {
            if (guard)
                guard->RestoreLayout(QByteArray::fromBase64(Value.toLatin1()));
        });
}

void TBaseForm_FRM::StoreSplitter(const QString &Name, QSplitter *Splitter)
{
    QPointer<QSplitter> guard(Splitter);
    StoreProperty(
        Name, [guard] { return guard ? QString::fromLatin1(guard->saveState().toBase64()) : QString(); },
        [guard](const QString &Value) {
            if (guard)
                guard->restoreState(QByteArray::fromBase64(Value.toLatin1()));
        });
}

void TBaseForm_FRM::LoadProps()
{
    if (!FIsSaveSetting)
        return;
    LoadFormSetting(QString());
    if (FStorageFileName.isEmpty())
        return;  // no file: the design layout stays
    const QFileInfo info(FStorageFileName);
    const TSmartINI ini(info.absolutePath(), info.fileName());
    const QRect design = geometry();
    const int width = ini.ReadInteger(kFormSection, QStringLiteral("Width"), design.width());
    const int height = ini.ReadInteger(kFormSection, QStringLiteral("Height"), design.height());
    const int left = ini.ReadInteger(kFormSection, QStringLiteral("Left"), design.left());
    const int top = ini.ReadInteger(kFormSection, QStringLiteral("Top"), design.top());
    if (width > 0 && height > 0)
        setGeometry(left, top, width, height);
    // 2 is the value SaveProps writes for a maximized form. The state follows setGeometry so that
    // the normal size is known when the user restores the window.
    if (ini.ReadInteger(kFormSection, QStringLiteral("WindowState"), 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    for (const auto &p : FStored) {
        const QString value = ini.ReadString(kLayoutSection, p.Name, QString());
        if (!value.isEmpty())
            p.Write(value);
    }
    // Reached only when a layout file was found, after the stored properties have been applied.
    if (PropStorageAfterLoadProps)
        PropStorageAfterLoadProps();
}

void TBaseForm_FRM::SaveProps()
{
    if (!FIsSaveSetting)
        return;
    SaveFormSetting(QString());
    if (FStorageFileName.isEmpty())
        return;
    const QFileInfo info(FStorageFileName);
    TSmartINI ini(info.absolutePath(), info.fileName());
    // A form maximized over a normal size of 800 by 600 saves 800, 600 and state 2, not the size
    // of the screen.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    ini.WriteInteger(kFormSection, QStringLiteral("Height"), g.height());
    ini.WriteInteger(kFormSection, QStringLiteral("Left"), g.left());
    ini.WriteInteger(kFormSection, QStringLiteral("PixelsPerInch"), logicalDpiY());
    ini.WriteInteger(kFormSection, QStringLiteral("Top"), g.top());
    ini.WriteInteger(kFormSection, QStringLiteral("Width"), g.width());
    ini.WriteInteger(kFormSection, QStringLiteral("WindowState"), isMaximized() ? 2 : 0);
    for (const auto &p : FStored)
        ini.WriteString(kLayoutSection, p.Name, p.Read());
}

bool TBaseForm_FRM::FormKeyDown(QKeyEvent *Key)
{
    // Plain F1 is consumed even without a help topic; F1 with a modifier goes on to the control.
    if (Key->key() == Qt::Key_F1 && Key->modifiers() == Qt::NoModifier) {
        if (!HelpKeyword.isEmpty())
            ShowHelp(HelpKeyword);
        return true;
    }
    return false;
}

bool TBaseForm_FRM::FormCloseQuery(int &)
{
    return true;
}

bool TBaseForm_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    // The widget test leaves out the native window object, which receives the same key press
    // before any widget does.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        // Keys reach the focused control first and then climb to its parents: preview
        // each key once, where it first arrives.
        QWidget *focus = QApplication::focusWidget();
        const QWidget *first = focus && focus->window() == this ? focus : this;
        if (Watched == first && isVisible())
            return FormKeyDown(static_cast<QKeyEvent *>(Event));
    }
    return QDialog::eventFilter(Watched, Event);
}

void TBaseForm_FRM::showEvent(QShowEvent *Event)
{
    // The layout is applied before QDialog::showEvent, which would otherwise place a dialog that
    // has not been moved yet.
    if (!FShownOnce) {
        FShownOnce = true;
        LoadProps();
    }
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and must not run the data steps again.
    if (!Event->spontaneous())
        FormShow();
}

void TBaseForm_FRM::done(int Result)
{
    // FormCloseQuery works on this copy and may replace the result, for example turning a cancel
    // into Accepted after a save.
    int result = Result;
    if (!FormCloseQuery(result))
        return;
    FormClose();
    // Saving has to come before QDialog::done, which hides the window. A form that was never shown
    // has not loaded its layout, so saving it would overwrite the file with design values.
    if (isVisible())
        SaveProps();
    QDialog::done(result);
}
