#include "Utility/NetHooks.h"

#include <QDir>
#include <QtGlobal>

// Until the message routines, the utilities and the settings table are
// linked in, these stand in with the plainest behaviour that keeps callers
// working; each is replaced by the one call it names.
namespace NetHooks {

// GetDataPath
std::function<QString()> DataPath = [] { return QDir::homePath() + QLatin1Char('/'); };

// ShowMessageOK
std::function<void(const QString &, const QString &, int, const QString &)> ShowMessageOK =
    [](const QString &instruction, const QString &content, int, const QString &details) {
        qWarning("%s: %s (%s)", qUtf8Printable(instruction), qUtf8Printable(content),
                 qUtf8Printable(details));
    };

// GetAppID, GetAppVersion
std::function<int()> AppID = [] { return 1; };
std::function<QString(bool)> AppVersion = [](bool) { return QStringLiteral("4.05"); };

// Settings of the web-service endpoint.
std::function<QString()> WebServiceAddress = [] {
    return QStringLiteral("https://service.nirel.example/WebService.asmx");
};
std::function<QString()> WebServiceNamespace = [] { return QStringLiteral("http://nirel.example/"); };

// Settings record, category 8 code 4; SaveSettingStr(8, 4, ID)
namespace {
QString gLastShown;
}
std::function<QString()> LastShownMessageID = [] { return gLastShown; };
std::function<void(const QString &)> SaveLastShownMessageID = [](const QString &id) { gLastShown = id; };

} // namespace NetHooks
