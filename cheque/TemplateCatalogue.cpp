/*
 * Moves catalogue rows between the web answer, the XML of Offline.dat and the installers.
 * VerifyCatalogueLines gives out the answer's lines only once their signature has checked, and
 * ParseServerTemplateLine makes a row of one such line; CatalogueToPacket and CatalogueFromPacket
 * write and read the same rows as XML. Both row readers go through CheckCatalogueRow, so a row
 * they keep has a known group and a URL that GetLocalFileName can turn into a path, which
 * InstallCataloguePackages then uses. Nothing is kept between calls.
 */
#include "cheque/TemplateCatalogue.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/Downloader_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/ProductSignature.h"
#include "cheque/Installer_UNT.h"
#include "cheque/TemplateCatalogue_Texts.h"
#include "controls/SmartFaDate_NRL_UNT.h"
#include "platform/sign/SignedProgram.h"

namespace {

struct TPacketField
{
    const char *Name;
    int Width;  // 0: a whole number
};

// CatalogueToPacket pairs these with its values array by index, so a field added or moved here
// must be added or moved there too. Reading goes by attribute name and does not depend on the
// order.
constexpr TPacketField kFields[] = {{"Row", 0},      {"ID", 0},          {"Name", 200},
                                    {"Capacity", 20}, {"Version", 20},    {"LastUpdate", 10},
                                    {"GroupName", 20}, {"GroupID", 0},    {"URL", 255}};

// The first character of Text that an XML file cannot hold, which Offline.dat
// would lose: controls but tab, line feed and carriage return, U+FFFE, U+FFFF
// and halves of surrogate pairs standing alone. -1 when there is none.
qsizetype FirstUnkeptCharacter(const QString &Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        // A high half followed by a low half is one whole character. The extra step lands on the
        // low half and the loop's own step leaves it, so only lone halves reach the test below.
        if (QChar::isHighSurrogate(c) && i + 1 < Text.size() && QChar::isLowSurrogate(Text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c))
            return i;
    }
    return -1;
}

bool ReadWhole(const QString &Text, int &Value)
{
    bool ok = false;
    // Value is overwritten also on failure, with 0, so it counts only when the result is true: "
    // 12 " gives 12, "12a" and an empty text give false.
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

QString GetLocalFileName(const QString &URL)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = URL.trimmed().split(separators);
    // "templete\a.zip" gives two parts; "a.zip" gives one and "x\y\a.zip" three, and both are
    // refused, as is a doubled separator, which leaves an empty part between.
    if (parts.size() != 2)
        return {};
    // A refused folder ends the work here, so the file name is not joined to an empty path.
    const QString folder = LocalFileInFolder(GetDataPath() + QStringLiteral("Files"), parts.at(0));
    return folder.isEmpty() ? QString() : LocalFileInFolder(folder, parts.at(1));
}

bool CheckCatalogueRow(const TCatalogueRow &Row, QString &Reason)
{
    // The result is read from Reason at the end, so a text left from an earlier call would turn a
    // good row into a refused one.
    Reason.clear();
    const std::pair<const char *, const QString &> texts[] = {{"name", Row.Name},           {"capacity", Row.Capacity},
                                                             {"version", Row.Version},     {"date", Row.LastUpdate},
                                                             {"group name", Row.GroupName}, {"address", Row.URL}};
    for (const auto &[field, text] : texts) {
        if (const qsizetype at = FirstUnkeptCharacter(text); at >= 0) {
            // The code is padded to four digits, so the character 1F is reported as U+001F.
            Reason = QStringLiteral("the %1 of package %2 holds the character U+%3, which the catalogue file cannot keep")
                         .arg(QLatin1String(field))
                         .arg(Row.ID)
                         .arg(QString::number(text.at(at).unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return false;
        }
    }
    if (Row.GroupID < 1 || Row.GroupID > 3)
        Reason = QStringLiteral("unknown group %1").arg(Row.GroupID);
    else if (GetLocalFileName(Row.URL).isEmpty())
        Reason = QStringLiteral("not a plain folder and file name: ") + Row.URL;
    return Reason.isEmpty();
}

bool ParseServerTemplateLine(const QString &Line, int RowNumber, TCatalogueRow &Row, QString &Reason)
{
    const QStringList fields = SplitString(Line, QStringLiteral("^"));
    // More than eight fields are accepted and the extra ones ignored. The reason quotes at most
    // 200 characters of the line.
    if (fields.size() < 8) {
        Reason = QStringLiteral("%1 fields instead of 8: ").arg(fields.size()) + Line.left(200);
        return false;
    }
    // Filled aside and copied to Row only after the check, so a refused line leaves the caller's
    // row as it was.
    TCatalogueRow row;
    row.Row = RowNumber;
    if (!ReadWhole(fields.at(0), row.GroupID) || !ReadWhole(fields.at(2), row.ID)) {
        Reason = QStringLiteral("the group or id is not a number: ") + Line.left(200);
        return false;
    }
    row.GroupName = fields.at(1);
    row.Name = fields.at(3);
    row.Version = fields.at(4);
    row.LastUpdate = fields.at(5);
    // "Download\templete\a.zip" becomes "templete\a.zip". With the prefix left in, the URL would
    // have three parts and GetLocalFileName would refuse it.
    row.URL = QString(fields.at(6)).remove(QStringLiteral("Download\\"));
    row.Capacity = fields.at(7);
    if (!CheckCatalogueRow(row, Reason))
        return false;
    Row = row;
    return true;
}

QByteArray CatalogueToPacket(const QList<TCatalogueRow> &Rows)
{
    QByteArray packet;
    QXmlStreamWriter w(&packet);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const TPacketField &f : kFields) {
        // An empty element takes the attributes written after it and needs no end of its own, so
        // the writeEndElement calls below close only FIELDS, METADATA, ROWDATA and DATAPACKET, in
        // that order.
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), QLatin1String(f.Name));
        w.writeAttribute(QStringLiteral("fieldtype"), f.Width ? QStringLiteral("string") : QStringLiteral("i4"));
        if (f.Width)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.Width));
    }
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const TCatalogueRow &r : Rows) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        const QString values[] = {QString::number(r.Row), QString::number(r.ID), r.Name, r.Capacity, r.Version,
                                  r.LastUpdate, r.GroupName, QString::number(r.GroupID), r.URL};
        for (int i = 0; i < int(std::size(kFields)); ++i)
            w.writeAttribute(QLatin1String(kFields[i].Name), values[i]);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return packet;
}

bool CatalogueFromPacket(const QByteArray &Packet, QList<TCatalogueRow> &Rows, QString &Reason, QStringList *Skipped)
{
    // Rows and reasons are gathered aside and handed over only when the whole packet has been
    // read, so XML that breaks off halfway leaves the caller's lists untouched.
    QList<TCatalogueRow> rows;
    QStringList skipped;
    QXmlStreamReader r(Packet);
    bool packet = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        // The first element met is the root. Any other name than DATAPACKET ends the loop with
        // packet still false, which is reported below.
        if (!packet) {
            if (r.name() != QLatin1String("DATAPACKET"))
                break;
            packet = true;
        } else if (r.name() == QLatin1String("ROW")) {
            const QXmlStreamAttributes a = r.attributes();
            TCatalogueRow row;
            row.Name = a.value(QStringLiteral("Name")).toString();
            row.Capacity = a.value(QStringLiteral("Capacity")).toString();
            row.Version = a.value(QStringLiteral("Version")).toString();
            row.LastUpdate = a.value(QStringLiteral("LastUpdate")).toString();
            row.GroupName = a.value(QStringLiteral("GroupName")).toString();
            row.URL = a.value(QStringLiteral("URL")).toString();
            QString reason;
            if (!ReadWhole(a.value(QStringLiteral("Row")).toString(), row.Row)
                || !ReadWhole(a.value(QStringLiteral("ID")).toString(), row.ID)
                || !ReadWhole(a.value(QStringLiteral("GroupID")).toString(), row.GroupID))
                reason = QStringLiteral("the row, id or group is not a number: ") + row.Name;
            // CheckCatalogueRow clears the reason it is given, so it may run only while there is
            // none; otherwise the message about the numbers would be lost.
            if (reason.isEmpty() && CheckCatalogueRow(row, reason))
                rows << row;
            else
                skipped << reason;
        }
    }
    if (r.hasError() || !packet) {
        Reason = r.hasError() ? r.errorString() : QStringLiteral("not a data packet");
        return false;
    }
    Rows = rows;
    if (Skipped)
        *Skipped = skipped;
    return true;
}

bool CatalogueIsStale(const QDateTime &Last, const QDateTime &Now)
{
    // Exactly 30 days is still fresh: a catalogue of 1 March 12:00 is stale only after 31 March
    // 12:00.
    return !Last.isValid() || Now > Last.addDays(30);
}

QList<TCatalogueRow> FilterCatalogue(const QList<TCatalogueRow> &Rows, int Field, const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return Rows;
    QList<TCatalogueRow> shown;
    for (const TCatalogueRow &r : Rows)
        if ((Field == 1 ? r.LastUpdate : r.Name).contains(text, Qt::CaseInsensitive))
            shown << r;
    return shown;
}

QString CatalogueSizeText(const TCatalogueRow &Row)
{
    return Row.Capacity + CatalogueTexts::KilobyteSuffix;
}

void InstallCataloguePackages(const QList<TCatalogueRow> &Rows, const std::function<void(const QString &)> &Log)
{
    // Both next ids are read once, before the first package, and counted on in memory from there.
    int slipId = GetNextID(QStringLiteral("PrintFiles"), QStringLiteral("ID"), 1).toInt();
    int templateId = GetNextID(QStringLiteral("CHEQUES_PRINT"), QStringLiteral("CHQ_ID"), 100).toInt();
    for (const TCatalogueRow &row : Rows) {
        const QString path = GetLocalFileName(row.URL);
        const QString name = row.Name.trimmed();
        QString text;
        switch (row.GroupID) {
        case 1: {
            // From 100, a package that used three ids moves the next one to 103, and a package
            // that used none moves it to 101.
            int used = 0;
            ImportChequeTemplates(path, name, text, templateId, false, &used, true);
            templateId += std::max(used, 1);
            break;
        }
        case 2:
            // Deposit and cash slips share this one counter, so their ids run on through both
            // groups.
            ImportDepositSlipTemplate(path, name, text, slipId++, true);
            break;
        case 3:
            ImportCashSlipTemplate(path, name, text, slipId++, true);
            break;
        default:
            // Skips the log line as well.
            continue;
        }
        Log(text);
    }
}

bool VerifyCatalogueLines(const QStringList &Answer, QStringList &Lines, QString &Reason)
{
    // Emptied first, so after any failure the caller holds no unverified lines.
    Lines.clear();
    const QLatin1String marker(Tarkeen::Sign::Marker, Tarkeen::Sign::MarkerSize);
    if (Answer.isEmpty() || !Answer.last().startsWith(marker)) {
        Reason = QStringLiteral("فهرست امضا ندارد.");
        return false;
    }
    const QByteArray encoded = Answer.last().mid(marker.size()).trimmed().toLatin1();
    // Strict decoding refuses stray characters instead of skipping them.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        Reason = QStringLiteral("امضای فهرست خوانا نیست.");
        return false;
    }
    const QStringList signedLines = Answer.first(Answer.size() - 1);
    // Rebuilds the signed bytes exactly: the lines "a" and "b" become "a\nb\n", the last one ended
    // too. Another ending or encoding would make the signature fail.
    QByteArray data;
    for (const QString &line : signedLines)
        data += line.toUtf8() + '\n';
    if (!VerifyProductSignature(data, *decoded, Reason))
        return false;
    Lines = signedLines;
    return true;
}
