#include "Utility/WebService_UNT.h"

const QStringList &FtpStructure::PropertyNames() const
{
    static const QStringList names{QStringLiteral("HostName"), QStringLiteral("UserName"),
                                   QStringLiteral("Password"), QStringLiteral("Directory"),
                                   QStringLiteral("Passive")};
    return names;
}

const QStringList &UpdateStructureNew::PropertyNames() const
{
    static const QStringList names{QStringLiteral("PublishedDate"), QStringLiteral("Version"),
                                   QStringLiteral("DownloadLink"), QStringLiteral("Description"),
                                   QStringLiteral("Feature")};
    return names;
}

const QStringList &MessageStructure::PropertyNames() const
{
    static const QStringList names{QStringLiteral("ID"), QStringLiteral("Subject"), QStringLiteral("URL")};
    return names;
}

const QStringList &UpdateStructure::PropertyNames() const
{
    static const QStringList names{QStringLiteral("PublishedDate"), QStringLiteral("Version"),
                                   QStringLiteral("DownloadLink")};
    return names;
}
