/*
 * Writes stamped lines to one small log file. A form message gets the active form's name and the
 * version in front, then goes through the same writer, which masks the database password and
 * either extends the file or starts it over. One mutex covers the size check and the write, so
 * threads cannot interleave lines. Exceptions end here as a false answer.
 */
#include "Utility/Logs_UNT.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QWidget>

#include "Utility/Application_Info_UNT.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/SmartDate_UNT.h"

namespace {

constexpr qint64 MaxLogSize = 2000;

QString Stamp(const QDateTime &now)
{
    return DateTimeToPersianDate(now) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

qint64 GetSizeOfFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.exists() ? info.size() : -1;
}

bool IsLogSizeValid(const QString &FileName)
{
    return GetSizeOfFile(FileName) < MaxLogSize;
}

QString LogFileName()
{
    return GetDataPath() + QStringLiteral("log.txt");
}

bool WriteLog(const QString &Text) noexcept
{
    try {
        static QMutex mutex;
        const QMutexLocker lock(&mutex);
        QString text = Text;
        const QString password = TGlobalResources::db_Password();
        // Replacing an empty string would put the stars between all the characters of the text.
        if (!password.isEmpty())
            text.replace(password, QStringLiteral("******"));
        const QByteArray line =
            (Stamp(QDateTime::currentDateTime()) + QStringLiteral("-------- ") + text + QLatin1Char('\n'))
                .toUtf8();

        const QString fileName = LogFileName();
        QFile file(fileName);
        // The size is tested before the write, so a 1999-byte log still takes one more line of any
        // length.
        const bool append = QFileInfo::exists(fileName) && IsLogSizeValid(fileName);
        // Owner-only: the log names the user's payees and files.
        if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        return file.write(line) == line.size() && file.flush();
    } catch (...) {
        return false;
    }
}

bool WriteFormLog(const QString &Text) noexcept
{
    try {
        const QWidget *form = QApplication::activeWindow();
        const QString name = form ? form->objectName() : QString();
        return WriteLog(name + QStringLiteral(" , ") + GetAppVersion(true) + QStringLiteral(" -- ") + Text);
    } catch (...) {
        return false;
    }
}
