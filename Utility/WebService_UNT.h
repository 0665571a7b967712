#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class TSoapClient;

// Structures that travel to and from the maker's web service. Every property
// is an optional string element, written only when it was set.
class TRemotable
{
public:
    virtual ~TRemotable() = default;
    virtual QString TypeName() const = 0;
    virtual const QStringList &PropertyNames() const = 0;

    int PropertyCount() const { return fValues.size(); }
    QString Property(int index) const { return fValues.value(index); }
    void SetProperty(int index, const QString &value)
    {
        fValues[index] = value;
        fStored[index] = true;
    }
    bool IsStored(int index) const { return fStored.value(index); }
    bool operator==(const TRemotable &other) const
    {
        return fValues == other.fValues && fStored == other.fStored;
    }

protected:
    explicit TRemotable(int count) : fValues(count), fStored(count, false) {}

private:
    QVector<QString> fValues;
    QVector<bool> fStored;
};

#define TARKEEN_REMOTABLE_PROPERTY(Name, Index)                          \
    QString Name() const { return Property(Index); }                     \
    void Set##Name(const QString &value) { SetProperty(Index, value); }  \
    bool Name##_Specified() const { return IsStored(Index); }

class FtpStructure : public TRemotable
{
public:
    FtpStructure() : TRemotable(5) {}
    QString TypeName() const override { return QStringLiteral("FtpStructure"); }
    const QStringList &PropertyNames() const override;
    TARKEEN_REMOTABLE_PROPERTY(HostName, 0)
    TARKEEN_REMOTABLE_PROPERTY(UserName, 1)
    TARKEEN_REMOTABLE_PROPERTY(Password, 2)
    TARKEEN_REMOTABLE_PROPERTY(Directory, 3)
    TARKEEN_REMOTABLE_PROPERTY(Passive, 4)
};

class UpdateStructureNew : public TRemotable
{
public:
    UpdateStructureNew() : TRemotable(5) {}
    QString TypeName() const override { return QStringLiteral("UpdateStructureNew"); }
    const QStringList &PropertyNames() const override;
    TARKEEN_REMOTABLE_PROPERTY(PublishedDate, 0)
    TARKEEN_REMOTABLE_PROPERTY(Version, 1)
    TARKEEN_REMOTABLE_PROPERTY(DownloadLink, 2)
    TARKEEN_REMOTABLE_PROPERTY(Description, 3)
    TARKEEN_REMOTABLE_PROPERTY(Feature, 4)
};

class MessageStructure : public TRemotable
{
public:
    MessageStructure() : TRemotable(3) {}
    QString TypeName() const override { return QStringLiteral("MessageStructure"); }
    const QStringList &PropertyNames() const override;
    TARKEEN_REMOTABLE_PROPERTY(ID, 0)
    TARKEEN_REMOTABLE_PROPERTY(Subject, 1)
    TARKEEN_REMOTABLE_PROPERTY(URL, 2)
};

class UpdateStructure : public TRemotable
{
public:
    UpdateStructure() : TRemotable(3) {}
    QString TypeName() const override { return QStringLiteral("UpdateStructure"); }
    const QStringList &PropertyNames() const override;
    TARKEEN_REMOTABLE_PROPERTY(PublishedDate, 0)
    TARKEEN_REMOTABLE_PROPERTY(Version, 1)
    TARKEEN_REMOTABLE_PROPERTY(DownloadLink, 2)
};

#undef TARKEEN_REMOTABLE_PROPERTY

using ArrayOfString = QStringList;

// The maker's web service. Each call blocks the calling thread until the
// answer arrives or the transport's time limit passes, and throws ESoapError
// on failure; a result the answer leaves out is an empty structure or none.
class Nirel_WebServiceSoap
{
public:
    explicit Nirel_WebServiceSoap(std::unique_ptr<TSoapClient> transport);
    ~Nirel_WebServiceSoap();

    FtpStructure GetDownloadFtpAccount(quint8 ApplicationType, const QString &Version);
    std::optional<ArrayOfString> GetChequeTemplete(quint8 ApplicationType, const QString &Version);
    MessageStructure GetMessage(quint8 ApplicationType);
    UpdateStructure GetLastVersion(quint8 ApplicationType, const QString &Version);
    UpdateStructureNew GetLastAvalabileVersion(quint8 ApplicationType, const QString &Version, bool IsPublic,
                                               const QString &Data);
    std::optional<QString> GetSupportTel(quint8 ApplicationType, const QString &Version);

    TSoapClient &Transport() { return *fTransport; }
    // Set when the interface was asked for through the service description.
    QString WSDLLocation, Service, Port;

private:
    std::unique_ptr<TSoapClient> fTransport;
};

// Address and namespace of the maker's web service: values of the program's
// key "WebService_URL" and "WebService_Namespace" when set, otherwise built
// on the maker's web address.
QString WebServiceAddress();
QString WebServiceNamespace();

// The service interface at Addr (the configured address when empty) in the
// configured namespace (when NameSpace is empty).
std::unique_ptr<Nirel_WebServiceSoap> GetNirel_WebServiceSoap(bool UseWSDL = false, const QString &Addr = {},
                                                              const QString &NameSpace = {},
                                                              int TimeoutMs = 30000);

// Fills a structure from its element; throws ESoapError when the element
// holds something other than plain text properties.
void ReadRemotable(const QDomElement &element, const QString &nameSpace, TRemotable &target);
