#pragma once

#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <stdexcept>

// An error of a SOAP call. ParseError marks an answer that could not be read
// as the expected envelope; the other errors carry the transport's or the
// server's own text.
class ESoapError : public std::runtime_error
{
public:
    ESoapError(const QString &message, bool parseError)
        : std::runtime_error(message.toStdString()), fMessage(message), fParseError(parseError)
    {
    }
    QString Message() const { return fMessage; }
    bool ParseError() const { return fParseError; }

private:
    QString fMessage;
    bool fParseError;
};

// SOAP 1.2, document-literal wrapped, UTF-8, over QNetworkAccessManager.
// A call runs on the calling thread, which must be a job's worker (Jobs), with a
// local event loop and ends within the time limit or soon after Cancelled
// turns true; it never follows redirects and refuses oversized answers.
class TSoapClient
{
public:
    using Parameters = QList<QPair<QString, QString>>;

    TSoapClient(const QUrl &endpoint, const QString &nameSpace, int timeoutMs = 30000);

    // Sends Operation with its parameters in order and returns the
    // "<Operation>Result" element of the answer (null when the answer has
    // none). Throws ESoapError.
    QDomElement Call(const QString &operation, const Parameters &parameters);

    // Checked while waiting; true ends the call at once.
    std::function<bool()> Cancelled;

    const QUrl &Endpoint() const { return fEndpoint; }
    const QString &NameSpace() const { return fNameSpace; }

    static QByteArray BuildEnvelope(const QString &nameSpace, const QString &operation,
                                    const Parameters &parameters);
    // The result element of an answer; throws ESoapError for a fault or a
    // document that is not the expected envelope.
    static QDomElement ReadEnvelope(const QByteArray &answer, const QString &nameSpace,
                                    const QString &operation, QDomDocument &document);

    static const QString Soap12Namespace;

private:
    QUrl fEndpoint;
    QString fNameSpace;
    int fTimeoutMs;
    QDomDocument fDocument;  // keeps the last result element alive
};
