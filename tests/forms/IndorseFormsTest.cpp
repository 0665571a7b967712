/*
 * Tests the list and the edit dialog of cheque endorsers against a database, from labels and
 * saving to searching and printing. Sample rows go in by SQL, the forms are driven by keys and
 * clicks, and results are read back by SQL, from the widgets, from caught report requests or from
 * the words of a printed PDF. One flag, natural or legal person, runs through it all: it selects
 * four labels, is stored as 0 or 1 and decides the labels on the sheet. Printing uses the list's
 * current row, so a test moves there first.
 */
#include "BaseDataTestSupport.h"

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "Utility/General_Search_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartDetailFields_NRL_UNT.h"
#include "controls/SmartDetailView_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartRadioButton_NRL_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "forms/Indorse_Get_UNT.h"
#include "forms/Indorse_List_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/db/Query.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"

namespace {

// The labels and detail titles of each kind, letter for letter (mixed yeh, odd blanks).
const QStringList kRealLabels = {QStringLiteral("نام پدر :"), QStringLiteral("شماره شناسنامه :"), QStringLiteral("شماره ملي :"), QStringLiteral("تاريخ تولد :")};
// The same position in both lists is the same input field. The first field, for instance, is the
// father's name of a natural person and the post box of a legal one.
const QStringList kLegalLabels = {QStringLiteral("صندوق پستي :"), QStringLiteral("شماره ثبت :"), QStringLiteral("شماره اقتصادي :"), QStringLiteral("تاريخ ثبت :")};
const QStringList kRealTitles = {QStringLiteral(": نام پدر"), QStringLiteral(": شماره شناسنامه"), QStringLiteral(": شماره ملي "), QStringLiteral(": تاريخ تولد ")};
// The second and fourth titles have two blanks after the colon. The comparison is exact, so
// tidying the blanks here breaks the tests.
const QStringList kLegalTitles = {QStringLiteral(": صندوق پستي "), QStringLiteral(":  شماره ثبت "), QStringLiteral(": شماره اقتصادي "), QStringLiteral(":  تاريخ ثبت ")};

// Puts the four texts in the order of the constants above. Labels and DetailTitles use the same
// order, so a change to one must be made in all.
QStringList Texts(const TIndorseLabels &l)
{
    return {l.FatherName, l.IDNumber, l.NationalCode, l.BrithDay};
}

// One row of the Indorse table as the tests expect it. For a legal endorser the columns keep their
// names but hold other things: FatherName the post box, IDNumber the registration number,
// NationalCode the economic number and BrithDay the registration date.
struct TEndorser
{
    int Id;
    bool Legal;
    QString Bank, Account, Name, NationalCode, IDNumber, FatherName, BrithDay, Tel, Address;
};

// The values are matched to the fields by position. They all differ, so a value printed or shown
// in the wrong place is noticed, and the leading zeros of the national code show that it is kept
// as text.
const TEndorser kNatural{1,
                         false,
                         QStringLiteral("ملت ونک"),
                         QStringLiteral("1234567890"),
                         QStringLiteral("علی رضایی"),
                         QStringLiteral("0012345678"),
                         QStringLiteral("4521"),
                         QStringLiteral("حسن"),
                         QStringLiteral("1360/05/12"),
                         QStringLiteral("02188776655"),
                         QStringLiteral("تهران خیابان آزادی")};
const TEndorser kLegal{2,
                       true,
                       QStringLiteral("صادرات مرکزی"),
                       QStringLiteral("5566778899"),
                       QStringLiteral("شرکت نمونه"),
                       QStringLiteral("411122223333"),
                       QStringLiteral("98765"),
                       QStringLiteral("15875-4411"),
                       QStringLiteral("1385/11/02"),
                       QStringLiteral("02144556677"),
                       QStringLiteral("اصفهان میدان امام")};

class IndorseForms : public BaseDataDatabase
{
protected:
    // Writes the row straight into the table, so the tests of the list do not depend on the edit
    // dialog.
    void Add(const TEndorser &e)
    {
        // Makes an SQL string literal and doubles quotes inside it: O'Neil becomes 'O''Neil'.
        auto q = [](const QString &s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
        // The id and the flag fill %1 and %2 one by one. The nine texts go in with a single call,
        // which fills %3 to %11 in one pass, so a percent sign inside a value is not taken for a
        // place marker.
        Shell(QStringLiteral("INSERT INTO Indorse (ID, IsLegal, BankName, Account, Name, NationalCode, IDNumber, FatherName, "
                             "BrithDay, Tel, Address) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11);")
                  .arg(e.Id)
                  .arg(e.Legal ? 1 : 0)
                  .arg(q(e.Bank), q(e.Account), q(e.Name), q(e.NationalCode), q(e.IDNumber), q(e.FatherName),
                       q(e.BrithDay), q(e.Tel), q(e.Address)));
    }
    // Shows the list with its current row on Id.
    void ShowList(TIndorse_List_FRM &list, int Id = 0)
    {
        // The list must be shown before MoveTo, which clicks on a cell and needs its position on
        // the screen. An Id of 0 leaves the current row where the list put it.
        list.init(fmList, QString());
        Activate(list);
        if (Id)
            MoveTo(list, Id);
    }
    // Makes the row with this Id current by a real mouse click. A failed assertion leaves only
    // this helper, not the test that called it.
    void MoveTo(TIndorse_List_FRM &list, int Id)
    {
        Tarkeen::Db::Query *q = list.Indorse_GRD->DataSet();
        ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Id));
        // The record number found by Locate is used unchanged as the row of the grid's model, so
        // the grid must show the records in the order of the data set.
        const QModelIndex cell = list.Indorse_GRD->model()->index(q->RecNo(), 1);
        QTest::mouseClick(list.Indorse_GRD->viewport(), Qt::LeftButton, {}, list.Indorse_GRD->visualRect(cell).center());
    }
    QStringList Labels(const TIndorse_Get_FRM &d) const
    {
        return {d.FatherName_LBL->text(), d.SSN_LBL->text(), d.NationalCode_LBL->text(), d.BrithDay_LBL->text()};
    }
    // Reads the titles by column name. FindFieldName's result is used without a check, so all four
    // names must exist among the detail fields.
    QStringList DetailTitles(const TIndorse_List_FRM &list) const
    {
        QStringList titles;
        for (const char *field : {"FatherName", "IDNumber", "NationalCode", "BrithDay"})
            titles << list.Indorse_SDF->FindFieldName(QLatin1String(field))->Title;
        return titles;
    }
};

// Reads a file or a Qt resource whole. One that cannot be opened counts as empty.
QByteArray Bytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Needs neither form nor database. The argument is true for a legal person, and it is the only
// thing that selects the texts.
TEST(IndorseLabels, EachKindHasItsFourTexts)
{
    EXPECT_EQ(Texts(IndorseEditLabels(false)), kRealLabels);
    EXPECT_EQ(Texts(IndorseEditLabels(true)), kLegalLabels);
    EXPECT_EQ(Texts(IndorseDetailTitles(false)), kRealTitles);
    EXPECT_EQ(Texts(IndorseDetailTitles(true)), kLegalTitles);
}

TEST_F(IndorseForms, TheRadioButtonsRelabelTheFourFields)
{
    TIndorse_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    // The table is empty, so the first code offered is 1.
    EXPECT_EQ(dialog.Code_EDT->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.IsReal_RB->isChecked());
    EXPECT_EQ(Labels(dialog), kRealLabels);
    EXPECT_TRUE(dialog.BrithDay_EDT->Text().isEmpty());
    QTest::mouseClick(dialog.IsLegal_RB, Qt::LeftButton);
    EXPECT_TRUE(dialog.IsLegal_RB->isChecked());
    EXPECT_EQ(Labels(dialog), kLegalLabels);
    // Going back matters as much as going there: the texts of a natural person must return in
    // full.
    QTest::mouseClick(dialog.IsReal_RB, Qt::LeftButton);
    EXPECT_EQ(Labels(dialog), kRealLabels);
}

TEST_F(IndorseForms, MovingTheCurrentRowSwitchesTheDetailTitles)
{
    Add(kNatural);
    Add(kLegal);
    TIndorse_List_FRM list;
    // Starts on the legal row, so the natural titles checked next can only come from moving the
    // row and not from the state at opening.
    ShowList(list, 2);
    EXPECT_EQ(DetailTitles(list), kLegalTitles);
    MoveTo(list, 1);
    EXPECT_EQ(DetailTitles(list), kRealTitles);
    // The strip's views show the title of the row's kind and its value.
    TSmartDetailView_NRL *fatherName = list.findChild<TSmartDetailView_NRL *>(QStringLiteral("FatherName_SDV"));
    ASSERT_NE(fatherName, nullptr);
    // Compared without the outer blanks and by containment, so only the wording counts here. The
    // exact blanks were checked through DetailTitles.
    EXPECT_TRUE(fatherName->TitleLabel()->text().contains(kRealTitles[0].trimmed()));
    EXPECT_EQ(fatherName->ValueLabel()->text(), kNatural.FatherName);
    // The rows before were reached by mouse. The Down key goes from row 1 to row 2 and must switch
    // titles and values just the same.
    Key(Qt::Key_Down);
    EXPECT_EQ(DetailTitles(list), kLegalTitles);
    EXPECT_TRUE(fatherName->TitleLabel()->text().contains(kLegalTitles[0].trimmed()));
    EXPECT_EQ(fatherName->ValueLabel()->text(), kLegal.FatherName);
    // With plain text, a name that contains tags is shown as typed and not rendered as markup.
    EXPECT_EQ(fatherName->ValueLabel()->textFormat(), Qt::PlainText);
}

TEST_F(IndorseForms, ALegalEndorserComesBackLegalAndSwitchingKindAloneIsAChange)
{
    TIndorse_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    // F3 saves. With no name the dialog only shows a balloon at the field and stays open.
    Key(Qt::Key_F3);
    EXPECT_EQ(Balloons(), QStringList{QStringLiteral("لطفا نام صاحب حساب را مشخص نمایید")});
    dialog.Name_EDT->setFocus();
    // The tags are there on purpose: the name must reach the table and come back into the dialog
    // letter for letter.
    TypeText(dialog.Name_EDT, QStringLiteral("شرکت <b>نمونه</b>"));
    QTest::mouseClick(dialog.IsLegal_RB, Qt::LeftButton);
    dialog.IDNumber_EDT->setFocus();
    QTest::keyClicks(dialog.IDNumber_EDT, QStringLiteral("98765"));
    Key(Qt::Key_F3);
    ASSERT_FALSE(dialog.isVisible());
    // One line per row with columns parted by a bar: ID 1, IsLegal 1, then the name and the
    // number.
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, IsLegal, Name, IDNumber FROM Indorse;")),
              QStringLiteral("1|1|شرکت <b>نمونه</b>|98765\n"));

    TIndorse_Get_FRM again;
    again.init(fmEdit, 1, QString());
    Activate(again);
    EXPECT_TRUE(again.IsLegal_RB->isChecked());
    EXPECT_FALSE(again.IsReal_RB->isChecked());
    EXPECT_EQ(Labels(again), kLegalLabels);
    EXPECT_EQ(again.Name_EDT->text(), QStringLiteral("شرکت <b>نمونه</b>"));
    // Filling the fields and setting the radio button while loading must not count as a change by
    // the user.
    EXPECT_TRUE(again.IsSaved());

    // Only the kind is changed, no text field. That alone has to mark the record as unsaved, or
    // closing would drop the change without a question.
    QTest::mouseClick(again.IsReal_RB, Qt::LeftButton);
    EXPECT_FALSE(again.IsSaved());
    EXPECT_TRUE(again.isWindowModified());
    presenter.Shown.clear();
    // The answer is queued before the key, because the question appears while the key is being
    // handled. Cancel leaves the dialog open, so F3 can still save and the stored flag turns from
    // 1 to 0.
    presenter.Answer(mrCancel);
    Key(Qt::Key_Escape);  // the close question comes first
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(again.isVisible());
    Key(Qt::Key_F3);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(Shell(QStringLiteral("SELECT IsLegal FROM Indorse WHERE ID = 1;")), QStringLiteral("0\n"));
}

TEST_F(IndorseForms, AnInvalidBirthDayKeepsTheDialogOpen)
{
    TIndorse_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    dialog.Name_EDT->setText(QStringLiteral("x"));
    // Neither month 13 nor day 40 exists, so saving must be refused and the table must stay empty.
    dialog.BrithDay_EDT->SetText(QStringLiteral("1403/13/40"));
    dialog.Save_BTN->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM Indorse;")), QStringLiteral("0\n"));
    // An unknown birth date may stay empty.
    dialog.BrithDay_EDT->SetText(QString());
    dialog.Save_BTN->click();
    EXPECT_FALSE(dialog.isVisible());
    // Coalesce turns a null into an empty text, so the check passes whichever of the two is stored
    // for a missing date.
    EXPECT_EQ(Shell(QStringLiteral("SELECT count(*), coalesce(BrithDay, '') FROM Indorse;")), QStringLiteral("1|\n"));
}

TEST_F(IndorseForms, TheSheetCarriesTheNineLinesOfTheCurrentRow)
{
    Add(kNatural);
    Add(kLegal);
    TIndorse_List_FRM list;
    QList<TDockReportRequest> requests;
    // The handler is global and is replaced here by one that records requests. It is put back
    // before the first assertion that can end the test, since the lambda refers to a local list.
    auto previous = OpenReportHandler;
    OpenReportHandler = [&](const TDockReportRequest &r) { requests << r; };
    ShowList(list, 1);
    Key(Qt::Key_F8);
    MoveTo(list, 2);
    Key(Qt::Key_F8);
    OpenReportHandler = previous;
    ASSERT_EQ(requests.size(), 2);
    for (const auto &[request, e] : {std::pair{requests[0], kNatural}, std::pair{requests[1], kLegal}}) {
        EXPECT_EQ(request.FileName, QStringLiteral("Indorse_FR"));
        EXPECT_EQ(request.Mode, ormPerview);
        // No data source is handed over, as all the sheet shows travels in the description.
        EXPECT_EQ(request.DataSource, nullptr);
        // The order is fixed, because lines carry no names. For the natural endorser the first is
        // "ملت ونک - 1234567890" and the ninth is "0", the flag for the kind.
        EXPECT_EQ(request.Description,
                  (QStringList{e.Bank + QStringLiteral(" - ") + e.Account, e.Name, e.NationalCode, e.IDNumber, e.FatherName,
                               e.BrithDay, e.Tel, e.Address, e.Legal ? QStringLiteral("1") : QStringLiteral("0")}));
    }
}

TEST_F(IndorseForms, BothSheetsPrintEachValueInItsPlace)
{
    Add(kNatural);
    Add(kLegal);
    QTemporaryDir out;
    ReportSteps report;
    TIndorse_List_FRM list;
    ShowList(list, 1);
    const auto shipped = Tarkeen::ReportTemplate::loadFile(QStringLiteral(":/report/Indorse_FR"));
    ASSERT_TRUE(shipped);
    const Tarkeen::ReportPage &page = shipped->pages.at(0);
    // Object positions are relative to the printable area, while the words of the PDF are measured
    // from the edge of the page. The margins are therefore added.
    auto boxOf = [&](const QString &name) {
        for (const Tarkeen::ReportObject *o : shipped->allObjects())
            if (o->name == name)
                return o->rect().translated(page.margins.left(), page.margins.top());
        return QRectF();
    };
    // Parts of labels that belong on one kind of sheet only. Further down, each must be present
    // for its own kind and absent for the other.
    const QStringList natural = {QStringLiteral("شناسنامه"), QStringLiteral("پدر"), QStringLiteral("تولد")};
    const QStringList legal = {QStringLiteral("اقتصادی"), QStringLiteral("صندوق"), QStringLiteral("ثبت")};
    for (const TEndorser &e : {kNatural, kLegal}) {
        // Each endorser gets a file of its own, sheet1.pdf and sheet2.pdf, so the second check
        // cannot read the first print.
        report.Pdf = out.filePath(QStringLiteral("sheet%1.pdf").arg(e.Id));
        MoveTo(list, e.Id);
        list.Print_BTN->click();
        ASSERT_EQ(ReportTest::PdfPageCount(report.Pdf), 1);
        const auto words = ReportTest::PdfWords(report.Pdf);
        // Every value's letters are printed inside its box (within 1 mm), whatever order
        // the extraction lists right-to-left glyphs in.
        const std::pair<QString, QString> values[] = {{QStringLiteral("BankAccount"), e.Bank + QStringLiteral(" - ") + e.Account},
                                                      {QStringLiteral("HolderName"), e.Name},
                                                      {QStringLiteral("NationalCodeValue"), e.NationalCode},
                                                      {QStringLiteral("IDNumberValue"), e.IDNumber},
                                                      {QStringLiteral("FatherNameValue"), e.FatherName},
                                                      {QStringLiteral("BrithDayValue"), e.BrithDay},
                                                      {QStringLiteral("TelValue"), e.Tel},
                                                      {QStringLiteral("AddressValue"), e.Address}};
        // Makes texts comparable whatever order the letters were extracted in. Normalisation turns
        // the joined Arabic glyph forms back into plain letters, blanks are dropped and the rest
        // is sorted, so 4521 and 1254 both become 1245.
        auto letters = [](QString s) {
            s = s.normalized(QString::NormalizationForm_KC);
            s.remove(QRegularExpression(QStringLiteral("\\s")));
            std::sort(s.begin(), s.end());
            return s;
        };
        for (const auto &[object, value] : values) {
            const QRectF box = boxOf(object).adjusted(-1, -1, 1, 1);
            ASSERT_FALSE(box.isNull()) << object.toStdString();
            QString inside;
            // A word counts only if it lies wholly inside the box. Text that runs out of its box
            // is therefore missing from the result and fails the comparison.
            for (const auto &w : words)
                if (w.left >= box.left() && w.right <= box.right() && w.top >= box.top() && w.bottom <= box.bottom())
                    inside += w.text;
            EXPECT_EQ(letters(inside), letters(value)) << object.toStdString();
        }
        // Single-word values sit at the right edge of their boxes (right-aligned, right to left).
        for (const auto &[object, value] : {values[2], values[3], values[5], values[6]}) {
            auto word = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text == value; });
            ASSERT_NE(word, words.end()) << value.toStdString();
            // The printed text ends one text gap to the left of the box's edge, hence the
            // subtraction.
            EXPECT_NEAR(word->right, boxOf(object).right() - Tarkeen::kTextGapX, 1.0) << object.toStdString();
        }
        const QString text = ReportTest::PdfText(report.Pdf);
        for (const QString &expected : {QStringLiteral("لطفا پس از وصول بحساب"), QStringLiteral("واریز نمایید."), e.Bank,
                                        e.Account, e.Name, e.FatherName, e.Address})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        for (const QString &label : natural)
            EXPECT_EQ(text.contains(label), !e.Legal) << label.toStdString();
        for (const QString &label : legal)
            EXPECT_EQ(text.contains(label), e.Legal) << label.toStdString();
    }
    // Two prints, one for each endorser, and both went to the preview.
    EXPECT_EQ(report.Steps, (QStringList{"preview", "preview"}));
}

TEST_F(IndorseForms, TheDefaultTemplateItemAppearsOnlyWithATemplateFile)
{
    Add(kNatural);
    ReportSteps report;
    TIndorse_List_FRM list;
    ShowList(list, 1);
    // Opens the button's menu, notes whether the item is visible and closes the menu again. The
    // list is then activated anew, so that keys sent afterwards reach it.
    auto itemShown = [&] {
        list.Print_BTN->DropButton()->click();
        const bool shown = list.DefaultTemplate_MNU->isVisible();
        list.Print_PUM->hide();
        Activate(list);
        return shown;
    };
    EXPECT_FALSE(itemShown());
    // Printing puts a template file into the prints folder, and its presence is what makes the
    // menu item appear.
    Key(Qt::Key_F8);
    const QString file = GetReportFileName(QStringLiteral("Indorse_FR"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(itemShown());

    // An edited template is moved aside after Yes; the next print writes the shipped one.
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("<!-- edited -->\n");
    edited.close();
    // Answering No must leave the edited file where it is; only the Yes below moves it.
    presenter.Answer(mrNo);
    list.DefaultTemplate_MNU->trigger();
    EXPECT_TRUE(QFile::exists(file));
    presenter.Answer(mrYes);
    list.DefaultTemplate_MNU->trigger();
    EXPECT_FALSE(QFile::exists(file));
    // The edited file is kept under a numbered name, so the user's changes are not lost.
    EXPECT_TRUE(QFile::exists(GetPrintsFolder() + QStringLiteral("Indorse_FR_1.fr3")));
    EXPECT_FALSE(itemShown());
    Key(Qt::Key_F8);
    // Compared byte for byte with the shipped template, so the line added above must be gone.
    EXPECT_EQ(Bytes(file), Bytes(QStringLiteral(":/report/Indorse_FR")));

    // Ctrl+F8 opens the designer after the expert warning.
    presenter.Shown.clear();
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(report.Steps.last(), QStringLiteral("designer"));
    EXPECT_EQ(presenter.Shown.size(), 1);
}

TEST_F(IndorseForms, EachSearchItemFiltersLikeAnIndependentQuery)
{
    Add(kNatural);
    Add(kLegal);
    // Latin text in mixed case, so that the lower-case searches "vanak" and "ali" can be tried
    // against "Vanak" and "Ali".
    Add({3, false, QStringLiteral("Melli Vanak"), QStringLiteral("777"), QStringLiteral("Reza"), QStringLiteral("0099"),
         QStringLiteral("45"), QStringLiteral("Ali"), QStringLiteral("1370/01/01"), QStringLiteral("0311"),
         QStringLiteral("Tehran")});
    TIndorse_List_FRM list;
    ShowList(list);
    TSmartSearch *search = list.General_Search->General_SmartSearch;
    // Items count from 0, so index 1 is the second.
    EXPECT_EQ(search->ItemIndex(), 1) << "the second item is chosen first";
    ASSERT_EQ(search->SearchItems().Count(), 10);
    const struct
    {
        int Item;
        QString Value;
        // The condition that the same search means in plain SQL. What is expected comes from the
        // database itself and not from a list of ids kept by hand.
        QString Where;
    } cases[] = {{0, QStringLiteral("2"), QStringLiteral("ID = 2")},
                 {1, QStringLiteral("ونک"), QStringLiteral("BankName LIKE '%ونک%'")},
                 {1, QStringLiteral("vanak"), QStringLiteral("BankName LIKE '%vanak%'")},
                 {2, QStringLiteral("77"), QStringLiteral("Account LIKE '%77%'")},
                 {3, QStringLiteral("شرکت"), QStringLiteral("Name LIKE '%شرکت%'")},
                 {4, QStringLiteral("45"), QStringLiteral("IDNumber LIKE '%45%'")},
                 {5, QStringLiteral("00"), QStringLiteral("NationalCode LIKE '%00%'")},
                 {6, QStringLiteral("ali"), QStringLiteral("FatherName LIKE '%ali%'")},
                 {7, QStringLiteral("/01/"), QStringLiteral("BrithDay LIKE '%/01/%'")},
                 {8, QStringLiteral("021"), QStringLiteral("Tel LIKE '%021%'")},
                 {9, QStringLiteral("تهران"), QStringLiteral("Address LIKE '%تهران%'")}};
    for (const auto &c : cases) {
        search->SetItemIndex(c.Item);
        // The search by ID has an editor for digits; the other nine items share the text editor.
        TSmartEdit_NRL *editor = c.Item == 0 ? list.General_Search->Digit_EDT : list.General_Search->String_EDT;
        editor->setFocus();
        // The shared editor still holds the value of the case before, so it is selected and typing
        // replaces it.
        editor->selectAll();
        TypeText(editor, c.Value);
        QStringList shown;
        Tarkeen::Db::Query *q = list.Indorse_GRD->DataSet();
        for (q->First(); !q->Eof(); q->Next())
            shown << q->FieldByName(QStringLiteral("ID")).AsString();
        // For Account LIKE '%77%' the rows are 5566778899 and 777, so both sides read "2,3". If
        // nothing matches, the query yields a blank line that is trimmed to nothing, just like an
        // empty list joined.
        const QString expected =
            Shell(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Indorse WHERE %1 ORDER BY ID);").arg(c.Where))
                .trimmed();
        EXPECT_EQ(shown.join(QLatin1Char(',')), expected) << c.Where.toStdString();
        // With no row left there is nothing to print, so the button must follow the result of the
        // filter.
        EXPECT_EQ(list.Print_BTN->isEnabled(), !shown.isEmpty()) << c.Where.toStdString();
    }
}

TEST_F(IndorseForms, NewEditAndDeleteFromTheList)
{
    Add(kNatural);
    TIndorse_List_FRM list;
    ShowList(list, 1);
    // Set up before F4, because the key opens a modal dialog and does not return until that
    // closes. Any other modal window is hidden, so that an unexpected message cannot block the
    // test.
    ModalStep step([](QWidget &modal) {
        auto *dialog = qobject_cast<TIndorse_Get_FRM *>(&modal);
        if (!dialog)
            return modal.hide();
        dialog->Name_EDT->setFocus();
        QTest::keyClicks(dialog->Name_EDT, QStringLiteral("New One"));
        QTest::keyClick(dialog->Name_EDT, Qt::Key_F3);
    });
    Key(Qt::Key_F4);
    Activate(list);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name FROM Indorse ORDER BY ID;")),
              QStringLiteral("1|علی رضایی\n2|New One\n"));
    EXPECT_EQ(list.Indorse_GRD->DataSet()->RecordCount(), 2);
    // The global pointer to the dialog must be cleared once it has closed.
    EXPECT_EQ(Indorse_Get_FRM, nullptr);

    // F6 deletes the current row, so row 1 is made current first, and the Yes is queued before the
    // key brings up the question.
    MoveTo(list, 1);
    presenter.Answer(mrYes);
    Key(Qt::Key_F6);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID FROM Indorse;")), QStringLiteral("2\n"));
    EXPECT_EQ(list.Indorse_GRD->DataSet()->RecordCount(), 1);
}
