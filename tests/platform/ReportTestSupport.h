#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include "platform/report/ReportData.h"
#include "platform/report/ReportMail.h"
#include "platform/report/ReportTemplate.h"

namespace ReportTest {

// The loopback SMTP server of the fixtures, for the life of one test.
class SmtpSink {
public:
    // With stall, the server takes the message's envelope and then never answers.
    SmtpSink(const QString &user, const QString &password, bool stall = false)
    {
        QStringList args{QStringLiteral(TARKEEN_FIXTURES_DIR "/report/smtp_sink.py"), m_dir.path(), user, password};
        if (stall) args << QStringLiteral("stall");
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (m_process.waitForReadyRead(20000)) port = m_process.readLine().trimmed().toInt();
    }
    ~SmtpSink()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    // True once a stalling server holds the whole message and keeps its answer back.
    bool stalled() const { return QFile::exists(m_dir.filePath(QStringLiteral("stalled"))); }
    QJsonObject waitForMail(int number = 1)
    {
        QFile file(m_dir.filePath(QStringLiteral("mail%1.json").arg(number)));
        if (!QTest::qWaitFor([&file] { return file.exists(); }, 10000)) return {};
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    int port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

// A mail to the loopback server with the login the sinks accept.
inline Tarkeen::ReportMail BaseMail(int port)
{
    Tarkeen::ReportMail mail;
    mail.server = QStringLiteral("127.0.0.1");
    mail.port = port;
    mail.user = QStringLiteral("nirel");
    mail.password = QStringLiteral("s3cret-Pa55");
    mail.from = QStringLiteral("report@example.com");
    mail.to = QStringLiteral("one@example.com; two@example.com");
    mail.subject = QStringLiteral("گزارش چک ها");
    mail.text = QStringLiteral("سلام <b>\nگزارش پیوست است.");
    mail.timeoutSeconds = 20;
    return mail;
}

// One word as pdftotext -bbox finds it, in millimetres from the page's top-left corner.
struct PdfWord {
    int page;
    double left, top, right, bottom;
    QString text;
};

inline QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline std::vector<PdfWord> PdfWords(const QString &pdf)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>|<page "));
    std::vector<PdfWord> words;
    int pageNo = 0;
    constexpr double mmPerPt = 25.4 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) { ++pageNo; continue; }
        QTextDocument doc;
        doc.setHtml(m.captured(5));
        words.push_back({pageNo, m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt,
                         m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt, doc.toPlainText()});
    }
    return words;
}

inline int PdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(Run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The PDF's text with Arabic presentation forms folded to their letters and the
// embedding marks dropped; the order of the letters is what the file holds.
inline QString PdfText(const QString &pdf)
{
    QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text.normalized(QString::NormalizationForm_KC);
}

inline std::shared_ptr<Tarkeen::ReportTemplate> SampleTemplate()
{
    QFile file(QStringLiteral(":/report/SampleList_FR"));
    file.open(QIODevice::ReadOnly);
    auto t = Tarkeen::ReportTemplate::load(file);
    return t ? std::make_shared<Tarkeen::ReportTemplate>(*t) : nullptr;
}

// Rows "Item-001" ... with amounts that carry quarters, so a sum in floating point
// would drift where ours must not.
inline std::shared_ptr<Tarkeen::MemoryDataset> SampleRows(int count)
{
    auto ds = std::make_shared<Tarkeen::MemoryDataset>(QStringList{QStringLiteral("Row"), QStringLiteral("Title"), QStringLiteral("Amount")});
    for (int i = 1; i <= count; ++i)
        ds->addRow({i, QStringLiteral("Item-%1").arg(i, 3, 10, QLatin1Char('0')),
                    QString::number((i * 7919) % 100000) + QStringLiteral(".") + QString::number((i % 4) * 25).rightJustified(2, QLatin1Char('0'))});
    return ds;
}

}  // namespace ReportTest
