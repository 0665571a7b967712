/*
 * Reads the first worksheet of an Excel workbook into a Sheet, choosing the way by the leading
 * bytes: a ZIP signature leads to ReadXlsx, anything else to ReadXls. For xlsx, the workbook part
 * names the others, then shared strings and styles are loaded, and the cells are resolved against
 * them. Both ways put their cells into a CellCollector, which keeps the size limits and lays out
 * the rows. A failure travels up as false or nullopt, with its text in Error when the caller gave
 * one.
 */
#include "platform/xls/SheetReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Tarkeen::Xls {

namespace {

// Returns false so that a bool function can set the text and leave in one statement.
bool Fail(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
    return false;
}

// The counterpart of Fail for functions that return a sheet.
std::optional<Sheet> Refuse(QString *Error, const QString &Text)
{
    Fail(Error, Text);
    return std::nullopt;
}

QString TooLarge()
{
    return QStringLiteral("the sheet is larger than %1 rows, %2 columns or %3 cells").arg(kMaxRows).arg(kMaxColumns).arg(kMaxCells);
}

// The filled cells of a sheet as they are found, then laid out as rows of the
// used area: nothing is reserved for what a file only claims.
class CellCollector
{
public:
    // Row and Column from 0.
    bool Add(qint64 Row, qint64 Column, const Cell &Value, QString *Error)
    {
        // The position is compared as 64-bit before it is narrowed to int, so a huge number from a
        // file cannot wrap into the valid range.
        if (Row < 0 || Column < 0 || Row >= kMaxRows || Column >= kMaxColumns || qint64(m_cells.size()) >= kMaxCells)
            return Fail(Error, TooLarge());
        m_rows = std::max(m_rows, int(Row) + 1);
        m_columns = std::max(m_columns, int(Column) + 1);
        // The area counts, not the filled cells: one cell in the 5,000th row and one in the 250th
        // column span 1,250,000 cells and are refused.
        if (qint64(m_rows) * m_columns > kMaxCells)
            return Fail(Error, TooLarge());
        // A second cell at the same place replaces the first.
        m_cells[{int(Row), int(Column)}] = Value;
        return true;
    }

    Sheet Take(const QString &Name)
    {
        Sheet sheet;
        sheet.Name = Name;
        sheet.Rows.reserve(m_rows);
        // The map is ordered by row and then column, so one iterator passes over it once. Cells at
        // (0,1) and (2,0) give three rows of two columns, with the places between left Empty.
        auto at = m_cells.begin();
        for (int r = 0; r < m_rows; ++r) {
            QList<Cell> row(m_columns);
            for (; at != m_cells.end() && at->first.first == r; ++at)
                row[at->first.second] = at->second;
            sheet.Rows << row;
        }
        m_cells.clear();
        return sheet;
    }

private:
    std::map<std::pair<int, int>, Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

// --- Excel 97 through libfreexl -------------------------------------------

QString FreexlErrorText(int Code)
{
    // Codes that lead to the same advice share a text; the rest show their number.
    switch (Code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory to read the workbook");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("the file is not an Excel 97 workbook (.xls)");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("the workbook is truncated");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("the workbook's texts cannot be read");
    default:
        return QStringLiteral("the workbook is damaged (error %1)").arg(Code);
    }
}

// Closes the handle on every way out.
struct FreexlHandle
{
    const void *Value = nullptr;
    ~FreexlHandle()
    {
        if (Value)
            freexl_close(Value);
    }
};

std::optional<Sheet> ReadXls(const QString &Path, QString *Error)
{
    // Declared before the open, so its destructor closes the workbook on each return below.
    FreexlHandle book;
    int rc = freexl_open(QFile::encodeName(Path).constData(), &book.Value);
    if (rc != FREEXL_OK) {
        Fail(Error, FreexlErrorText(rc));
        return std::nullopt;
    }
    unsigned int info = 0;
    // Checked before anything else is read, so that a protected workbook gets its own message
    // instead of one about damage.
    if (freexl_get_info(book.Value, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        Fail(Error, QStringLiteral("the workbook is protected with a password"));
        return std::nullopt;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(book.Value, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        Fail(Error, QStringLiteral("the workbook has no worksheet"));
        return std::nullopt;
    }
    // The dimension and cell calls below work on the active worksheet, so the choice must come
    // first.
    if ((rc = freexl_select_active_worksheet(book.Value, 0)) != FREEXL_OK) {
        Fail(Error, FreexlErrorText(rc));
        return std::nullopt;
    }
    QString name;
    const char *rawName = nullptr;
    if (freexl_get_worksheet_name(book.Value, 0, &rawName) == FREEXL_OK && rawName)
        name = QString::fromUtf8(rawName).left(kMaxCellText);
    // What the dimension record claims is only walked, never reserved; an Excel 97
    // sheet has no more than 65,536 rows of 256 columns.
    unsigned int rows = 0;
    unsigned short columns = 0;
    if ((rc = freexl_worksheet_dimensions(book.Value, &rows, &columns)) != FREEXL_OK) {
        Fail(Error, FreexlErrorText(rc));
        return std::nullopt;
    }
    // Keeps the walk below within 65,536 x 256 = 16,777,216 cell lookups.
    if (rows > unsigned(kMaxRows) || columns > kMaxColumns) {
        Fail(Error, TooLarge());
        return std::nullopt;
    }
    CellCollector cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if ((rc = freexl_get_cell_value(book.Value, r, c, &value)) != FREEXL_OK) {
                Fail(Error, FreexlErrorText(rc));
                return std::nullopt;
            }
            Cell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.Kind = CellKind::Number;
                cell.Number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.Kind = CellKind::Number;
                cell.Number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.Kind = CellKind::Text;
                cell.Text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // libfreexl delivers the three date kinds as ready text, so only the kind has to
                // be carried over.
                cell.Kind = value.type == FREEXL_CELL_DATE       ? CellKind::Date
                            : value.type == FREEXL_CELL_DATETIME ? CellKind::DateTime
                                                                 : CellKind::Time;
                cell.Text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                // Goes on to the next column: cells that are empty or of another type are not
                // added and do not widen the used area.
                continue;
            }
            // One test serves all kinds, because a text cell keeps Number 0 and a number cell
            // keeps an empty Text.
            if (!std::isfinite(cell.Number) || cell.Text.size() > kMaxCellText) {
                Fail(Error, QStringLiteral("the workbook is damaged"));
                return std::nullopt;
            }
            if (!cells.Add(r, c, cell, Error))
                return std::nullopt;
        }
    }
    return cells.Take(name);
}

// --- Excel 2007 through libzip and QXmlStreamReader ----------------------

// No part of a workbook is read past these sizes, whatever its entry claims.
constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;
// This bound is for all parts read from one package together, the one above for a single part.
constexpr qint64 kMaxReadBytes = 128 * 1024 * 1024;
constexpr zip_int64_t kMaxEntries = 10000;

// Owns a ZIP archive opened for reading. One of the Open methods must have returned true before
// Has or Read is called, as these use m_zip unchecked.
class XlsxPackage
{
public:
    ~XlsxPackage()
    {
        // zip_discard closes the archive without writing anything back.
        if (m_zip)
            zip_discard(m_zip);
    }

    bool OpenFile(const QString &Path, QString *Error)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(Path).constData(), ZIP_RDONLY, &code);
        return m_zip ? CheckEntries(Error) : Fail(Error, QStringLiteral("the file is not an Excel workbook (.xlsx)"));
    }

    bool OpenBytes(const QByteArray &Bytes, QString *Error)
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the buffer with the caller: libzip reads straight from Bytes, which must
        // stay alive and unchanged as long as this package is used.
        zip_source_t *source = zip_source_buffer_create(Bytes.constData(), zip_uint64_t(Bytes.size()), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            // An opened archive takes over the source and frees it at the end; after a failed open
            // it is still ours to free.
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
        return m_zip ? CheckEntries(Error) : Fail(Error, QStringLiteral("the file is not an Excel workbook (.xlsx)"));
    }

    bool Has(const QString &Name) const { return zip_name_locate(m_zip, Name.toUtf8().constData(), 0) >= 0; }

    // The whole part, or nothing when it is missing, damaged or too large.
    bool Read(const QString &Name, QByteArray &Out, QString *Error)
    {
        // Without flags the name must match exactly, including upper and lower case.
        const zip_int64_t index = zip_name_locate(m_zip, Name.toUtf8().constData(), 0);
        zip_stat_t stat;
        if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
            return Fail(Error, QStringLiteral("the workbook has no part %1").arg(Name));
        // An honest size allows a refusal before anything is unpacked; the loop below does not
        // depend on it.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxPartBytes))
            return Fail(Error, QStringLiteral("a part of the workbook is too large"));
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            return Fail(Error, QStringLiteral("a part of the workbook cannot be read (it may be protected)"));
        Out.clear();
        char chunk[64 * 1024];
        zip_int64_t got = 0;
        // The entry's stated size may lie: stop at the bound, whatever it says.
        while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) {
            // m_read is not reset between parts. Two parts of 64 MiB use up the whole 128 MiB, and
            // one more byte from a third is refused.
            m_read += got;
            if (Out.size() + got > kMaxPartBytes || m_read > kMaxReadBytes) {
                zip_fclose(file);
                Out.clear();
                return Fail(Error, QStringLiteral("a part of the workbook is too large"));
            }
            Out.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        // A negative count is a read error, such as a bad checksum. What was unpacked until then
        // is dropped, so Out does not keep half a part.
        if (got < 0) {
            Out.clear();
            return Fail(Error, QStringLiteral("the workbook is damaged"));
        }
        return true;
    }

private:
    bool CheckEntries(QString *Error)
    {
        const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
        if (entries < 0 || entries > kMaxEntries)
            return Fail(Error, QStringLiteral("the workbook holds too many parts"));
        return true;
    }

    zip_t *m_zip = nullptr;
    qint64 m_read = 0;
};

// A reader that takes no document type: a workbook has none, and one that brings
// entities of its own is refused rather than expanded.
class PartReader : public QXmlStreamReader
{
public:
    explicit PartReader(const QByteArray &Bytes) : QXmlStreamReader(Bytes) {}

    // The next start element, skipping text; false at the end or on anything hostile.
    bool NextStart()
    {
        // Depth is not tracked: callers get start elements in document order, however deeply they
        // are nested.
        while (!atEnd()) {
            switch (readNext()) {
            case StartElement:
                return true;
            case DTD:
            case EntityReference:
                // The raised error is how callers tell this false from the plain end of the part,
                // so they must ask hasError() after their loop.
                raiseError(QStringLiteral("a document type or entity"));
                return false;
            default:
                break;
            }
        }
        return false;
    }

    // The text of the current element and all below it.
    bool ElementText(QString &Out)
    {
        // Must be called with the reader on a start element, and leaves it on the matching end
        // element. A text that is too long gives false without raising an error, so the caller can
        // tell it from bad XML by hasError().
        Out.clear();
        // The element already entered counts as 1, so its own end brings the depth to 0.
        int depth = 1;
        while (depth > 0 && !atEnd()) {
            switch (readNext()) {
            case StartElement:
                ++depth;
                break;
            case EndElement:
                --depth;
                break;
            case Characters:
                Out += text();
                if (Out.size() > kMaxCellText)
                    return false;
                break;
            case DTD:
            case EntityReference:
                raiseError(QStringLiteral("a document type or entity"));
                return false;
            default:
                break;
            }
        }
        // XML that stops inside the element leaves the reader with an error, so a cut text is not
        // reported as whole.
        return !hasError();
    }
};

// Of a rich text, only the <t> elements hold the text; other elements carry none.
bool StringItemText(PartReader &Xml, QString &Out)
{
    // Starts on the enclosing element and ends on its end element, like ElementText. Two runs
    // whose t elements hold "Ab" and "c", followed by an rPh whose t holds "x", give "Abc".
    Out.clear();
    int depth = 1;
    bool inText = false;
    int textDepth = 0;
    bool inPhonetic = false;
    int phoneticDepth = 0;
    while (depth > 0 && !Xml.atEnd()) {
        switch (Xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // An rPh element holds a reading aid for the text, not part of it, so t elements
            // inside it are passed over.
            if (Xml.name() == QLatin1String("rPh") && !inPhonetic) {
                inPhonetic = true;
                phoneticDepth = depth;
            } else if (Xml.name() == QLatin1String("t") && !inText) {
                inText = true;
                textDepth = depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            // The end is compared before depth falls, because the start stored its depth after
            // raising it. A t inside a run is stored as 3, and its end also arrives at depth 3.
            if (inText && depth == textDepth)
                inText = false;
            if (inPhonetic && depth == phoneticDepth)
                inPhonetic = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (inText && !inPhonetic) {
                Out += Xml.text();
                if (Out.size() > kMaxCellText)
                    return false;
            }
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            Xml.raiseError(QStringLiteral("a document type or entity"));
            return false;
        default:
            break;
        }
    }
    return !Xml.hasError();
}

QString XmlFault()
{
    return QStringLiteral("the workbook's contents are damaged or hold what a workbook may not");
}

// "xl/worksheets/sheet1.xml" from a target of xl/_rels/workbook.xml.rels.
QString PartName(const QString &Target)
{
    // A target with a leading slash counts from the root of the package, another one from xl/,
    // where the workbook part lies.
    QString path = Target.startsWith(QLatin1Char('/')) ? Target.mid(1) : QStringLiteral("xl/") + Target;
    path = QDir::cleanPath(path);
    // A path that climbs out of the package becomes empty: "../../a.xml" turns into
    // "xl/../../a.xml" and then "../a.xml". Callers take an empty name as no part.
    return path.startsWith(QLatin1String("../")) || path == QLatin1String("..") ? QString() : path;
}

// What the workbook part and its relationships tell about the sheet to read. Part names are full
// names inside the package; StringsPart and StylesPart may stay empty, SheetPart may not.
struct WorkbookInfo
{
    QString SheetName;
    QString SheetPart;
    QString StringsPart;
    QString StylesPart;
    bool From1904 = false;
};

// Works in two passes: the workbook part gives the sheet's name and relationship id, and the
// relationships part turns that id into a part name.
bool ReadWorkbookInfo(XlsxPackage &Zip, WorkbookInfo &Info, QString *Error)
{
    QByteArray bytes;
    // Asked first so that a ZIP file of another sort gets this message rather than one about a
    // part it lacks.
    if (!Zip.Has(QStringLiteral("xl/workbook.xml")))
        return Fail(Error, QStringLiteral("the file is not an Excel workbook (.xlsx)"));
    if (!Zip.Read(QStringLiteral("xl/workbook.xml"), bytes, Error))
        return false;
    QString sheetId;
    {
        PartReader xml(bytes);
        while (xml.NextStart()) {
            if (xml.name() == QLatin1String("workbookPr")) {
                // The flag sets day 0 of date serials to 1 January 1904; without it the 1900
                // system applies.
                const QStringView value = xml.attributes().value(QLatin1String("date1904"));
                Info.From1904 = value == QLatin1String("1") || value == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && sheetId.isEmpty()) {
                // Sheets are taken in the workbook's order until one has given a relationship id;
                // the later ones are ignored.
                Info.SheetName = xml.attributes().value(QLatin1String("name")).toString().left(kMaxCellText);
                // The wanted attribute is usually written r:id, but the prefix is the document's
                // choice. So the local name is matched and some prefix required.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id") && !a.prefix().isEmpty())
                        sheetId = a.value().toString();
            } else if (xml.name() == QLatin1String("externalReference")) {
                return Fail(Error, QStringLiteral("the workbook refers to other workbooks"));
            }
        }
        // NextStart returns false at the end and on an error alike, so the loop's end alone does
        // not mean the part was sound.
        if (xml.hasError())
            return Fail(Error, XmlFault());
    }
    if (sheetId.isEmpty())
        return Fail(Error, QStringLiteral("the workbook has no worksheet"));
    if (!Zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes, Error))
        return false;
    PartReader xml(bytes);
    while (xml.NextStart()) {
        if (xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("Type")).toString();
        const QString target = a.value(QLatin1String("Target")).toString();
        // A workbook that reaches outside itself is not read at all.
        if (a.value(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            return Fail(Error, QStringLiteral("the workbook refers to other files"));
        if (type.endsWith(QLatin1String("/externalLink")))
            return Fail(Error, QStringLiteral("the workbook refers to other workbooks"));
        // The sheet is found by its id, strings and styles by the end of their type, so the
        // address in front of that ending does not matter.
        if (a.value(QLatin1String("Id")) == sheetId)
            Info.SheetPart = PartName(target);
        else if (type.endsWith(QLatin1String("/sharedStrings")))
            Info.StringsPart = PartName(target);
        else if (type.endsWith(QLatin1String("/styles")))
            Info.StylesPart = PartName(target);
    }
    if (xml.hasError())
        return Fail(Error, XmlFault());
    // The relationships may name a part that the package does not hold.
    if (Info.SheetPart.isEmpty() || !Zip.Has(Info.SheetPart))
        return Fail(Error, QStringLiteral("the workbook has no worksheet"));
    return true;
}

bool ReadSharedStrings(XlsxPackage &Zip, const QString &Part, QList<QString> &Strings, QString *Error)
{
    // A workbook need not have shared strings. A cell that refers to one all the same fails the
    // index check in ReadXlsx.
    if (Part.isEmpty() || !Zip.Has(Part))
        return true;
    QByteArray bytes;
    if (!Zip.Read(Part, bytes, Error))
        return false;
    PartReader xml(bytes);
    while (xml.NextStart()) {
        if (xml.name() != QLatin1String("si"))
            continue;
        QString text;
        if (!StringItemText(xml, text))
            return Fail(Error, xml.hasError() ? XmlFault() : QStringLiteral("a text of the workbook is too long"));
        if (Strings.size() >= kMaxCells)
            return Fail(Error, TooLarge());
        // Cells refer to a string by its position in this list, so empty strings are added too;
        // leaving one out would shift all that follow.
        Strings << text;
    }
    return xml.hasError() ? Fail(Error, XmlFault()) : true;
}

// The kind each cell style gives a number.
bool ReadStyles(XlsxPackage &Zip, const QString &Part, QList<CellKind> &Kinds, QString *Error)
{
    // Without styles Kinds stays empty, and numbers are then kept as plain numbers.
    if (Part.isEmpty() || !Zip.Has(Part))
        return true;
    QByteArray bytes;
    if (!Zip.Read(Part, bytes, Error))
        return false;
    // codes maps a format id to its format code. formats holds the format id of each cell style in
    // file order, which is the number cells use in their s attribute.
    QHash<int, QString> codes;
    QList<int> formats;
    // xf elements also occur outside cellXfs, and counting those would shift the style numbers.
    // The loop reads tokens itself because NextStart does not show the end elements needed here.
    bool inCellXfs = false;
    PartReader xml(bytes);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return Fail(Error, XmlFault());
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Format codes past the first 4096 are ignored; a custom id without a code counts as a
        // number format.
        if (xml.name() == QLatin1String("numFmt") && codes.size() < 4096) {
            codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                         xml.attributes().value(QLatin1String("formatCode")).toString().left(256));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            if (formats.size() >= 65536)
                return Fail(Error, QStringLiteral("the workbook holds too many cell styles"));
            formats << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    if (xml.hasError())
        return Fail(Error, XmlFault());
    // Resolved after the whole part is read, so a format code is found wherever it stands in the
    // part.
    for (int id : std::as_const(formats))
        Kinds << NumberFormatKind(id, codes.value(id));
    return true;
}

// "B12" as a row and a column from 0; false for anything else.
bool CellReference(QStringView Ref, qint64 &Row, qint64 &Column)
{
    // Letters are digits from 1 to 26 in base 26: in "AA10", AA is 1 * 26 + 1 = 27, which gives
    // column 26 and row 9 counted from 0.
    qsizetype i = 0;
    qint64 column = 0;
    for (; i < Ref.size() && Ref[i] >= QLatin1Char('A') && Ref[i] <= QLatin1Char('Z'); ++i) {
        column = column * 26 + (Ref[i].unicode() - 'A' + 1);
        // Stops long letter runs well before the 64-bit value could overflow. The sheet's real
        // width is checked later, in CellCollector::Add.
        if (column > 1 << 20)
            return false;
    }
    // Refuses a reference without capital letters in front, as in "12", or without digits behind,
    // as in "B".
    if (i == 0 || i == Ref.size())
        return false;
    qint64 row = 0;
    for (; i < Ref.size(); ++i) {
        if (Ref[i] < QLatin1Char('0') || Ref[i] > QLatin1Char('9'))
            return false;
        row = row * 10 + (Ref[i].unicode() - '0');
        if (row > 1 << 24)
            return false;
    }
    if (row == 0)
        return false;
    // Written only after the whole reference has passed, so a false return leaves the caller's
    // position as it was.
    Row = row - 1;
    Column = column - 1;
    return true;
}

bool ReadNumber(const QString &Text, double &Value)
{
    bool ok = false;
    // The C locale reads "1.5" alike whatever language the user has set. Infinity and NaN are
    // refused along with text that is no number.
    Value = QLocale::c().toDouble(Text.trimmed(), &ok);
    return ok && std::isfinite(Value);
}

std::optional<Sheet> ReadXlsx(XlsxPackage &Zip, QString *Error)
{
    WorkbookInfo info;
    QList<QString> strings;
    QList<CellKind> styles;
    // The order matters: the workbook info supplies the part names that the other two calls need.
    if (!ReadWorkbookInfo(Zip, info, Error) || !ReadSharedStrings(Zip, info.StringsPart, strings, Error)
        || !ReadStyles(Zip, info.StylesPart, styles, Error))
        return std::nullopt;
    QByteArray bytes;
    if (!Zip.Read(info.SheetPart, bytes, Error))
        return std::nullopt;
    const QString damaged = QStringLiteral("the workbook is damaged");
    CellCollector cells;
    PartReader xml(bytes);
    // The last position seen, from 0. The -1 lets the first row or cell without a reference become
    // 0 by counting on.
    qint64 row = -1, column = -1;
    while (xml.NextStart()) {
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // After a row with r="5", which is row 4 here, a row without r becomes 5. An r of "0"
            // gives -1 and is refused.
            row = r.isEmpty() ? row + 1 : r.toLongLong(&ok) - 1;
            if (!ok || row < 0)
                return Refuse(Error, damaged);
            // Cells without references start again at the first column of the new row.
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // A cell without a reference stands right after the one before it, whether that one
            // was placed by its reference or by counting.
            ++column;
            if (row < 0)
                row = 0;
        } else if (!CellReference(ref, row, column)) {
            return Refuse(Error, damaged);
        }
        const QString type = a.value(QLatin1String("t")).toString();
        // A missing s reads as 0, the first cell style.
        const int style = a.value(QLatin1String("s")).toInt();
        // The value, and the inline text of an inline string; a formula's text is not kept.
        QString value, inlineText;
        bool hasValue = false, hasInline = false;
        // Reads up to the end of this c element, so the outer loop continues with the next cell or
        // row.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                return Refuse(Error, XmlFault());
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                if (depth == 1 && xml.name() == QLatin1String("v")) {
                    // ElementText also consumes the end element of v, so depth is not raised for
                    // it. The same holds for StringItemText below.
                    if (!xml.ElementText(value))
                        return Refuse(Error, xml.hasError() ? XmlFault() : damaged);
                    hasValue = true;
                } else if (depth == 1 && xml.name() == QLatin1String("is")) {
                    if (!StringItemText(xml, inlineText))
                        return Refuse(Error, xml.hasError() ? XmlFault() : damaged);
                    hasInline = true;
                } else {
                    // Other children, such as a formula, are walked through with their text
                    // ignored.
                    ++depth;
                }
            }
        }
        // Leaves the cell loop, and the check after it reports the fault; a half-read cell is not
        // added.
        if (xml.hasError())
            break;
        Cell cell;
        if (type == QLatin1String("s")) {
            // A cell with a style but no value is skipped, yet column has moved on, so cells after
            // it keep their places.
            if (!hasValue)
                continue;
            bool ok = false;
            // The value is a position in the shared strings: "3" means the fourth. One beyond the
            // list means damage rather than an empty text.
            const qint64 index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= strings.size())
                return Refuse(Error, damaged);
            cell.Kind = CellKind::Text;
            cell.Text = strings[index];
        } else if (type == QLatin1String("inlineStr")) {
            if (!hasInline)
                continue;
            cell.Kind = CellKind::Text;
            cell.Text = inlineText;
        } else if (type == QLatin1String("str")) {
            if (!hasValue)
                continue;
            // The text result of a formula stands in the cell itself, not in the shared strings.
            cell.Kind = CellKind::Text;
            cell.Text = value;
        } else if (type == QLatin1String("e")) {
            // Cells holding an error value, such as a division by zero, stay empty.
            continue;
        } else if (type == QLatin1String("b")) {
            if (!hasValue)
                continue;
            cell.Kind = CellKind::Number;
            cell.Number = value.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (type == QLatin1String("d")) {
            if (!hasValue)
                continue;
            // The time decides the kind: 2024-03-05T00:00:00 becomes the date 2024-03-05, and
            // 2024-03-05T14:30:00 the date and time 2024-03-05 14:30:00.
            const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!when.isValid())
                return Refuse(Error, damaged);
            cell.Kind = when.time() == QTime(0, 0) ? CellKind::Date : CellKind::DateTime;
            cell.Text = cell.Kind == CellKind::Date ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                                    : when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            if (!hasValue)
                continue;
            double number = 0;
            if (!ReadNumber(value, number))
                return Refuse(Error, damaged);
            // A style number outside the list leaves the value a plain number instead of failing
            // the sheet.
            const CellKind kind = style >= 0 && style < styles.size() ? styles[style] : CellKind::Number;
            cell.Kind = CellKind::Number;
            cell.Number = number;
            if (kind != CellKind::Number) {
                // The cell is already filled in as a number. A serial with no date, such as -1 in
                // a date format, therefore keeps its numeric value.
                if (const auto text = SerialDateText(number, kind, info.From1904)) {
                    cell.Kind = kind;
                    cell.Number = 0;
                    cell.Text = *text;
                }
            }
        } else {
            return Refuse(Error, damaged);
        }
        if (!cells.Add(row, column, cell, Error))
            return std::nullopt;
    }
    if (xml.hasError())
        return Refuse(Error, XmlFault());
    return cells.Take(info.SheetName);
}

}  // namespace

// Decides by the id alone below 164, the range of built-in formats, and by the letters of the
// format code from there on.
CellKind NumberFormatKind(int FormatId, const QString &FormatCode)
{
    if (FormatId >= 14 && FormatId <= 17)
        return CellKind::Date;
    if ((FormatId >= 18 && FormatId <= 21) || (FormatId >= 45 && FormatId <= 47))
        return CellKind::Time;
    if (FormatId == 22)
        return CellKind::DateTime;
    if (FormatId < 164)
        return CellKind::Number;
    // A format's own letters, without its quoted texts, escaped characters and
    // bracketed colours or conditions.
    bool date = false, time = false;
    // Quotes are tracked across the loop, so letters in literal text such as "days" do not count.
    bool quoted = false;
    for (qsizetype i = 0; i < FormatCode.size(); ++i) {
        const QChar ch = FormatCode[i].toLower();
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // These three take the next character with them as a literal, a space width or a
            // filler, so that character is skipped as well.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            // Brackets are skipped whole: the d of [Red] would otherwise make a number format a
            // date. Elapsed times such as [h] or [mm] are the exception and mark a time.
            const qsizetype end = FormatCode.indexOf(QLatin1Char(']'), i);
            const QString inside = FormatCode.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                time = true;
            // An unclosed bracket takes in the rest of the code, so there is nothing left to look
            // at.
            if (end < 0)
                break;
            i = end;
        } else if (ch == QLatin1Char('y') || ch == QLatin1Char('d')) {
            date = true;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('s')) {
            time = true;
        } else if (ch == QLatin1Char('m')) {
            // Months unless beside hours or seconds; a format with days or years
            // decides the kind through them anyway.
            date = date || !time;
        }
    }
    // For example, "yyyy-mm-dd" sets only date, "h:mm" only time because h comes before the m, and
    // "yyyy-mm-dd hh:mm" sets both.
    if (date && time)
        return CellKind::DateTime;
    return date ? CellKind::Date : time ? CellKind::Time : CellKind::Number;
}

// Turns a spreadsheet's day count into text: the whole part is the day and the fraction the time
// of day. Gives nullopt when the serial has no date in the supported range or Kind is not one of
// the date kinds.
std::optional<QString> SerialDateText(double Serial, CellKind Kind, bool From1904)
{
    // In the 1900 system 2958465 is 31 December 9999, the last day accepted. In the 1904 system
    // that limit lies later, so the year is tested again below.
    if (!std::isfinite(Serial) || Serial < 0 || Serial >= 2958466)
        return std::nullopt;
    qint64 days = qint64(std::floor(Serial));
    // Rounded rather than cut, because most times have no exact binary fraction: 0.75 gives 64800
    // seconds, which is 18:00:00.
    qint64 seconds = qint64(std::llround((Serial - double(days)) * 86400.0));
    // Rounding can fill the day: 1.999999 gives 86399.9 seconds, rounded to 86400. The carry makes
    // that day 2 at 00:00:00 instead of a time of 24:00:00.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // The 1900 system counts a 29 February 1900 that did not exist, so the base moves by one day
    // there: serial 59 is 1900-02-28 and 61 is 1900-03-01. Serial 0 leaves day invalid in that
    // system.
    QDate day;
    if (From1904)
        day = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        day = QDate(1899, 12, 30).addDays(days);
    else if (days >= 1)
        day = QDate(1899, 12, 31).addDays(days);
    // A time needs no valid day, so 0.25 gives 06:00:00 even though day 0 has no date.
    if (Kind != CellKind::Time && (!day.isValid() || day.year() > 9999))
        return std::nullopt;
    // seconds lies between 0 and 86399 here, so the hours stay below 24; 3661 gives 01:01:01.
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    switch (Kind) {
    case CellKind::Date:
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    case CellKind::DateTime:
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time;
    case CellKind::Time:
        return time;
    default:
        return std::nullopt;
    }
}

std::optional<Sheet> ReadSheetFile(const QString &Path, QString *Error)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(Error, QStringLiteral("the file cannot be opened"));
        return std::nullopt;
    }
    // The content decides, not the file name's ending, so a renamed workbook is still read the
    // right way.
    const QByteArray head = file.read(8);
    file.close();
    // These four bytes start a ZIP archive's first entry. Whatever does not begin with them goes
    // to libfreexl, which gives the error for files it does not know.
    if (head.startsWith("PK\x03\x04")) {
        XlsxPackage zip;
        if (!zip.OpenFile(Path, Error))
            return std::nullopt;
        return ReadXlsx(zip, Error);
    }
    return ReadXls(Path, Error);
}

std::optional<Sheet> ReadXlsxBytes(const QByteArray &Bytes, QString *Error)
{
    // The package reads from Bytes without a copy; it ends with this call, and the returned sheet
    // holds texts of its own.
    XlsxPackage zip;
    if (!zip.OpenBytes(Bytes, Error))
        return std::nullopt;
    return ReadXlsx(zip, Error);
}

}  // namespace Tarkeen::Xls
