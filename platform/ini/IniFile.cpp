/*
 * Reads and edits single values in a text file of "[section]" headings and "key=value" lines.
 * Nothing is kept between calls: each one reads the whole file into lines, finds its place there
 * and, for a change, writes all the lines back. Lines it does not touch, comments among them, keep
 * their text and order. Section and key names match without regard to case.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The mark is not put back, so a file that is changed loses it, just as its "\r\n" line ends
    // become "\n".
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The newline that ends the file leaves an empty piece after the split: "a=1\n" gives "a=1"
    // and "". Kept, it would add a blank line at every rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteLines(const QString &fileName, const QStringList &lines)
{
    // QSaveFile replaces the old file only at commit, so a failed write leaves that file as it
    // was.
    QSaveFile file(fileName);
    // Asked before the commit, after which the file exists in either case.
    const bool made = !QFile::exists(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // Settings and histories name the user's payees: a new file is owner-only.
    if (made)
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Text after the bracket is ignored, so "[Main] ; note" names Main. "[]" is a heading with an
// empty name, not an ordinary line.
std::optional<QString> SectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or an empty text for any other line.
QString KeyOf(const QString &line)
{
    if (IsComment(line))
        return {};
    // The first "=" divides the line, so a value may hold more of them.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct TKeyPlace
{
    qsizetype SectionLine = -1;  // the "[section]" line
    qsizetype SectionEnd = -1;   // one past the section's last key line
    qsizetype KeyLine = -1;
};

// Searches the first section of that name only, and the first of duplicate keys wins. SectionEnd
// moves on key lines alone: with "[A]", "x=1", "", "[B]" it is 2, so a new key lands under x and
// above the blank line.
TKeyPlace Find(const QStringList &lines, const QString &section, const QString &ident)
{
    TKeyPlace place;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            if (inSection)
                break;
            inSection = SameName(*name, section);
            if (inSection)
                place.SectionLine = i, place.SectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const QString key = KeyOf(lines[i]);
        if (key.isEmpty())
            continue;
        place.SectionEnd = i + 1;
        if (place.KeyLine < 0 && SameName(key, ident))
            place.KeyLine = i;
    }
    return place;
}

}  // namespace

namespace Tarkeen::Ini {

// An absent key gives no value, while "key=" gives an empty text. Blanks around a value are not
// returned.
std::optional<QString> ReadValue(const QString &FileName, const QString &Section, const QString &Key)
{
    const QStringList lines = ReadLines(FileName);
    const TKeyPlace place = Find(lines, Section, Key);
    if (place.KeyLine < 0)
        return std::nullopt;
    const QString &line = lines[place.KeyLine];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool WriteValue(const QString &FileName, const QString &Section, const QString &Key, const QString &Value)
{
    if (Key.trimmed().isEmpty())
        return false;
    QString value = Value;
    // A line break would split the entry in two. The pair goes first so that "\r\n" becomes one
    // blank, not two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = Key.trimmed() + QLatin1Char('=') + value;

    QStringList lines = ReadLines(FileName);
    const TKeyPlace place = Find(lines, Section, Key.trimmed());
    if (place.KeyLine >= 0)
        lines[place.KeyLine] = line;
    else if (place.SectionLine >= 0)
        lines.insert(place.SectionEnd, line);
    else {
        // Sets a new section off from the text before it, without doubling a blank line already
        // there.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + Section + QLatin1Char(']') << line;
    }
    return WriteLines(FileName, lines);
}

bool DeleteValue(const QString &FileName, const QString &Section, const QString &Key)
{
    QStringList lines = ReadLines(FileName);
    const TKeyPlace place = Find(lines, Section, Key);
    // An absent key counts as deleted, and the file is not rewritten.
    if (place.KeyLine < 0)
        return true;
    lines.removeAt(place.KeyLine);
    return WriteLines(FileName, lines);
}

// Drops each section of that name, not just the first, with its comments and blank lines up to the
// next heading. When there is none, the file stays untouched.
bool EraseSection(const QString &FileName, const QString &Section)
{
    QStringList lines = ReadLines(FileName);
    bool found = false;
    bool inSection = false;
    QStringList kept;
    for (const QString &line : std::as_const(lines)) {
        if (const auto name = SectionName(line)) {
            inSection = SameName(*name, Section);
            found = found || inSection;
        }
        if (!inSection)
            kept << line;
    }
    if (!found)
        return true;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return WriteLines(FileName, kept);
}

}  // namespace Tarkeen::Ini
