// INI files as they are found on disk: any file reads without harm, and a value
// written into it (line breaks made blanks) reads back as written, trimmed,
// while every other key keeps its value.
#include "FuzzSupport.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Tarkeen::Ini;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    // The first line of the input names the value to write, the rest is the file.
    const QByteArray bytes = FuzzBytes(Data, Size);
    const qsizetype cut = bytes.indexOf('\n');
    const QString value = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(cut < 0 ? QByteArray() : bytes.mid(cut + 1));
    }
    const auto other = ReadValue(path, QStringLiteral("General"), QStringLiteral("Other"));
    ReadValue(path, QStringLiteral("General"), QStringLiteral("Key"));
    if (!WriteValue(path, QStringLiteral("General"), QStringLiteral("Key"), value))
        return 0;
    QString expected = value;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto back = ReadValue(path, QStringLiteral("General"), QStringLiteral("Key"));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == expected.trimmed());
    FUZZ_CHECK(ReadValue(path, QStringLiteral("General"), QStringLiteral("Other")) == other);
    return 0;
}
