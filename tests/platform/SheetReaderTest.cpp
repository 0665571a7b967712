#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include "platform/xls/SheetStream.h"
#include "platform/xls/XlsWorkbook.h"

using namespace Tarkeen::Xls;

namespace {

const QString kXlsTool = QStringLiteral(TARKEEN_SOURCE_DIR "/tests/forms/xls_tool.py");
const QString kHostileXlsx = QStringLiteral(TARKEEN_SOURCE_DIR "/tests/forms/xlsx_hostile.py");
const QString kPython = QStringLiteral("/usr/bin/python3");

bool RunPython(const QStringList &Arguments)
{
    QProcess p;
    p.start(kPython, Arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Writes Rows as the first sheet of an .xls (xlwt) or .xlsx (openpyxl) workbook.
QString MakeBook(const QString &Folder, const QString &Name, const QString &Extension, const QJsonArray &Rows)
{
    const QString spec = Folder + QLatin1Char('/') + Name + QStringLiteral(".json");
    QFile f(spec);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    const QJsonArray sheets = {QJsonObject{{QStringLiteral("name"), Name}, {QStringLiteral("rows"), Rows}},
                               QJsonObject{{QStringLiteral("name"), QStringLiteral("second")},
                                           {QStringLiteral("rows"), QJsonArray{QJsonArray{QStringLiteral("not read")}}}}};
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheets}}).toJson());
    f.close();
    const QString out = Folder + QLatin1Char('/') + Name + QLatin1Char('.') + Extension;
    return RunPython({kXlsTool, Extension == QLatin1String("xls") ? QStringLiteral("write") : QStringLiteral("writex"), out, spec})
               ? out
               : QString();
}

// Writes Rows with libxlsxwriter, which keeps its texts as shared strings.
QString MakeBookWithSharedStrings(const QString &Folder, const QString &Name, const QJsonArray &Rows)
{
    const QString out = Folder + QLatin1Char('/') + Name + QStringLiteral("-shared.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(out).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, Name.toUtf8().constData());
    for (int r = 0; r < Rows.size(); ++r) {
        const QJsonArray row = Rows[r].toArray();
        for (int c = 0; c < row.size(); ++c) {
            const QJsonValue cell = row[c];
            if (cell.isString()) {
                worksheet_write_string(sheet, r, c, cell.toString().toUtf8().constData(), nullptr);
            } else if (cell.isDouble()) {
                worksheet_write_number(sheet, r, c, cell.toDouble(), nullptr);
            } else if (cell.isObject()) {
                const QDateTime when = QDateTime::fromString(cell[QLatin1String("date")].toString(), Qt::ISODate);
                lxw_format *format = workbook_add_format(book);
                format_set_num_format(format, cell[QLatin1String("format")].toString(QStringLiteral("yyyy-mm-dd")).toUtf8().constData());
                lxw_datetime day = {when.date().year(), when.date().month(), when.date().day(),
                                    when.time().hour(),  when.time().minute(), double(when.time().second())};
                worksheet_write_datetime(sheet, r, c, &day, format);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? out : QString();
}

// A sheet as comparable lines: its name, then one line a row of kind:value cells.
QStringList Lines(const Sheet &Value)
{
    QStringList lines{Value.Name};
    for (const QList<Cell> &row : Value.Rows) {
        QStringList cells;
        for (const Cell &c : row)
            cells << CellKindName(c.Kind) + QLatin1Char(':')
                         + (c.Kind == CellKind::Number ? QString::number(c.Number, 'g', 17) : c.Text);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// Bytes as a printf format of octal escapes, for sh.
QByteArray Printf(const QByteArray &Bytes)
{
    QByteArray out = "printf '";
    for (char b : Bytes)
        out += '\\' + QByteArray::number(uchar(b), 8).rightJustified(3, '0');
    return out + "'";
}

QJsonValue Day(const char *Text, const char *Format = nullptr)
{
    QJsonObject day{{QStringLiteral("date"), QLatin1String(Text)}};
    if (Format)
        day.insert(QStringLiteral("format"), QLatin1String(Format));
    return day;
}

class SheetReader : public ::testing::Test
{
protected:
    void TearDown() override { SetSheetReaderProgram(QString()); }

    // A stand-in reader that runs Script with sh.
    void FakeReader(const QByteArray &Script, int TimeoutMs = 0)
    {
        const QString path = dir.filePath(QStringLiteral("reader.sh"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + Script + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetSheetReaderProgram(path, TimeoutMs);
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(SheetReader, AnXlsxSheetReadsAsTheSameSheetSavedAsXls)
{
    const QJsonValue none;
    const QList<std::pair<QString, QJsonArray>> cases = {
        {QStringLiteral("deposit"),
         {QJsonArray{QStringLiteral("ID"), QStringLiteral("ChequeDate"), QStringLiteral("Serial"), QStringLiteral("BankName"),
                     QStringLiteral("BankBranch"), QStringLiteral("BankAccount"), QStringLiteral("Price")},
          QJsonArray{1, QStringLiteral("1403/01/05"), QStringLiteral("12345"), QStringLiteral("ملت"), QStringLiteral("مرکزی"),
                     QStringLiteral("0101-22"), 2500000},
          QJsonArray{2, Day("2024-03-01"), none, QStringLiteral("تجارت"), none, 12345678901.0, 12.5},
          QJsonArray{none, none, none, none, none, none, none},
          QJsonArray{-3, QStringLiteral("x"), 7, QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), -1.25}}},
        {QStringLiteral("dates"),
         {QJsonArray{Day("1900-01-01"), Day("1900-03-01"), Day("1999-12-31"), Day("2100-02-28")},
          QJsonArray{Day("2024-03-01 13:45:10", "yyyy-mm-dd hh:mm:ss"), Day("1970-01-01 00:00:01", "yyyy-mm-dd hh:mm:ss"),
                     Day("2024-03-01 23:59:59", "hh:mm:ss"), Day("2024-03-01", "d mmm yyyy")}}},
        {QStringLiteral("gaps"),
         {QJsonArray{none, none, QStringLiteral("C1")}, QJsonArray{}, QJsonArray{none, 0.1, none, none, -1e-9},
          QJsonArray{QStringLiteral("متن با «نقل» و & و <>"), 1e15, 1234567.891}}},
        {QStringLiteral("names only"), QJsonArray{QJsonValue(QJsonArray{QStringLiteral("ID"), QStringLiteral("Price")})}},
    };
    for (const auto &[name, rows] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString xls = MakeBook(dir.path(), name, QStringLiteral("xls"), rows);
        const QString xlsx = MakeBook(dir.path(), name, QStringLiteral("xlsx"), rows);
        ASSERT_FALSE(xls.isEmpty());
        ASSERT_FALSE(xlsx.isEmpty());
        QString error;
        const auto fromXls = ReadFirstSheet(xls, &error);
        ASSERT_TRUE(fromXls.has_value()) << error.toStdString();
        const auto fromXlsx = ReadFirstSheet(xlsx, &error);
        ASSERT_TRUE(fromXlsx.has_value()) << error.toStdString();
        EXPECT_EQ(Lines(*fromXlsx), Lines(*fromXls));
        EXPECT_EQ(fromXlsx->Name, name);
        const QString shared = MakeBookWithSharedStrings(dir.path(), name, rows);
        ASSERT_FALSE(shared.isEmpty());
        const auto fromShared = ReadFirstSheet(shared, &error);
        ASSERT_TRUE(fromShared.has_value()) << error.toStdString();
        EXPECT_EQ(Lines(*fromShared), Lines(*fromXls));
    }
}

TEST_F(SheetReader, HostileWorkbooksAreRefusedWithAReasonWithinTheMemoryBound)
{
    ASSERT_TRUE(RunPython({kHostileXlsx, dir.path()}));
    QStringList files;
    for (const QFileInfo &f : QDir(QStringLiteral(TARKEEN_FIXTURES_DIR "/hostile")).entryInfoList(QDir::Files))
        files << f.absoluteFilePath();
    for (const QFileInfo &f : QDir(dir.path()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files))
        files << f.absoluteFilePath();
    ASSERT_GE(files.size(), 18);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QString error;
        EXPECT_FALSE(ReadFirstSheet(file, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        // The same answer every time, though the library behind it is not sound here.
        QString again;
        EXPECT_FALSE(ReadFirstSheet(file, &again).has_value());
        EXPECT_EQ(again, error);
    }
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300 * 1024);  // kilobytes
}

TEST_F(SheetReader, AReaderThatCrashesHangsFloodsOrAnswersNonsenseGivesNothing)
{
    const QString book = dir.filePath(QStringLiteral("any.xls"));
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    Sheet one;
    one.Name = QStringLiteral("a");
    one.Rows = {{Cell{CellKind::Number, 1, {}}}};
    const QByteArray good = EncodeSheet(one);
    const struct
    {
        const char *Name;
        QByteArray Script;
    } cases[] = {
        {"crash", "kill -SEGV $$"},
        {"failure", "exit 3"},
        {"hang", "exec sleep 30"},
        {"silent hang", "exec >&- ; exec sleep 30"},
        {"flood", "exec yes 0123456789"},
        {"nonsense", "echo nonsense"},
        {"cut short", Printf(good.left(good.size() - 3))},
        {"missing", "exec /nonexistent/reader"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FakeReader(c.Script, 1500);
        QString error;
        EXPECT_FALSE(ReadFirstSheet(book, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
    // The same stand-in answering the whole stream is read.
    FakeReader(Printf(good));
    const auto sheet = ReadFirstSheet(book);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(Lines(*sheet), Lines(one));
}

TEST_F(SheetReader, TheStreamRoundTripsAndEveryCutOrSwollenCountIsRefused)
{
    Sheet sheet;
    sheet.Name = QStringLiteral("لیست");
    sheet.Rows = {{Cell{CellKind::Text, 0, QStringLiteral("ID")}, Cell{}, Cell{CellKind::Date, 0, QStringLiteral("2024-03-01")}},
                  {Cell{CellKind::Number, -12.5, {}}, Cell{CellKind::Time, 0, QStringLiteral("13:45:10")}, Cell{}}};
    const QByteArray stream = EncodeSheet(sheet);
    const auto back = DecodeSheet(stream, nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Lines(*back), Lines(sheet));
    for (int cut = 0; cut < stream.size(); ++cut) {
        QString error;
        EXPECT_FALSE(DecodeSheet(stream.left(cut), &error).has_value()) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(DecodeSheet(stream + "x", nullptr).has_value());
    // Counts and lengths past the bounds or the bytes there are.
    const qsizetype counts = 4 + 1 + 4 + QStringLiteral("لیست").toUtf8().size();
    for (quint32 rows : {3u, 65537u, 0xFFFFFFFFu}) {
        QByteArray swollen = stream;
        qToLittleEndian(rows, swollen.data() + counts);
        EXPECT_FALSE(DecodeSheet(swollen, nullptr).has_value()) << rows;
    }
    QByteArray badKind = stream;
    badKind[counts + 8] = char(9);
    EXPECT_FALSE(DecodeSheet(badKind, nullptr).has_value());
    // The reader's own refusal comes back as its reason.
    QString reason;
    EXPECT_FALSE(DecodeSheet(EncodeRefusal(QStringLiteral("the workbook is damaged")), &reason).has_value());
    EXPECT_EQ(reason, QStringLiteral("the workbook is damaged"));
}
