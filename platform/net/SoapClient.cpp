/*
 * Makes a blocking SOAP 1.2 call out of Qt's asynchronous network classes. Call builds the
 * envelope, posts it and waits in a local event loop that the reply's end or an abort leaves. It
 * then sorts out transport failures and hands the body to ReadEnvelope, which finds the result
 * element or throws. The parsed document stays in the object, because the returned element is a
 * node of it.
 */
#include "platform/net/SoapClient.h"

#include "platform/jobs/Job.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamWriter>

const QString TSoapClient::Soap12Namespace = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

namespace {
constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr int kCancelCheckMs = 50;
} // namespace

TSoapClient::TSoapClient(const QUrl &endpoint, const QString &nameSpace, int timeoutMs)
    : fEndpoint(endpoint), fNameSpace(nameSpace), fTimeoutMs(timeoutMs)
{
}

// Nests the operation in Body and Envelope. The parameters keep the order of the list, and the
// writer escapes their text.
QByteArray TSoapClient::BuildEnvelope(const QString &nameSpace, const QString &operation,
                                      const Parameters &parameters)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared ahead of the start element, so the prefix lands on the Envelope and serves the Body
    // too.
    xml.writeNamespace(Soap12Namespace, QStringLiteral("soap12"));
    xml.writeStartElement(Soap12Namespace, QStringLiteral("Envelope"));
    xml.writeStartElement(Soap12Namespace, QStringLiteral("Body"));
    // Makes the service's namespace the default from the operation's element down, so the
    // operation and its parameters carry no prefix.
    xml.writeDefaultNamespace(nameSpace);
    xml.writeStartElement(nameSpace, operation);
    for (const auto &p : parameters)
        xml.writeTextElement(nameSpace, p.first, p.second);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Checks the answer from the outside in and throws at the first mismatch. The returned element
// belongs to the caller's document, which must be kept as long as the element is used.
QDomElement TSoapClient::ReadEnvelope(const QByteArray &answer, const QString &nameSpace,
                                      const QString &operation, QDomDocument &document)
{
    QString message;
    int line = 0;
    // The true turns on namespace processing; without it the namespace and local name tests below
    // could not match.
    if (!document.setContent(answer, true, &message, &line))
        throw ESoapError(QStringLiteral("The answer is not XML: %1 (line %2)").arg(message).arg(line), true);
    const QDomElement envelope = document.documentElement();
    if (envelope.namespaceURI() != Soap12Namespace || envelope.localName() != QLatin1String("Envelope"))
        throw ESoapError(QStringLiteral("The answer is not a SOAP 1.2 envelope"), true);
    const QDomElement body = envelope.firstChildElement(QStringLiteral("Body"));
    if (body.isNull() || body.namespaceURI() != Soap12Namespace)
        throw ESoapError(QStringLiteral("The answer has no SOAP body"), true);
    const QDomElement content = body.firstChildElement();
    // Tested before the response's name, or a fault would be reported as an unexpected answer and
    // its reason lost. It is no parse error, since the envelope was readable.
    if (content.namespaceURI() == Soap12Namespace && content.localName() == QLatin1String("Fault")) {
        QString reason = content.firstChildElement(QStringLiteral("Reason"))
                             .firstChildElement(QStringLiteral("Text"))
                             .text()
                             .trimmed();
        if (reason.isEmpty())
            reason = QStringLiteral("The server reported a fault");
        throw ESoapError(reason, false);
    }
    // For an operation "Ping" the body must hold "PingResponse", and the loop below looks in it
    // for "PingResult".
    if (content.isNull() || content.namespaceURI() != nameSpace
        || content.localName() != operation + QStringLiteral("Response"))
        throw ESoapError(QStringLiteral("The answer is not a response to %1").arg(operation), true);
    QDomElement result;
    // Goes through all children instead of stopping at the first match, so a second result is
    // refused. With no match the null element is returned.
    for (QDomElement e = content.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.namespaceURI() == nameSpace && e.localName() == operation + QStringLiteral("Result")) {
            if (!result.isNull())
                throw ESoapError(QStringLiteral("The answer holds two results"), true);
            result = e;
        }
    }
    return result;
}

QDomElement TSoapClient::Call(const QString &operation, const Parameters &parameters)
{
    // The local event loop below waits for the answer: only ever on a job's worker.
    Tarkeen::Jobs::RequireWorkerThread("A web-service call");
    const QString scheme = fEndpoint.scheme().toLower();
    if (!fEndpoint.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw ESoapError(QStringLiteral("Invalid service address"), false);

    QNetworkAccessManager manager;
    // A redirect is not followed; it ends the reply and is refused by the status check below.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(fEndpoint);
    // Joined without a separator, so a slash between the two has to come from the namespace
    // itself.
    const QString action = fNameSpace + operation;
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/soap+xml; charset=utf-8; action=\"%1\"").arg(action));
    // Ends the request when no data moves for this long. The deadline timer below bounds the whole
    // call, even if the answer keeps trickling in.
    request.setTransferTimeout(fTimeoutMs);

    QNetworkReply *reply = manager.post(request, BuildEnvelope(fNameSpace, operation, parameters));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool timedOut = false, cancelled = false, tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(fTimeoutMs);
    // Cancelled is a plain function that sends no signal, so it is asked every 50 ms while the
    // loop runs. An unset function counts as not cancelled.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Cancelled && Cancelled()) {
            cancelled = true;
            reply->abort();
        }
    });
    poll.start(kCancelCheckMs);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A reply that has already finished will not emit its signal again, and the loop would miss
    // its quit.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    poll.stop();
    // Only queues the deletion; the reply can still be read below.
    reply->deleteLater();

    // Comes first because an abort also leaves OperationCanceledError, which the next test reports
    // as a timeout.
    if (cancelled)
        throw ESoapError(QStringLiteral("The call was cancelled"), false);
    if (timedOut || reply->error() == QNetworkReply::OperationCanceledError)
        throw ESoapError(QStringLiteral("The service did not answer in time"), false);
    if (tooLarge)
        throw ESoapError(QStringLiteral("The answer is too large"), true);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // A SOAP fault comes with status 500 and an envelope; read it for its reason.
    if (reply->error() != QNetworkReply::NoError && !(status == 500 && !answer.isEmpty()))
        throw ESoapError(reply->errorString(), false);
    // Catches replies that Qt does not count as errors but that carry no envelope to read, such as
    // a redirect or status 204.
    if (status != 200 && status != 500)
        throw ESoapError(QStringLiteral("The service answered with HTTP status %1").arg(status), false);
    // Replaces the tree of the call before, so a caller should be done with one result before
    // making the next call on this object.
    fDocument = QDomDocument();
    return ReadEnvelope(answer, fNameSpace, operation, fDocument);
}
