#pragma once

#include <QString>

#include <functional>

// Settings that the web-service client and the message window read and
// write. Each points at the routine that provides it; tests may swap one for
// the length of a test.
namespace NetHooks {

// Address and namespace of the maker's web service.
extern std::function<QString()> WebServiceAddress;
extern std::function<QString()> WebServiceNamespace;
// Last server message shown to the user, as stored in the settings.
extern std::function<QString()> LastShownMessageID;
extern std::function<void(const QString &id)> SaveLastShownMessageID;

} // namespace NetHooks
