/*
 * Reads the site address from the settings store, trimmed, so a value of blanks counts as no site
 * and opens nothing.
 */
#include "Utility/MakerSite.h"

#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

QString ConfiguredSite()
{
    return ReadRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL")).trimmed();
}

bool OpenMakerSite(const QString &Page)
{
    const QString site = ConfiguredSite();
    if (site.isEmpty())
        return false;
    OpenURL(site + Page);
    return true;
}
