#include "Utility/Library_UNT.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

#include <grp.h>
#include <unistd.h>

namespace {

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
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(count);
    if (getgroups(count, groups.data()) != count)
        return false;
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
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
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

void ShowHelp(const QString &Topic)
{
    if (Topic.isEmpty()) {
        MsgHelpTopicMissing();
        return;
    }
    const QString help = GetProgramFolder() + QStringLiteral("help.chm");
    if (!QFileInfo::exists(help)) {
        MsgHelpFileMissing();
        return;
    }
    const QString page = Topic + QStringLiteral(".htm");
    if (const QString xchm = QStandardPaths::findExecutable(QStringLiteral("xchm")); !xchm.isEmpty())
        QProcess::startDetached(xchm, {QStringLiteral("file:") + help + QStringLiteral("#xchm:/") + page});
    else if (const QString kchm = QStandardPaths::findExecutable(QStringLiteral("kchmviewer")); !kchm.isEmpty())
        QProcess::startDetached(kchm, {QStringLiteral("-showPage"), page, help});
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
    const QUrl url(UrlWithScheme(Address.trimmed()), QUrl::TolerantMode);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool DownloadFile(const QString &Address, const QString &FileName)
{
    try {
        const QUrl url(Address);
        const QString scheme = url.scheme().toLower();
        // Only web addresses: a file: or qrc: address would copy local files.
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return false;
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        request.setTransferTimeout(60000);
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            return false;
        QSaveFile file(FileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray body = reply->readAll();
        return file.write(body) == body.size() && file.commit();
    } catch (...) {
        return false;
    }
}

bool IsInternetConnected()
{
    if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()
        && QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability)) {
        const auto reachability = QNetworkInformation::instance()->reachability();
        if (reachability != QNetworkInformation::Reachability::Unknown)
            return reachability == QNetworkInformation::Reachability::Online;
    }
    const QUrl site(TGlobalResources::Nirel_URL());
    if (site.host().isEmpty())
        return false;
    QTcpSocket probe;
    probe.connectToHost(site.host(), site.port(site.scheme() == QLatin1String("https") ? 443 : 80));
    return probe.waitForConnected(3000);
}

QString FormatFileSize(qint64 Bytes)
{
    // The pattern "#.##": at most two decimals, no trailing zeros, and no
    // digit before the point for a value below 1 (so zero shows nothing).
    const auto pattern = [](double value) {
        QString text = QLocale::c().toString(value, 'f', 2);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        if (text.startsWith(QLatin1Char('0')))
            text.remove(0, 1);
        return text;
    };
    constexpr double KB = 1024.0, MB = 1048576.0, GB = 1073741824.0;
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
    const qint64 w = picture.width(), h = picture.height();
    if (picture.isNull() || w == 0 || h == 0)
        return;
    Image->setScaledContents(true);
    // Relatively taller: h / BoxHeight >= w / BoxWidth.
    if (h * BoxWidth >= w * BoxHeight) {
        const int width = int(w * BoxHeight / h);
        Image->setGeometry(BoxLeft + (BoxWidth - width) / 2, BoxTop, width, BoxHeight);
    } else {
        const int height = int(h * BoxWidth / w);
        Image->setGeometry(BoxLeft, BoxTop + (BoxHeight - height) / 2, BoxWidth, height);
    }
}

int KeyboardLayoutGroup(const QByteArray &RuleNames, int Language)
{
    const char *wanted = Language == 0 ? "us" : Language == 1 ? "ir" : nullptr;
    const QList<QByteArray> names = RuleNames.split('\0');
    if (!wanted || names.size() < 3)
        return -1;
    const QList<QByteArray> layouts = names[2].split(',');
    for (int i = 0; i < layouts.size() && i < 4; ++i)
        if (layouts[i].trimmed() == wanted)
            return i;
    return -1;
}

void SwitchKeyboardLayout(int Language)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display())
        return;
    xcb_connection_t *c = x11->connection();
    const QByteArray atomName = QByteArrayLiteral("_XKB_RULES_NAMES");
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, atomName.size(), atomName.constData()), nullptr), &free);
    if (!atom || atom->atom == XCB_NONE)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr),
        &free);
    if (!property)
        return;
    const int group = KeyboardLayoutGroup(
        QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                   xcb_get_property_value_length(property.get())),
        Language);
    if (group < 0)
        return;
    // The lock request lives in Xlib's XKB part, which the xcb platform has loaded.
    using LockGroup = int (*)(void *, unsigned, unsigned);
    using Flush = int (*)(void *);
    static void *xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib)
        return;
    const auto lock = reinterpret_cast<LockGroup>(dlsym(xlib, "XkbLockGroup"));
    const auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
    constexpr unsigned XkbUseCoreKbd = 0x0100;
    if (lock && flush) {
        lock(x11->display(), XkbUseCoreKbd, unsigned(group));
        flush(x11->display());
    }
}

QFont TStoredFont::ToQFont() const
{
    QFont font(Name);
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

QString FontToString(const TStoredFont &Font)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(Font.Name).arg(Font.Charset).arg(Font.Color).arg(Font.Size).arg(Font.Style);
}

TStoredFont MainWindowFont()
{
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow"))
            main = w;
    const QFont font = main ? main->font() : QApplication::font();
    TStoredFont stored;
    stored.Name = font.family();
    stored.Charset = 178;
    stored.Size = font.pointSize() > 0 ? font.pointSize() : stored.Size;
    stored.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0)
                   | (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return stored;
}

TStoredFont StringToFont(const QString &Text)
{
    const QStringList parts = Text.split(QLatin1Char(','));
    if (Text.isEmpty() || parts.size() < 2)
        return MainWindowFont();
    const auto number = [](const QString &part, int fallback) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        return ok ? value : fallback;
    };
    TStoredFont font;
    if (const QString name = parts[0].trimmed(); !name.isEmpty())
        font.Name = name;
    // Each number counts only when a comma follows it; the style is all that
    // follows the fourth comma.
    if (parts.size() > 2) {
        const int charset = number(parts[1], font.Charset);
        font.Charset = charset >= 0 && charset <= 255 ? charset : font.Charset;
    }
    if (parts.size() > 3)
        font.Color = number(parts[2], font.Color);
    if (parts.size() > 4) {
        font.Size = number(parts[3], font.Size);
        font.Style = number(parts.mid(4).join(QLatin1Char(',')), font.Style);
    }
    return font;
}

double PixelToMM(double Pixels)
{
    return Pixels * 25.4 / 96.0;
}

double MMToPixel(double Millimetres)
{
    return Millimetres * 96.0 / 25.4;
}
