#include "Utility/NetHooks.h"

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace NetHooks {

namespace {
// A value of the program's key overrides the default built on the maker's
// address.
QString Setting(const char *name, const QString &fallback)
{
    const QString value = ReadRegistryString(TarkeenRegistryKey, QLatin1String(name));
    return value.isEmpty() ? fallback : value;
}
} // namespace

std::function<QString()> WebServiceAddress = [] {
    return Setting("WebService_URL", TGlobalResources::Nirel_URL() + QStringLiteral("/WebService.asmx"));
};
std::function<QString()> WebServiceNamespace = [] {
    return Setting("WebService_Namespace", TGlobalResources::Nirel_URL() + QLatin1Char('/'));
};

// Settings record, category 8 code 4, and SaveSettingStr(8, 4, ID): the
// settings table has not landed yet, so the value lives for the run only.
namespace {
QString gLastShown;
}
std::function<QString()> LastShownMessageID = [] { return gLastShown; };
std::function<void(const QString &)> SaveLastShownMessageID = [](const QString &id) { gLastShown = id; };

} // namespace NetHooks
