/*
 * Drives the company form against a database and checks both what its widgets show and what is
 * left in the Info table. A test prepares the row with SetRow or empties the table, hands its
 * checks and edits to Run as a step, and compares the row or a dump after Run has closed the form.
 * What was stored is therefore judged after the close, while the step looks at the widgets and at
 * Changed(). ReadLogoPicture is also tried directly on good, missing, mislabelled and oversized
 * pictures.
 */
#include "BaseDataTestSupport.h"

#include <QLabel>
#include <QTest>

#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "forms/CompanyInfo_UNT.h"

namespace {

class CompanyForm : public BaseDataDatabase
{
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture for each test, so the temporary folder and the logo in
        // it are fresh each time.
        BaseDataDatabase::SetUp();
        logo = pictures.filePath(QStringLiteral("logo.jpg"));
        // Twice as wide as high; the picture test relies on this 2:1 ratio.
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // missing logo.
        ASSERT_TRUE(image.save(logo, "JPEG"));
    }
    // Runs the form as the main window does, with Step while it shows.
    void Run(const std::function<void(TCompanyInfo_FRM &)> &Step)
    {
        // The form lives for one Run, so a second Run in the same test sees what the first one
        // stored.
        TCompanyInfo_FRM form;
        form.init(fmNone, QString());
        // The member is read when the form asks, so a test may change it between runs. An empty
        // name plays the cancelled dialog.
        form.AskImageFile = [this] { return chosenFile; };
        Activate(form);
        Step(form);
        form.Close_BTN->click();
        EXPECT_FALSE(form.isVisible());
    }
    void SetRow(const QString &Name, const QString &Tel, const QString &Image)
    {
        // Deleting first leaves exactly one row. The three-argument arg() replaces in one pass, so
        // a "%2" inside Name would not be filled in again.
        Shell(QStringLiteral("DELETE FROM Info; INSERT INTO Info (Code, Name, Tel, Address, EconomicIssue, PostalCode, ImageAddress) "
                             "VALUES ('10101', '%1', '%2', 'Tehran', '4111', '1999', '%3');")
                  .arg(Name, Tel, Image));
    }
    // The seven columns come back joined by six bars and ended by a newline; an empty column
    // leaves nothing between its bars.
    QString Row() { return Shell(QStringLiteral("SELECT Code, Name, Tel, Address, EconomicIssue, PostalCode, ImageAddress FROM Info;")); }

    QTemporaryDir pictures;
    QString logo;
    QString chosenFile;
};

// A JPEG whose frame header claims Width x Height.
QByteArray JpegClaiming(const QString &Small, int Width, int Height)
{
    QFile f(Small);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // FF C0 marks a baseline JPEG frame header. Two length bytes and one precision byte follow, so
    // the height starts at offset 5 and the width at 7, high byte first: 60000 is EA 60. The pixel
    // data stays that of the small picture.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(Height >> 8);
    bytes[sof + 6] = char(Height & 0xFF);
    bytes[sof + 7] = char(Width >> 8);
    bytes[sof + 8] = char(Width & 0xFF);
    return bytes;
}

// A short write counts as failure, since the count written must equal the size.
bool Write(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

}  // namespace

TEST_F(CompanyForm, OnlyReadableJpegsOfSensibleSizeAreShown)
{
    // PNG content under a .jpg name: the content decides, not the extension.
    const QString png = pictures.filePath(QStringLiteral("png.jpg"));
    QImage(20, 20, QImage::Format_RGB32).save(png, "PNG");
    const QString text = pictures.filePath(QStringLiteral("text.jpg"));
    ASSERT_TRUE(Write(text, "not a picture"));
    const QString huge = pictures.filePath(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(Write(huge, JpegClaiming(logo, 60000, 60000)));
    const QString renamed = pictures.filePath(QStringLiteral("logo.jpeg"));
    ASSERT_TRUE(QFile::copy(logo, renamed));
    const struct
    {
        QString Path;
        bool Shown;
    } cases[] = {{logo, true},   {renamed, true}, {pictures.filePath(QStringLiteral("missing.jpg")), false},
                 {png, false},   {text, false},   {huge, false},
                 {QString(), false}};
    for (const auto &c : cases)
        EXPECT_EQ(!ReadLogoPicture(c.Path).isNull(), c.Shown) << c.Path.toStdString();
}

TEST_F(CompanyForm, ClosingWithoutEditsWritesNothing)
{
    SetRow(QStringLiteral("Nirel"), QStringLiteral("021-1"), logo);
    // Compared with a second dump after the close, so a rewrite with other values would show.
    const QString before = Dump();
    Run([&](TCompanyInfo_FRM &form) {
        EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Nirel"));
        EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("10101"));
        EXPECT_EQ(form.PostalCode_EDT->text(), QStringLiteral("1999"));
        EXPECT_FALSE(form.Logo_IMG->pixmap().isNull());
        EXPECT_FALSE(form.Changed());
    });
    EXPECT_EQ(Dump(), before);
}

TEST_F(CompanyForm, AnEditedTelephoneOnAnEmptyTableInsertsOneRow)
{
    Shell(QStringLiteral("DELETE FROM Info;"));
    Run([&](TCompanyInfo_FRM &form) {
        EXPECT_TRUE(form.Name_EDT->text().isEmpty());
        form.Tel_EDT->setFocus();
        QTest::keyClicks(form.Tel_EDT, QStringLiteral("021-5555"));
        EXPECT_TRUE(form.Changed());
    });
    // Only the third column is filled; the six untouched fields are stored as empty.
    EXPECT_EQ(Row(), QStringLiteral("||021-5555||||\n"));
}

TEST_F(CompanyForm, AnEditChangesTheOneRow)
{
    SetRow(QStringLiteral("Nirel"), QStringLiteral("021-1"), QString());
    Run([&](TCompanyInfo_FRM &form) {
        form.Name_EDT->setFocus();
        // With the old name selected, the typed text replaces it instead of being added to it.
        form.Name_EDT->selectAll();
        TypeText(form.Name_EDT, QStringLiteral("شرکت تارکین"));
    });
    EXPECT_EQ(Row(), QStringLiteral("10101|شرکت تارکین|021-1|Tehran|4111|1999|\n"));
}

TEST_F(CompanyForm, AMissingLogoShowsNoPictureAndKeepsThePath)
{
    const QString gone = pictures.filePath(QStringLiteral("gone.jpg"));
    SetRow(QStringLiteral("Nirel"), QStringLiteral("021-1"), gone);
    const QString before = Dump();
    Run([&](TCompanyInfo_FRM &form) {
        EXPECT_TRUE(form.Logo_IMG->pixmap().isNull());
        EXPECT_EQ(form.ImageAddress(), gone);
    });
    EXPECT_EQ(Dump(), before);
}

TEST_F(CompanyForm, InsertingAndDeletingThePicture)
{
    SetRow(QStringLiteral("Nirel"), QStringLiteral("021-1"), QString());
    chosenFile = logo;
    Run([&](TCompanyInfo_FRM &form) {
        EXPECT_TRUE(form.Logo_IMG->pixmap().isNull());
        QTest::mouseClick(form.Logo_IMG, Qt::LeftButton);  // a click on the picture chooses one
        EXPECT_FALSE(form.Logo_IMG->pixmap().isNull());
        // Fitted into its box with the picture's proportions (60 x 30).
        EXPECT_EQ(form.Logo_IMG->width(), 2 * form.Logo_IMG->height());
    });
    EXPECT_TRUE(Row().endsWith(QLatin1Char('|') + logo + QLatin1Char('\n'))) << Row().toStdString();

    // A new form must load the picture from the stored path before the deletion is tried.
    Run([&](TCompanyInfo_FRM &form) {
        EXPECT_FALSE(form.Logo_IMG->pixmap().isNull());
        form.DeleteImage_BTN->click();
        EXPECT_TRUE(form.Logo_IMG->pixmap().isNull());
        EXPECT_TRUE(form.ImageAddress().isEmpty());
    });
    EXPECT_EQ(Row(), QStringLiteral("10101|Nirel|021-1|Tehran|4111|1999|\n"));

    // A cancelled dialog changes nothing.
    chosenFile.clear();
    const QString before = Dump();
    Run([&](TCompanyInfo_FRM &form) { form.InsertImage_BTN->click(); });
    EXPECT_EQ(Dump(), before);
}

TEST_F(CompanyForm, MarkupInTheDataIsShownAsPlainText)
{
    SetRow(QStringLiteral("<b>Nirel</b> &amp; <i>Co</i>"), QStringLiteral("<br>"), QString());
    Run([&](TCompanyInfo_FRM &form) {
        // "&amp;" must stay five characters; a field that read it as markup would show a single
        // "&".
        EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("<b>Nirel</b> &amp; <i>Co</i>"));
        EXPECT_EQ(form.Tel_EDT->text(), QStringLiteral("<br>"));
        for (QLabel *label : form.findChildren<QLabel *>())
            EXPECT_NE(label->textFormat(), Qt::RichText) << label->objectName().toStdString();
    });
}
