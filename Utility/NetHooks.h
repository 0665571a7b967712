#pragma once

#include <QString>

#include <functional>

// The few core services that the web-service client, the downloader and the
// theme loader call. Each points at the routine that provides it; tests may
// swap one for the length of a test.
namespace NetHooks {

// Data root with its trailing separator.
extern std::function<QString()> DataPath;
// Standard OK box of the given kind (1 information ... 4 question).
extern std::function<void(const QString &instruction, const QString &content, int kind,
                          const QString &details)>
    ShowMessageOK;
// Application type and version sent with every web-service call.
extern std::function<int()> AppID;
extern std::function<QString(bool full)> AppVersion;
// Address and namespace of the maker's web service.
extern std::function<QString()> WebServiceAddress;
extern std::function<QString()> WebServiceNamespace;
// Last server message shown to the user, as stored in the settings.
extern std::function<QString()> LastShownMessageID;
extern std::function<void(const QString &id)> SaveLastShownMessageID;

} // namespace NetHooks
