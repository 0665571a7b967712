/*
 * Checks the way of cheque templates between the Cheques_Print table and the program: ReadTemplate
 * loads a row, LayoutCheque and PrepareCheque turn it into a report, and two writers store the
 * spacing or the whole row. Rows are added and read back through a database shell as well, so a
 * reader and a writer that share the same mistake can't hide it from each other. The spacing test
 * compares whole dumps of the database, which also brings out changes in places where none are
 * expected.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "Utility/DatabaseTestSupport.h"
#include "cheque/ChequeReport.h"
#include "cheque/ChequeTestSupport.h"
#include "cheque/Tarkeen_DM_UNT.h"

namespace {

// Encodes a plain picture of 40 x 20 pixels in the named format; the picture test relies on
// exactly this size.
QByteArray Encoded(const char *format, QColor colour = Qt::red)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The values of one "INSERT INTO t VALUES(...);" line of a dump, as written.
QStringList DumpValues(const QString &line)
{
    // The scan starts 7 characters further on, just after "VALUES(". For an empty line, which
    // RowLine gives when a row is missing, the loop never starts and the list is empty.
    const qsizetype open = line.indexOf(QLatin1String("VALUES("));
    QStringList values;
    QString value;
    bool quoted = false;
    for (qsizetype i = open + 7; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Within quotes a comma or bracket belongs to the text. A doubled quote is a quote in the
        // text and doesn't end it; both characters are kept, so 'a''b, c' comes out as one value,
        // unchanged.
        if (quoted) {
            value += c;
            if (c == QLatin1Char('\'')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('\'')) value += line.at(++i);
                else quoted = false;
            }
        } else if (c == QLatin1Char('\'')) {
            quoted = true;
            value += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(')')) {
            // Outside quotes a comma ends one value, and the closing bracket ends the last value
            // and the scan.
            values << value;
            value.clear();
            if (c == QLatin1Char(')')) break;
        } else {
            value += c;
        }
    }
    return values;
}

// Fixture with a module opened on the program database; the shell helpers work on the same
// database file from outside the module.
class ChequeTemplateTest : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        module = std::make_unique<TTarkeen_DM>();
    }
    void TearDown() override
    {
        module.reset();
        ProgramDatabase::TearDown();
    }
    QString Shell(const QString &script) { return SqlcipherShell(GetDatabaseFileName(), script); }
    // The comma after the number is part of the match, so id 10 doesn't find row 100. The table
    // name is accepted with or without quotes.
    QString RowLine(const QString &dump, int id)
    {
        for (const QString &line : dump.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("INSERT INTO Cheques_Print VALUES(%1,").arg(id))
                || line.startsWith(QStringLiteral("INSERT INTO \"Cheques_Print\" VALUES(%1,").arg(id)))
                return line;
        return {};
    }
    // Adds row 200 with nothing but its id, row 201 with fractional positions and a JPEG, and
    // three rows whose picture must not show: 202 is a PNG, 203 a JPEG without an extension, and
    // 204 has the right extension but broken bytes.
    void AddRows()
    {
        const QString jpg = QString::fromLatin1(Encoded("JPG").toHex());
        const QString png = QString::fromLatin1(Encoded("PNG").toHex());
        const QString out = Shell(QStringLiteral(
            "INSERT INTO Cheques_Print (CHQ_ID) VALUES (200);\n"
            "INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name, CHQ_W_Page, CHQ_H_Page, CHQ_T_Description1, CHQ_L_Description1,"
            " CHQ_W_Description1, CHQ_F_Description1, CHQ_T_NationalCode, CHQ_L_NationalCode, CHQ_W_NationalCode,"
            " CHQ_F_NationalCode, CHQ_ImageExt, CHQ_Image, DateNoSeperator, DateCharSpace)"
            " VALUES (201, 'real', 170, 85, 242.6, 378.4, 219.5, 'Nirel,178,0,10,1', 0, 0, 0, 'Nirel,178,0,10,1',"
            " '.jpg', X'%1', 1, 4);\n"
            "INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name, CHQ_W_Page, CHQ_H_Page, CHQ_ImageExt, CHQ_Image)"
            " VALUES (202, 'png', 170, 85, '.PNG', X'%2');\n"
            "INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name, CHQ_W_Page, CHQ_H_Page, CHQ_ImageExt, CHQ_Image)"
            " VALUES (203, 'none', 170, 85, '', X'%1');\n"
            "INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name, CHQ_W_Page, CHQ_H_Page, CHQ_ImageExt, CHQ_Image)"
            " VALUES (204, 'broken', 170, 85, '.JPG', X'FFD8FF00112233');\n").arg(jpg, png));
        // The inserts print nothing when they succeed, so any output is taken as an error message.
        ASSERT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
    }

    std::unique_ptr<TTarkeen_DM> module;
};

TEST_F(ChequeTemplateTest, ShippedTemplateReadsEveryColumn)
{
    const std::optional<ChequeTemplate> t = module->ReadTemplate(100);
    ASSERT_TRUE(t);
    const QString num = QStringLiteral("NirelNum,178,-16777208,12,1");
    const QString text = QStringLiteral("Nirel,178,-16777208,10,1");
    ChequeTemplate expected;
    expected.id = 100;
    expected.name = QStringLiteral("چک استاندارد ۱۷۰ در ۸۵");
    expected.pageWidth = 170;
    expected.pageHeight = 85;
    expected.date = {42, 60, 151, num};
    expected.alphabeticDate = {79, 219, 378, text};
    expected.alphabeticPrice = {125, 53, 461, text};
    expected.price = {223, 45, 174, num};
    expected.toName = {170, 151, 363, text};
    expected.perferazh = {23, 461, 159, num};
    expected.line = {163, 53, 461, QString()};
    expected.description = {268, 234, 348, text};
    expected.descriptionText = QStringLiteral("این چک فاقد هرگونه خط خوردگی می باشد");
    expected.imageExt = QStringLiteral(".JPG");
    expected.description1 = {242, 378, 219, text};
    expected.nationalCode = {197, 53, 185, num};
    // The picture is taken over from the row just read, so the comparison below says nothing about
    // its bytes; the decoded size is checked separately. Fields not set here must be read as their
    // defaults.
    expected.image = t->image;
    EXPECT_EQ(*t, expected);
    EXPECT_EQ(t->Picture().size(), QSize(643, 321));
    // The row stays in the scratch query of the data module.
    EXPECT_EQ(module->Tmp_QRY->FieldByName(QStringLiteral("CHQ_Name")).AsString(), expected.name);
    EXPECT_FALSE(module->ReadTemplate(999));
}

TEST_F(ChequeTemplateTest, RowsFromTheShellReadAndLayOut)
{
    AddRows();
    const std::optional<ChequeTemplate> empty = module->ReadTemplate(200);
    ASSERT_TRUE(empty);
    ChequeTemplate zero;
    zero.id = 200;
    // Columns that are NULL have to leave the fields at their defaults, so only the id differs
    // from an empty template.
    EXPECT_EQ(*empty, zero);

    const std::optional<ChequeTemplate> real = module->ReadTemplate(201);
    ASSERT_TRUE(real);
    // Fractions are rounded to whole units, with the half going up: 242.6 gives 243, 378.4 gives
    // 378 and 219.5 gives 220.
    EXPECT_EQ(real->description1, (ChequeBox{243, 378, 220, QStringLiteral("Nirel,178,0,10,1")}));
    EXPECT_EQ(real->nationalCode, (ChequeBox{0, 0, 0, QStringLiteral("Nirel,178,0,10,1")}));
    EXPECT_TRUE(real->dateNoSeperator);
    EXPECT_FALSE(real->priceNoSeperator);
    EXPECT_EQ(real->dateCharSpace, 4);
    EXPECT_EQ(real->imageExt, QStringLiteral(".jpg"));

    const FixedMeasurer measurer;
    ChequeInput in;
    in.date = QStringLiteral("1402/05/23");
    in.amount = Tarkeen::Db::Currency::FromInt(1000);
    in.nationalCode = QStringLiteral("0012345678");
    in.imagePreview = true;

    // Only the ".jpg" row shows its picture, in its own size.
    struct Picture { int id; bool shown; } pictures[] = {{201, true}, {202, false}, {203, false}, {204, false}};
    for (const Picture &p : pictures) {
        SCOPED_TRACE(p.id);
        const std::optional<ChequeTemplate> t = module->ReadTemplate(p.id);
        ASSERT_TRUE(t);
        const std::optional<ChequePage> page = LayoutCheque(*t, in, measurer);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pictureSize.isValid(), p.shown);
        if (p.shown) {
            EXPECT_EQ(page->pictureSize, QSize(40, 20));
        }
        // The page setup asks for the picture in each case, so only a picture missing from the
        // layout can keep imgBackground out of the report.
        const Tarkeen::PreparedReport report = PrepareCheque(*page, SetPreviewPage(170, 85, true));
        const auto &items = report.pages.at(0).items;
        const bool drawn = std::any_of(items.begin(), items.end(), [](const Tarkeen::PreparedItem &i) {
            return i.object->name == QLatin1String("imgBackground");
        });
        EXPECT_EQ(drawn, p.shown);
    }

    // The all-null row has no page size: refused, with a message.
    QString error;
    EXPECT_FALSE(LayoutCheque(*empty, in, measurer, &error));
    EXPECT_FALSE(error.isEmpty());

    // The national code box of width 0 prints nothing, though there is a code to print.
    const std::optional<ChequePage> page = LayoutCheque(*real, in, measurer);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Memo(QStringLiteral("memNationalCode"))->visible);
    // Hiding must reach the prepared report too: the memo stays in the layout but leaves no item
    // on the page.
    const Tarkeen::PreparedReport report = PrepareCheque(*page, SetPrintPage(170, 85, in));
    for (const Tarkeen::PreparedItem &item : report.pages.at(0).items)
        EXPECT_NE(item.object->name, QStringLiteral("memNationalCode"));
}

TEST_F(ChequeTemplateTest, SpacingWriteChangesOnlyItsFourColumns)
{
    const QString before = DumpOf(GetDatabaseFileName());
    ASSERT_FALSE(RowLine(before, 100).isEmpty());

    // An empty, blank or non-numeric id is refused, and the unchanged dump proves that no row was
    // touched.
    for (const QString &id : {QString(), QStringLiteral("  "), QStringLiteral("abc")}) {
        EXPECT_FALSE(WriteChequeSpacing(ProgramConnection(), id, 7, 9, true, true));
        EXPECT_EQ(DumpOf(GetDatabaseFileName()), before);
    }

    // Blanks around the number are accepted.
    EXPECT_TRUE(WriteChequeSpacing(ProgramConnection(), QStringLiteral(" 100 "), 7, 9, true, true));
    const QString after = DumpOf(GetDatabaseFileName());
    QStringList beforeLines = before.split(QLatin1Char('\n')), afterLines = after.split(QLatin1Char('\n'));
    ASSERT_EQ(beforeLines.size(), afterLines.size());
    int changed = 0;
    for (qsizetype i = 0; i < beforeLines.size(); ++i)
        if (beforeLines[i] != afterLines[i]) ++changed;
    // A row takes one line in the dump, so a single different line means that only row 100 was
    // written.
    EXPECT_EQ(changed, 1);

    Tarkeen::Db::Query q(&ProgramConnection());
    q.SetSQL(QStringLiteral("SELECT * FROM Cheques_Print"));
    q.Open();
    // The dump has no column names. They come from SELECT *, which lists them in table order, the
    // order of the dumped values too.
    const QStringList columns = q.FieldNames();
    const QStringList was = DumpValues(RowLine(before, 100)), is = DumpValues(RowLine(after, 100));
    ASSERT_EQ(was.size(), columns.size());
    ASSERT_EQ(is.size(), columns.size());
    const QHash<QString, QString> written{{"DateCharSpace", "7"}, {"PriceCharSpace", "9"},
                                          {"DateNoSeperator", "1"}, {"PriceNoSeperator", "1"}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        // The four written columns must hold the new values, and each other column exactly the
        // text it had before.
        EXPECT_EQ(is[i], written.value(columns[i], was[i]));
    }
}

TEST_F(ChequeTemplateTest, WholeRowWriteRoundTrips)
{
    ChequeTemplate t = *module->ReadTemplate(100);
    // A new id makes this a second row, so the shipped template stays as it is. The quotes in the
    // name below would break a statement that pasted the text in as it stands.
    t.id = 300;
    t.name = QStringLiteral("قالب 'نو'");
    t.isChange = true;
    t.dateCharSpace = 5;   // the designer's write leaves these to the table
    WriteChequeTemplate(ProgramConnection(), t, true);
    ChequeTemplate expected = t;
    expected.dateCharSpace = 0;
    EXPECT_EQ(*module->ReadTemplate(300), expected);
    // The stored value is NULL, which ReadTemplate gives back as 0; only the shell can tell the
    // two apart.
    EXPECT_EQ(Shell(QStringLiteral("SELECT DateNoSeperator, quote(DateCharSpace) FROM Cheques_Print WHERE CHQ_ID=300;\n")).trimmed(),
              QStringLiteral("0|NULL"));

    // An update without the picture keeps the stored one; with it, an empty picture is cleared.
    t.toName = {1, 2, 3, QStringLiteral("Tahoma,178,0,9,0")};
    t.image.clear();
    t.imageExt.clear();
    // The third argument is now false, so the existing row is updated; the last one, also false,
    // leaves the picture columns out of the write.
    WriteChequeTemplate(ProgramConnection(), t, false, false);
    const ChequeTemplate kept = *module->ReadTemplate(300);
    EXPECT_EQ(kept.toName, t.toName);
    EXPECT_EQ(kept.imageExt, QStringLiteral(".JPG"));
    EXPECT_FALSE(kept.image.isEmpty());
    // The same empty picture with the last argument true is written: the image becomes NULL and
    // the extension empty.
    WriteChequeTemplate(ProgramConnection(), t, false, true);
    EXPECT_EQ(Shell(QStringLiteral("SELECT quote(CHQ_Image), CHQ_ImageExt FROM Cheques_Print WHERE CHQ_ID=300;\n")).trimmed(),
              QStringLiteral("NULL|"));
}

}  // namespace
