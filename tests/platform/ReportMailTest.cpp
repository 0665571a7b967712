/*
 * Sends mails through SendReportMail to loopback servers and checks what arrives, or which error
 * comes back. Good and refused logins go to an SmtpSink, which stores each accepted mail as JSON
 * for the test to read back. Hanging servers are played by a QTcpServer that listens but sends
 * nothing. The tests start from BaseMail and change the fields they are about. Waiting calls need
 * a thread of their own, because SendReportMail throws on the GUI thread.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include "platform/report/ReportMail.h"

#include "ReportTestSupport.h"

using namespace Tarkeen;
using ReportTest::BaseMail;
using ReportTest::SmtpSink;

namespace {

// Sending waits on the server, so it runs off this (the GUI) thread, as in a job.
bool Send(const ReportMail &mail, QString *error, const std::atomic<bool> *cancel = nullptr)
{
    // The thread writes to this local by reference; join() keeps it alive until the write is done
    // and makes the value visible here.
    bool sent = false;
    std::thread sender([&] { sent = SendReportMail(mail, error, cancel); });
    sender.join();
    return sent;
}

}  // namespace


TEST(ReportMail, ArrivesWithSubjectTextAndAttachment)
{
    SmtpSink sink(QStringLiteral("nirel"), QStringLiteral("s3cret-Pa55"));
    ASSERT_GT(sink.port, 0);
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("گزارش.pdf"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();

    ReportMail mail = BaseMail(sink.port);
    // In UTF-8 these Persian letters take two bytes each, so the subject is too long for one
    // encoded word of a mail header and must be put together again on arrival.
    mail.subject += QStringLiteral(" - فهرست چک های دریافتی و پرداختی شرکت در ماه گذشته");
    mail.attachments = {attachment};
    QString error;
    ASSERT_TRUE(Send(mail, &error)) << error.toStdString();

    const QJsonObject got = sink.waitForMail();
    EXPECT_EQ(got[QStringLiteral("subject")].toString(), mail.subject);
    EXPECT_EQ(got[QStringLiteral("text")].toString().trimmed(), mail.text.replace(QLatin1Char('\n'), QStringLiteral("\n")).trimmed());
    // The text holds a literal "<b>", which has to reach the HTML part escaped and not as a tag.
    EXPECT_TRUE(got[QStringLiteral("html")].toString().contains(QStringLiteral("<p>سلام &lt;b&gt;")));
    EXPECT_EQ(got[QStringLiteral("login")].toString(), QStringLiteral("nirel"));
    EXPECT_EQ(got[QStringLiteral("to")].toArray().size(), 2);
    const QJsonArray files = got[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("گزارش.pdf"));
    EXPECT_EQ(files[0].toObject()[QStringLiteral("size")].toInt(), 5000);
}

TEST(ReportMail, RefusedLoginFailsWithoutShowingThePassword)
{
    // BaseMail logs in with another password than this one, so the sink refuses it.
    SmtpSink sink(QStringLiteral("nirel"), QStringLiteral("other"));
    ASSERT_GT(sink.port, 0);
    ReportMail mail = BaseMail(sink.port);
    mail.timeoutSeconds = 3;   // the server holds back its answer to a bad login
    QString error;
    EXPECT_FALSE(Send(mail, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("s3cret"))) << error.toStdString();
}

TEST(ReportMail, ASilentServerTimesOut)
{
    // Connections wait in the backlog and never get a greeting.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ReportMail mail = BaseMail(silent.serverPort());
    mail.timeoutSeconds = 1;
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_FALSE(Send(mail, &error));
    // Far above the one second asked for, so a slow machine still passes.
    EXPECT_LT(timer.elapsed(), 15000);
}

TEST(ReportMail, ACancelledSendingEndsBeforeItsTimeOut)
{
    QTcpServer silent;  // never greets, as a server that hangs
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ReportMail mail = BaseMail(silent.serverPort());
    // With 60 seconds to go, an end within 500 ms can only come from the cancel flag.
    mail.timeoutSeconds = 60;
    std::atomic<bool> cancel{false};
    QString error;
    bool sent = true;
    // Send() joins before it returns, so this test needs its own thread to cancel midway. Until
    // the join the checks must be EXPECT: an ASSERT would return and destroy a joinable thread,
    // which ends the program.
    std::thread sender([&] { sent = SendReportMail(mail, &error, &cancel); });
    // Cancelled once connected, while the client waits for the greeting.
    EXPECT_TRUE(silent.waitForNewConnection(10000));
    QElapsedTimer timer;
    timer.start();
    cancel = true;
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, QStringLiteral("sending cancelled"));
    EXPECT_LT(timer.elapsed(), 500);
}

TEST(ReportMail, OnTheGuiThreadItRefusesToWait)
{
    EXPECT_THROW(SendReportMail(BaseMail(1)), std::logic_error);
}

TEST(ReportMail, BadFieldsAreRefusedBeforeConnecting)
{
    // Each entry spoils one field of a good mail and gives a fragment the error must contain.
    const struct { void (*change)(ReportMail &); const char *why; } cases[] = {
        {[](ReportMail &m) { m.subject = QStringLiteral("hi\r\nBcc: x@example.com"); }, "line break"},
        {[](ReportMail &m) { m.to = QStringLiteral("a@example.com, b@x.com>\r\nRCPT TO:<c@x.com"); }, "recipient"},
        {[](ReportMail &m) { m.to = QString(); }, "no recipient"},
        {[](ReportMail &m) { m.from = QStringLiteral("nobody"); }, "sender"},
        {[](ReportMail &m) { m.server = QStringLiteral("host/evil?x"); }, "server"},
        {[](ReportMail &m) { m.port = 70000; }, "port"},
        {[](ReportMail &m) { m.attachments = {QStringLiteral("/no/such/file.pdf")}; }, "not found"},
    };
    for (const auto &c : cases) {
        // A fresh mail for each case keeps one spoilt field from hiding the next.
        ReportMail mail = BaseMail(1);
        c.change(mail);
        QString error;
        EXPECT_FALSE(Send(mail, &error)) << c.why;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    }
}
