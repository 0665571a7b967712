/*
 * Gathers helpers over Qt and the platform layer: data folders, files and downloads, user rights,
 * size texts, picture fitting, keyboard layouts, stored fonts and unit conversion. The state they
 * share is the data-root override, which GetDataPath consults before it applies ResolveDataPath.
 * Folder paths are given a trailing "/" so that callers can append a name directly. Stored fonts
 * travel as text: StringToFont parses it, falling back on MainWindowFont, and TStoredFont::ToQFont
 * makes the Qt font.
 */
#include "Utility/Library_UNT.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpSocket>

#include "Utility/GlobalResource_UNT.h"
#include "platform/font/FontText.h"
#include "platform/font/InstalledFont.h"
#include "platform/jobs/Job.h"
#include "platform/net/HttpDownload.h"
#include "platform/x11/KeyboardLayout.h"

#include <grp.h>
#include <unistd.h>

namespace {

// A static inside a function is built on first use, so even a call made during static
// initialisation finds it ready. Empty means that no override is set.
QString &DataPathOverride()
{
    static QString root;
    return root;
}

QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString ExistingNameNoCase(const QString &Parent, const QString &Name)
{
    const QStringList entries =
        QDir(Parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The exact name wins first, because on a case-sensitive file system "Data" and "DATA" can
    // stand side by side.
    if (entries.contains(Name))
        return Name;
    for (const QString &entry : entries)
        if (entry.compare(Name, Qt::CaseInsensitive) == 0)
            return entry;
    return Name;
}

QString ResolveDataPath(const QString &ProgramFolder, const QString &UserDataFolder)
{
    const QString data = ExistingNameNoCase(ProgramFolder, QStringLiteral("Data"));
    // Only a folder counts, not a plain file of that name. With "/opt/app/DATA" present the result
    // is "/opt/app/", the parent and not the data folder itself.
    if (QFileInfo(QDir(ProgramFolder).filePath(data)).isDir())
        return WithSlash(ProgramFolder);
    return WithSlash(UserDataFolder) + QStringLiteral("NIREL CO/Tarkeen/");
}

QString GetProgramFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString GetDataPath()
{
    if (!DataPathOverride().isEmpty())
        return DataPathOverride();
    return ResolveDataPath(GetProgramFolder(),
                           QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void OverrideDataPath(const QString &Root)
{
    DataPathOverride() = Root.isEmpty() ? QString() : WithSlash(Root);
}

int GetWindowsVersionCode()
{
    return 0;
}

bool IsAdministrator()
{
    if (geteuid() == 0)
        return true;
    // The call with size 0 only asks how many supplementary groups there are, and the second call
    // fills the list. If the number differs between the two, the answer is false.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(count);
    if (getgroups(count, groups.data()) != count)
        return false;
    // A group id without an entry in the group database is skipped, and names must match exactly.
    for (const gid_t gid : groups)
        if (const group *g = getgrgid(gid))
            for (const char *name : {"sudo", "wheel", "admin"})
                if (qstrcmp(g->gr_name, name) == 0)
                    return true;
    return false;
}

QString GetWindowsFolder()
{
    return QDir::rootPath();
}

bool SaveResourceToFile(const QString &FileName, const QString &ResourceName)
{
    QFile resource(ResourceName.startsWith(QLatin1Char(':')) ? ResourceName
                                                              : QStringLiteral(":/") + ResourceName);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file that commit puts in place, so a failure up to then
    // leaves an existing FileName as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // This has to follow commit, when the new file bears its final name. If it fails the answer is
    // false although the contents are already written.
    return QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner);
}

bool DeleteToRecycleBin(const QString &Path)
{
    if (!QFileInfo::exists(Path))
        return false;
    // Without the user's data folder the trash would be made in the current
    // folder instead of failing.
    const QString share = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (share.isEmpty() || !QDir().mkpath(share))
        return false;
    return QFile::moveToTrash(Path);
}

QString UrlWithScheme(const QString &Address)
{
    if (Address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || Address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return Address;
    return QStringLiteral("http://") + Address;
}

void OpenURL(const QString &Address)
{
    // Trimming comes first because a leading blank would hide an existing scheme from
    // UrlWithScheme, which would then add a second one.
    const QUrl url(UrlWithScheme(Address.trimmed()), QUrl::TolerantMode);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool DownloadFile(const QString &Address, const QString &FileName, QString *Error, qint64 MaxBytes)
{
    QString reason;
    const bool done = Tarkeen::Net::DownloadToFile(Address, FileName, MaxBytes, &reason);
    // *Error is written only on failure; after a success the caller's string keeps what it held.
    if (!done && Error)
        *Error = reason;
    return done;
}

bool IsInternetConnected()
{
    Tarkeen::Jobs::RequireWorkerThread("The connection probe");
    const QUrl site(TGlobalResources::Nirel_URL());
    if (site.host().isEmpty())
        return false;
    // The probe, name lookup included, is over within a moment, and it gives up
    // as soon as its job is cancelled.
    QTcpSocket probe;
    // A port given in the address wins; otherwise https uses 443 and any other scheme 80.
    probe.connectToHost(site.host(), site.port(site.scheme() == QLatin1String("https") ? 443 : 80));
    QDeadlineTimer bound(InternetProbeBoundMs);
    while (!bound.hasExpired() && !Tarkeen::Jobs::CurrentJobCancelled()) {
        if (probe.waitForConnected(50))
            return true;
        if (probe.state() == QAbstractSocket::UnconnectedState)
            return false;
    }
    return false;
}

QString FormatFileSize(qint64 Bytes)
{
    // The pattern "#.##": at most two decimals, no trailing zeros, and no
    // digit before the point for a value below 1 (so zero shows nothing).
    const auto pattern = [](double value) {
        QString text = QLocale::c().toString(value, 'f', 2);
        // The decimal point stops this loop, so zeros of the whole part survive: 1000 goes from
        // "1000.00" to "1000." and then "1000". For 0 the text shrinks from "0.00" to "0", and the
        // last step empties it.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        if (text.startsWith(QLatin1Char('0')))
            text.remove(0, 1);
        return text;
    };
    constexpr double KB = 1024.0, MB = 1048576.0, GB = 1073741824.0;
    // Each limit still belongs to the smaller unit: 1024 gives "1024 bytes", while 1025 rounds to
    // "1 KB" and 1536 gives "1.5 KB".
    if (Bytes <= 1024)
        return pattern(double(Bytes)) + QStringLiteral(" bytes");
    if (Bytes <= 1048576)
        return pattern(Bytes / KB) + QStringLiteral(" KB");
    if (Bytes <= 1073741824)
        return pattern(Bytes / MB) + QStringLiteral(" MB");
    return pattern(Bytes / GB) + QStringLiteral(" GB");
}

void FitImageInBox(QLabel *Image, int BoxHeight, int BoxWidth, int BoxTop, int BoxLeft)
{
    if (!Image)
        return;
    const QPixmap picture = Image->pixmap();
    // 64-bit sizes keep the products below from overflowing int. Comparing products instead of
    // quotients also avoids losing fractions in integer division.
    const qint64 w = picture.width(), h = picture.height();
    if (picture.isNull() || w == 0 || h == 0)
        return;
    // The label now stretches its picture to whatever geometry it has, so the geometry set below
    // must carry the aspect ratio.
    Image->setScaledContents(true);
    // Relatively taller: h / BoxHeight >= w / BoxWidth.
    if (h * BoxWidth >= w * BoxHeight) {
        const int width = int(w * BoxHeight / h);
        Image->setGeometry(BoxLeft + (BoxWidth - width) / 2, BoxTop, width, BoxHeight);
    } else {
        // A picture 400 wide and 200 high in a box of 100 by 100 comes here, as 200 * 100 is less
        // than 400 * 100. Its height becomes 200 * 100 / 400 = 50, and it moves down by 25 to sit
        // in the middle.
        const int height = int(h * BoxWidth / w);
        Image->setGeometry(BoxLeft, BoxTop + (BoxHeight - height) / 2, BoxWidth, height);
    }
}

namespace {

// Any language but 0 and 1 gives an empty name, on which SwitchKeyboardLayout leaves the layout
// alone.
QByteArray LayoutOfLanguage(int Language)
{
    return Language == 0 ? QByteArrayLiteral("us") : Language == 1 ? QByteArrayLiteral("ir") : QByteArray();
}

}  // namespace

int KeyboardLayoutGroup(const QByteArray &RuleNames, int Language)
{
    return Tarkeen::X11::KeyboardLayoutGroup(RuleNames, LayoutOfLanguage(Language));
}

void SwitchKeyboardLayout(int Language)
{
    if (const QByteArray layout = LayoutOfLanguage(Language); !layout.isEmpty())
        Tarkeen::X11::LockKeyboardLayout(layout);
}

QFont TStoredFont::ToQFont() const
{
    QFont font = Tarkeen::Font::InstalledFont(Name);
    // QFont needs a point size above zero, so a stored size of 0 or less becomes 8. The style is a
    // sum of bits: 5 means bold and underlined.
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

QString FontToString(const TStoredFont &Font)
{
    return Tarkeen::Font::FormatFontText(Font.Name, Font.Charset, Font.Color, Font.Size, Font.Style);
}

TStoredFont MainWindowFont()
{
    QWidget *main = nullptr;
    // If several main windows exist, the last one in the list counts; before there is one, the
    // application's font is used.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow"))
            main = w;
    const QFont font = main ? main->font() : QApplication::font();
    TStoredFont stored;
    stored.Name = font.family();
    stored.Charset = 178;
    // A font whose size was set in pixels reports a point size of -1; the struct's default of 8
    // then stays.
    stored.Size = font.pointSize() > 0 ? font.pointSize() : stored.Size;
    stored.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0)
                   | (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return stored;
}

TStoredFont StringToFont(const QString &Text)
{
    const auto parts = Tarkeen::Font::ParseFontText(Text);
    if (!parts)
        return MainWindowFont();
    // Once the text has parsed, parts left out take the defaults of TStoredFont, such as Tahoma
    // and 8 points, and not those of the main window's font.
    TStoredFont font;
    if (!parts->name.isEmpty())
        font.Name = parts->name;
    font.Charset = parts->charset.value_or(font.Charset);
    font.Color = parts->color.value_or(font.Color);
    // The size can carry a fraction and is rounded to whole points, so 10.4 becomes 10.
    font.Size = parts->size ? qRound(*parts->size) : font.Size;
    font.Style = parts->style.value_or(font.Style);
    return font;
}

// 96 pixels make one inch of 25.4 mm. Neither direction rounds, so a caller that needs whole
// pixels rounds the result itself.
double PixelToMM(double Pixels)
{
    return Pixels * 25.4 / 96.0;
}

double MMToPixel(double Millimetres)
{
    return Millimetres * 96.0 / 25.4;
}
