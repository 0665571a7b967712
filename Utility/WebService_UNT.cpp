/*
 * Turns method calls into SOAP requests and the answers into typed structures. A call builds a
 * name and value list, hands it to the TSoapClient in fTransport and gets back a result element.
 * Structure results then pass through ReadStructure and ReadRemotable, which use the PropertyNames
 * lists to tie element names to the index slots of TRemotable; list and text results are read by
 * the method itself. The factory at the end settles address and namespace, from the registry or
 * the base address, before it makes the client.
 */
#include "Utility/WebService_UNT.h"

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "platform/net/SoapClient.h"

#include <QUrl>

// The position of a name here is the index its accessor uses in the header, and the count must
// equal the one given to the constructor. "Password" is third, so its text lands in slot 2, which
// Password() reads. Reordering one side alone would hand a text to the wrong accessor without any
// error.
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

namespace {

QString PlainText(const QDomElement &e)
{
    // text() joins the text of all descendants, so without this check an element holding "x" and a
    // child holding "y" would pass as "xy". An element with no content yields an empty string, not
    // an error.
    if (!e.firstChildElement().isNull())
        throw ESoapError(QStringLiteral("Element %1 holds elements instead of text").arg(e.localName()), true);
    return e.text();
}

bool IsNil(const QDomElement &e)
{
    // The attribute is looked up by namespace, so the prefix the service chose does not matter. A
    // missing attribute gives an empty string and counts as not nil.
    return e.attributeNS(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("nil"))
           == QLatin1String("true");
}

TSoapClient::Parameters AppParameters(quint8 applicationType, const QString &version)
{
    return {{QStringLiteral("ApplicationType"), QString::number(applicationType)},
            {QStringLiteral("Version"), version}};
}

// A missing or nil result leaves the value as constructed, with no property marked as stored. T
// must have a default constructor and derive from TRemotable.
template <typename T>
T ReadStructure(const QDomElement &result, const QString &nameSpace)
{
    T value;
    if (!result.isNull() && !IsNil(result))
        ReadRemotable(result, nameSpace, value);
    return value;
}

} // namespace

// Works in two passes: the first collects the texts by slot, the second stores the slots that were
// found. A property without an element keeps what the target held before, while an empty element
// is stored as an empty text and counts as set.
void ReadRemotable(const QDomElement &element, const QString &nameSpace, TRemotable &target)
{
    // Read into a copy so a bad element leaves the target as it was.
    std::vector<std::optional<QString>> values(target.PropertyCount());
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // The match is case-sensitive and the index goes straight into values, so PropertyNames
        // must not be longer than PropertyCount.
        const int index = target.PropertyNames().indexOf(e.localName());
        if (index < 0 || e.namespaceURI() != nameSpace)
            continue;  // unknown elements of a newer service are ignored
        // The slot is an optional, so a first element that was empty still makes the second one a
        // duplicate.
        if (values[index])
            throw ESoapError(QStringLiteral("Element %1 appears twice").arg(e.localName()), true);
        values[index] = PlainText(e);
    }
    for (int i = 0; i < target.PropertyCount(); ++i)
        if (values[i])
            target.SetProperty(i, *values[i]);
}

Nirel_WebServiceSoap::Nirel_WebServiceSoap(std::unique_ptr<TSoapClient> transport) : fTransport(std::move(transport)) {}

// Defined here because the header only declares TSoapClient, and the unique_ptr needs the complete
// type to delete it.
Nirel_WebServiceSoap::~Nirel_WebServiceSoap() = default;

FtpStructure Nirel_WebServiceSoap::GetDownloadFtpAccount(quint8 ApplicationType, const QString &Version)
{
    const QDomElement result =
        fTransport->Call(QStringLiteral("GetDownloadFtpAccount"), AppParameters(ApplicationType, Version));
    return ReadStructure<FtpStructure>(result, fTransport->NameSpace());
}

// No list at all (nullopt) is kept apart from a list element without children, which gives an
// empty list.
std::optional<ArrayOfString> Nirel_WebServiceSoap::GetChequeTemplete(quint8 ApplicationType, const QString &Version)
{
    const QDomElement result =
        fTransport->Call(QStringLiteral("GetChequeTemplete"), AppParameters(ApplicationType, Version));
    if (result.isNull() || IsNil(result))
        return std::nullopt;
    ArrayOfString lines;
    for (QDomElement e = result.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Stricter than ReadRemotable: a foreign element fails the call instead of being skipped.
        // An empty "string" element still adds an empty line, so the lines after it keep their
        // positions.
        if (e.localName() != QLatin1String("string") || e.namespaceURI() != fTransport->NameSpace())
            throw ESoapError(QStringLiteral("Unexpected element %1 in the template list").arg(e.localName()), true);
        lines.append(PlainText(e));
    }
    return lines;
}

MessageStructure Nirel_WebServiceSoap::GetMessage(quint8 ApplicationType)
{
    const QDomElement result = fTransport->Call(
        QStringLiteral("GetMessage"), {{QStringLiteral("ApplicationType"), QString::number(ApplicationType)}});
    return ReadStructure<MessageStructure>(result, fTransport->NameSpace());
}

UpdateStructure Nirel_WebServiceSoap::GetLastVersion(quint8 ApplicationType, const QString &Version)
{
    const QDomElement result =
        fTransport->Call(QStringLiteral("GetLastVersion"), AppParameters(ApplicationType, Version));
    return ReadStructure<UpdateStructure>(result, fTransport->NameSpace());
}

UpdateStructureNew Nirel_WebServiceSoap::GetLastAvalabileVersion(quint8 ApplicationType, const QString &Version,
                                                                 bool IsPublic, const QString &Data)
{
    TSoapClient::Parameters parameters = AppParameters(ApplicationType, Version);
    // The flag travels as the lower-case words that XML Schema uses for a boolean.
    parameters.append({QStringLiteral("IsPublic"), IsPublic ? QStringLiteral("true") : QStringLiteral("false")});
    parameters.append({QStringLiteral("Data"), Data});
    const QDomElement result = fTransport->Call(QStringLiteral("GetLastAvalabileVersion"), parameters);
    return ReadStructure<UpdateStructureNew>(result, fTransport->NameSpace());
}

std::optional<QString> Nirel_WebServiceSoap::GetSupportTel(quint8 ApplicationType, const QString &Version)
{
    const QDomElement result =
        fTransport->Call(QStringLiteral("GetSupportTel"), AppParameters(ApplicationType, Version));
    // As with the template list, nullopt means no answer, while an element without content returns
    // an empty text.
    if (result.isNull() || IsNil(result))
        return std::nullopt;
    return PlainText(result);
}

namespace {
QString ServiceSetting(const char *name, const QString &fallback)
{
    // An empty registry value counts as not set, so a setting can be cleared to return to the
    // fallback.
    const QString value = ReadRegistryString(TarkeenRegistryKey, QLatin1String(name));
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString WebServiceAddress()
{
    return ServiceSetting("WebService_URL", TGlobalResources::Nirel_URL() + QStringLiteral("/WebService.asmx"));
}

QString WebServiceNamespace()
{
    // The closing slash belongs to the name: namespaces are compared character by character, so
    // the same text without it would be a different namespace.
    return ServiceSetting("WebService_Namespace", TGlobalResources::Nirel_URL() + QLatin1Char('/'));
}

std::unique_ptr<Nirel_WebServiceSoap> GetNirel_WebServiceSoap(bool UseWSDL, const QString &Addr,
                                                              const QString &NameSpace, int TimeoutMs)
{
    // Address and namespace fall back separately, so a caller may give one and leave the other to
    // the configuration.
    const QString address = Addr.isEmpty() ? WebServiceAddress() : Addr;
    const QString nameSpace = NameSpace.isEmpty() ? WebServiceNamespace() : NameSpace;
    auto service = std::make_unique<Nirel_WebServiceSoap>(
        std::make_unique<TSoapClient>(QUrl(address), nameSpace, TimeoutMs));
    // The client already has its address here. This branch only fills the three descriptive fields
    // and fetches nothing.
    if (UseWSDL) {
        service->WSDLLocation = address + QStringLiteral("?WSDL");
        service->Service = QStringLiteral("Nirel_WebService");
        service->Port = QStringLiteral("Nirel_WebServiceSoap12");
    }
    return service;
}
