#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace Tarkeen {

// One mail with an exported report. Addresses in `to` are separated by "," or ";".
struct ReportMail {
    QString server;            // host name, or "smtp://host" / "smtps://host"
    int port = 25;
    QString user;
    QString password;          // only ever handed to the SMTP client
    QString from;
    QString to;
    QString subject;
    QString text;              // sent as plain text with an HTML alternative
    QStringList attachments;   // file paths
    int timeoutSeconds = 60;
};

// The error of a second send while one is under way.
inline constexpr const char *kMailBusyError = "Message sending / retrieving is in progress";

// Sends the mail over SMTP, with TLS when the server offers it. On failure *error says
// why; the text never holds the password. Runs on a background job's worker, never on
// the GUI thread; the transfer ends early, as a failure, soon after *cancel turns true.
bool SendReportMail(const ReportMail &mail, QString *error = nullptr, const std::atomic<bool> *cancel = nullptr);

}  // namespace Tarkeen
