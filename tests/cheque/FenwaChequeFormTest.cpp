/*
 * Feeds scanned cheques to the cheque form as single key presses, then checks what the form, the
 * stored options, the batch dataset, the recorded messages and the preview window hold. A scan is
 * twelve fields joined by "#" and sent between two "$" signs: the first starts a collection in the
 * form's Scanner, the second hands the collected text over. The fixture prepares options, an index
 * file and an offline machine before a test opens a form. Keys go to the widget that has the
 * focus, so the form must be the active window before typing starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ChequeModuleDatabase.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Setting_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "cheque/FenwaPreview_UNT.h"
#include "cheque/Fenwa_Texts.h"
#include "cheque/Fenwa_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "support/TypeText.h"
#include "support/WaitFor.h"

namespace {

const QString kPayeeName = QStringLiteral("شرکت پخش فنوا");

// Builds the text between the dollar signs; callers add those themselves. The date is the third
// field, the amount the fourth and the payee code the fifth, so Scan("13940115", "18203000")
// starts with "B017#7654321#13940115#18203000#P2001#0452". The fixed fields reappear in the
// expectations below, so a change here has to be made there too.
QString Scan(const QString &Date, const QString &Amount, const QString &Payee = QStringLiteral("P2001"))
{
    return QStringList{QStringLiteral("B017"), QStringLiteral("7654321"), Date, Amount, Payee, QStringLiteral("0452"),
                       QStringLiteral("92/11"), QStringLiteral("0105123456001"), QStringLiteral("0061234567"),
                       QStringLiteral("A17"), QStringLiteral("R-55"), QStringLiteral("CTRL123456789")}
        .join(QLatin1Char('#'));
}

// The text with its ASCII digits written as Persian digits.
QString PersianDigits(QString Text)
{
    // Text is a copy, so the caller's string stays as it was. "7" (0x37) becomes 0x06F0 + 7 =
    // 0x06F7, while "$", "#", "/" and letters pass through and the separators keep working.
    for (QChar &ch : Text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QChar(0x06F0 + (ch.unicode() - '0'));
    return Text;
}

// Types Text key by key into whatever control has the focus, as a scanner does.
void TypeIntoFocus(const QString &Text)
{
    for (const QChar ch : Text) {
        // The focus is asked for again before each key, because a key can complete a scan, which
        // disables controls and opens a window. A failing ASSERT leaves this helper but not the
        // test that called it.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        TypeText(focus, QString(ch));
    }
}

// Adds the scan options, the index file and the hooks for the wait window and the internet check
// to the module database. The hooks live outside the fixture, so TearDown has to put them back or
// a later test would inherit them.
class FenwaChequeForm : public ChequeModuleDatabase
{
protected:
    void SetUp() override
    {
        ChequeModuleDatabase::SetUp();
        // Both options start switched on, so that a scan switching them off leaves a trace. The
        // saves go to the table; LoadSettings brings the SettingOption record in line and
        // therefore has to follow them.
        ASSERT_TRUE(SaveSettingBool(7, 30, true));
        ASSERT_TRUE(SaveSettingBool(7, 34, true));
        LoadSettings();
        SetWaitWindowFolder(noWaitWindow.path());
        // Being offline makes a lookup that misses the index end in a message instead of a request
        // to a site.
        FenwaInternetCheck() = [] { return false; };
        QDir().mkpath(QFileInfo(FenwaIndexFileName()).absolutePath());
        // QFile::copy neither creates the folder, hence the mkpath before it, nor overwrites a
        // file, so this also fails if an index is already there.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARKEEN_FIXTURES_DIR "/fenwa/Index.xml"), FenwaIndexFileName()));
    }
    void TearDown() override
    {
        SetWaitWindowFolder(QString());
        FenwaInternetCheck() = [] { return IsInternetConnected(); };
        ChequeModuleDatabase::TearDown();
    }

    // Param selects the page: the tests pass "0" for a single cheque and "1" for the batch, which
    // sets OpenMode to tomGroup. The caller owns the form and should destroy it before opening
    // another, so that two windows do not compete for the focus.
    std::unique_ptr<TTarkeen_FRM> Open(const QString &Param)
    {
        auto form = std::make_unique<TTarkeen_FRM>();
        // These steps are replaced by empty ones before init, so that no print preview or batch
        // dialog can hold up the test.
        form->Steps.RunPreview = [](Tarkeen::ReportPreview &) {};
        form->Steps.RunBatchDialog = [](TBaseDock_FRM &) {};
        form->init(fmNone, QVariant(Param), QString());
        form->show();
        // QApplication::focusWidget() answers for the active window, so without activation the
        // typing helper would find no target. The check is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // The option rows 30 and 34 as the sqlcipher shell reads them.
    QStringList ScanOptionRows()
    {
        // An option that is on has a row and one that is off has none: the result is {"30", "34"}
        // at the start and an empty list after an accepted scan. Reading the table separately
        // shows that the change was stored and not just made in memory.
        return ShellRows(QStringLiteral("SELECT Code FROM Settings WHERE Category = 7 AND Code IN (30, 34) ORDER BY Code"));
    }

    // What a scan may change on the single page.
    static QStringList SingleState(const TTarkeen_FRM &F)
    {
        const auto on = [](const QWidget *w) { return w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"); };
        // Seven texts, four enabled states and the visibility of the notice go into one list, so a
        // single comparison shows whether a scan touched any of them. A further control that scans
        // change needs an entry here to be covered.
        return {F.Date_EDT->Text(),   F.ToName_EDT->text(),        F.For_EDT->text(),
                F.Price_EDT->text(),  F.NationalCode_EDT->text(), F.Description_EDT->text(),
                F.Templete_Code1_EDT->text(), on(F.Date_EDT),    on(F.ToName_EDT),
                on(F.For_EDT),        on(F.Price_EDT),            F.QR_LBL->isVisible() ? "QR" : "-"};
    }

    // Keeps the order of showing and leaves message boxes out of the count. Clearing
    // presenter.Shown also resets this list.
    QList<TShownMessage> Balloons() const
    {
        QList<TShownMessage> balloons;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m;
        return balloons;
    }

    QTemporaryDir noWaitWindow;
};

// The same scan is sent to a date control, a text control and a button, which handle keys
// differently by themselves. The form has to take the characters before the focused control sees
// them.
TEST_F(FenwaChequeForm, AScanFillsTheLockedChequeWhateverControlHasTheFocus)
{
    struct Case
    {
        const char *what;
        std::function<QWidget *(TTarkeen_FRM &)> focus;
    };
    const Case cases[] = {
        {"the date", [](TTarkeen_FRM &f) -> QWidget * { return f.Date_EDT; }},
        {"the payee", [](TTarkeen_FRM &f) -> QWidget * { return f.ToName_EDT; }},
        {"a button", [](TTarkeen_FRM &f) -> QWidget * { return f.Templete_Edit_Code; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open(QStringLiteral("0"));
        form->DayName_CHK->setChecked(true);
        QWidget *target = c.focus(*form);
        target->setFocus();
        QWidget *focus = QApplication::focusWidget();
        // A control made of several widgets can pass the focus to an inner one, so an inner widget
        // counts as well.
        ASSERT_TRUE(focus == target || target->isAncestorOf(focus));
        const QStringList before = SingleState(*form);
        // The closing "$" is held back, so that the page can be compared while the collection is
        // still running.
        TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("13940115"), QStringLiteral("18203000")));
        // Up to the closing "$" no character reached any control.
        EXPECT_EQ(SingleState(*form), before);
        EXPECT_TRUE(form->Scanner.BarcodeTypeActive);
        TypeIntoFocus(QStringLiteral("$"));

        EXPECT_FALSE(form->Scanner.BarcodeTypeActive);
        EXPECT_EQ(form->Date_EDT->Text(), QStringLiteral("1394/01/15"));
        // The payee text is the index title of P2001 followed by "**456789**", the last six digits
        // of CTRL123456789. The national code 0061234567 goes into For_EDT, which is why
        // NationalCode_EDT is expected to stay empty.
        EXPECT_EQ(form->ToName_EDT->text(), kPayeeName + QStringLiteral("**456789**"));
        EXPECT_EQ(form->For_EDT->text(), QStringLiteral("0061234567"));
        EXPECT_EQ(form->Price_EDT->text(), QStringLiteral("18,203,000"));
        // The element type is spelled out because these pointers belong to different classes and
        // would not deduce to one type.
        for (QWidget *w : std::initializer_list<QWidget *>{form->Date_EDT, form->ToName_EDT, form->For_EDT, form->Price_EDT})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(form->QR_LBL->isVisible());
        EXPECT_EQ(form->QR_LBL->text(), FenwaTexts::ScannedNotice);
        EXPECT_EQ(form->NationalCode_EDT->text(), QString());
        EXPECT_EQ(form->Description_EDT->text(), QString());
        EXPECT_EQ(form->Templete_Code1_EDT->text(), QString());
        EXPECT_TRUE(presenter.Shown.isEmpty());
        ASSERT_TRUE(form->FenwaPreview_FRM);
        EXPECT_TRUE(form->FenwaPreview_FRM->isVisible());
        // The scan switches off the weekday and the last values, in the table and in the record.
        EXPECT_FALSE(form->DayName_CHK->isChecked());
        EXPECT_FALSE(SettingOption.Tarkeen.Has(30));
        EXPECT_FALSE(SettingOption.Tarkeen.Has(34));
        EXPECT_EQ(ScanOptionRows(), QStringList());
        // The keyboard stays with the cheque form.
        EXPECT_EQ(QApplication::activeWindow(), form.get());

        // The scan has just switched both options off. Without storing and loading them again, the
        // checks for "off" would pass in the next round whatever the scan did.
        ASSERT_TRUE(SaveSettingBool(7, 30, true));
        ASSERT_TRUE(SaveSettingBool(7, 34, true));
        LoadSettings();
    }
}

// The page left by ASCII digits is the yardstick for the same scan in Persian digits. The third
// part uses a fresh form, since a read scan locks the payee control.
TEST_F(FenwaChequeForm, PersianDigitsGiveTheSameChequeAndTwoDollarsTypeOne)
{
    auto ascii = Open(QStringLiteral("0"));
    ascii->ToName_EDT->setFocus();
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020523"), QStringLiteral("1234560")) + QLatin1Char('$'));
    const QStringList expected = SingleState(*ascii);
    ascii.reset();

    auto persian = Open(QStringLiteral("0"));
    persian->ToName_EDT->setFocus();
    TypeIntoFocus(PersianDigits(QLatin1Char('$') + Scan(QStringLiteral("14020523"), QStringLiteral("1234560")) + QLatin1Char('$')));
    EXPECT_EQ(SingleState(*persian), expected);
    EXPECT_EQ(persian->Date_EDT->Text(), QStringLiteral("1402/05/23"));
    persian.reset();

    auto form = Open(QStringLiteral("0"));
    form->ToName_EDT->setFocus();
    // The first "$" starts a collection and the second ends it with nothing collected. That stands
    // for one literal "$", so no scan is read and no notice appears.
    TypeIntoFocus(QStringLiteral("a$$b"));
    EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("a$b"));
    EXPECT_FALSE(form->Scanner.BarcodeTypeActive);
    EXPECT_FALSE(form->QR_LBL->isVisible());
}

// A refused scan must leave the page, the weekday box and the stored options alone and open no
// preview. 14001230 is refused because the twelfth month of 1400 has 29 days, and 999999999999999
// because it exceeds the largest amount, 922337203685477.
TEST_F(FenwaChequeForm, AMalformedScanOrAnUnknownPayeeChangesNothing)
{
    QStringList eleven = Scan(QStringLiteral("14020523"), QStringLiteral("5000")).split(QLatin1Char('#'));
    eleven.removeLast();
    const struct {
        const char *what;
        QString scan;
        // Left empty for the two payee cases, where the box has to carry a text other than the one
        // for a malformed scan.
        QString content;
    } cases[] = {
        {"eleven fields", eleven.join(QLatin1Char('#')), FenwaTexts::InvalidInputContent},
        {"no real date", Scan(QStringLiteral("14001230"), QStringLiteral("5000")), FenwaTexts::InvalidInputContent},
        {"amount past the largest", Scan(QStringLiteral("14020523"), QStringLiteral("999999999999999")),
         FenwaTexts::InvalidInputContent},
        {"payee not in the index", Scan(QStringLiteral("14020523"), QStringLiteral("5000"), QStringLiteral("P7777")), {}},
        {"payee without a title", Scan(QStringLiteral("14020523"), QStringLiteral("5000"), QStringLiteral("P2003")), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        presenter.Shown.clear();
        auto form = Open(QStringLiteral("0"));
        form->DayName_CHK->setChecked(true);
        form->ToName_EDT->setFocus();
        // Text typed beforehand makes a scan that clears or replaces the payee show up in the
        // comparison.
        TypeIntoFocus(QStringLiteral("علی"));
        const QStringList before = SingleState(*form);
        TypeIntoFocus(QLatin1Char('$') + c.scan + QLatin1Char('$'));
        // An unknown payee asks for the index first (the machine is offline here).
        ASSERT_TRUE(WaitFor([] { return !WaitJob(); }, 20000));
        EXPECT_EQ(SingleState(*form), before);
        EXPECT_FALSE(form->FenwaPreview_FRM);
        EXPECT_TRUE(form->DayName_CHK->isChecked());
        EXPECT_EQ(ScanOptionRows(), (QStringList{"30", "34"}));
        ASSERT_FALSE(presenter.Shown.isEmpty());
        // The last message is the one to check, because a failed download of the index can put its
        // own box before the refusal.
        const TMessageBoxRequest &box = presenter.Shown.last().Request;
        EXPECT_EQ(box.Instruction, FenwaTexts::InvalidInputInstruction);
        EXPECT_EQ(box.Kind, int(mkError));
        if (!c.content.isEmpty())
            EXPECT_EQ(box.Content, c.content);
        else
            EXPECT_NE(box.Content, FenwaTexts::InvalidInputContent);
        // The collector is ready for the next scan.
        EXPECT_FALSE(form->Scanner.BarcodeTypeActive);
        EXPECT_TRUE(form->Scanner.BarcodeType.isEmpty());
    }
}

// What Esc does depends on whether a collection is running: it first drops the collected
// characters, and without a collection it closes the form. So the second part needs two presses,
// one for the open "$" and one for the form.
TEST_F(FenwaChequeForm, EscGivesUpACollectionAndKeepsTheFormOpen)
{
    auto form = Open(QStringLiteral("0"));
    form->ToName_EDT->setFocus();
    TypeIntoFocus(QStringLiteral("$B017#76"));
    ASSERT_TRUE(form->Scanner.BarcodeTypeActive);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Scanner.BarcodeTypeActive);
    EXPECT_TRUE(form->Scanner.BarcodeType.isEmpty());
    // Just "xy" may arrive, which shows that the abandoned "B017#76" is not typed into the control
    // afterwards.
    TypeIntoFocus(QStringLiteral("xy"));
    EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("xy"));
    EXPECT_TRUE(presenter.Shown.isEmpty());
    // F-keys while collecting are swallowed too: no print dialog, no closing.
    TypeIntoFocus(QStringLiteral("$"));
    Key(Qt::Key_F8);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    Key(Qt::Key_Escape);  // now the form's own Esc
    EXPECT_FALSE(form->isVisible());
}

// The two scans share 1402/05/23 but differ in amount, so the date alone makes the second a
// duplicate. The row keeps the 5000 of the first scan.
TEST_F(FenwaChequeForm, BatchScansWithOneDateAddOneRowAndWarnOnTheSecond)
{
    auto form = Open(QStringLiteral("1"));
    ASSERT_EQ(form->OpenMode, tomGroup);
    form->MultiCheque_GRD->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->MultiCheque_GRD);
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020523"), QStringLiteral("5000")) + QLatin1Char('$'));
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020523"), QStringLiteral("9000")) + QLatin1Char('$'));

    // This refers to the module's own dataset, so the later counts follow further scans without
    // fetching it again.
    Tarkeen::Db::Query &q = *module->MultiCheque_CDS;
    ASSERT_EQ(q.RecordCount(), 1);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ChequeDate")).AsString(), QStringLiteral("1402/05/23"));
    // A batch row carries the national code at the end of the payee text, where the single page
    // puts it into For_EDT.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ToName")).AsString(), kPayeeName + QStringLiteral("**456789**0061234567"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Price")).AsCurrency(), Tarkeen::Db::Currency::FromInt(5000));
    EXPECT_EQ(q.FieldByName(QStringLiteral("IsPrint")).AsInteger(), 0);
    const QList<TShownMessage> balloons = Balloons();
    ASSERT_EQ(balloons.size(), 1);
    EXPECT_EQ(balloons[0].Balloon.Text, FenwaTexts::DuplicateDate);
    // After the warning the current cell stands in the column that caused it.
    EXPECT_EQ(form->MultiCheque_GRD->currentIndex().column(), form->MultiCheque_GRD->ColumnOfField(QStringLiteral("ChequeDate")));
    EXPECT_TRUE(form->QR_LBL->isVisible());
    // With a scanned cheque read the row buttons stay disabled.
    for (TSmartButton_NRL *b : {form->Edit_BTN, form->Delete_BTN, form->DeleteAll_BTN})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(ScanOptionRows(), QStringList());

    // Another date is another row.
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020623"), QStringLiteral("7000")) + QLatin1Char('$'));
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(Balloons().size(), 1);

    // An amount past the largest one is refused as malformed: no row, nothing stored negative.
    presenter.Shown.clear();
    // The amount has fifteen digits, as many as the largest accepted one, so counting digits would
    // not be enough to refuse it.
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020723"), QStringLiteral("999999999999999")) + QLatin1Char('$'));
    EXPECT_EQ(q.RecordCount(), 2);
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.last().Request.Content, FenwaTexts::InvalidInputContent);
    for (q.First(); !q.Eof(); q.Next())
        EXPECT_GT(q.FieldByName(QStringLiteral("Price")).AsCurrency().Raw(), 0);
    // The largest amount itself is a row.
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020823"), QStringLiteral("922337203685477")) + QLatin1Char('$'));
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(FenwaChequeForm, ThePreviewShowsTheChequeAndASecondScanReplacesIt)
{
    auto form = Open(QStringLiteral("1"));
    form->MultiCheque_GRD->setFocus();
    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("13940115"), QStringLiteral("18203000")) + QLatin1Char('$'));
    // A QPointer turns null when its object is destroyed, so it can tell a freed preview from one
    // that is merely hidden.
    QPointer<TFenwaPreview_FRM> first = form->FenwaPreview_FRM;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Title_LBL->text(), FenwaTexts::PreviewTitle);
    EXPECT_EQ(first->HelpKeyword, QStringLiteral("CashPrint"));
    EXPECT_EQ(first->size(), QSize(591, 462));
    EXPECT_EQ(first->Price_LBL->text(), QStringLiteral("18,203,000"));
    EXPECT_EQ(first->Date_LBL->text(), QStringLiteral("1394/01/15"));
    EXPECT_EQ(first->BankName_LBL->text(), QStringLiteral("بانک ملی ایران"));
    EXPECT_EQ(first->ToName_LBL->text(), kPayeeName);
    EXPECT_EQ(first->BankBranch_LBL->text(), QStringLiteral("0452"));
    EXPECT_EQ(first->BankAccount_LBL->text(), QStringLiteral("0105123456001"));
    EXPECT_EQ(first->PreSerial_LBL->text(), QStringLiteral("92/11"));
    EXPECT_EQ(first->Serial_LBL->text(), QStringLiteral("7654321"));
    EXPECT_EQ(first->AgentCode_LBL->text(), QStringLiteral("A17"));
    EXPECT_EQ(first->NationalCode_LBL->text(), QStringLiteral("0061234567"));
    // Gathers the label texts to check that the bank code, payee code, reception number and
    // control number stay off the preview. Joining with "|" keeps two neighbouring texts from
    // forming a match together.
    QStringList shown;
    for (const QLabel *label : first->findChildren<QLabel *>())
        shown << label->text();
    for (const char *hidden : {"B017", "P2001", "R-55", "CTRL123456789"})
        EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(first->Close_BTN->text().startsWith(QStringLiteral("خروج")));

    TypeIntoFocus(QLatin1Char('$') + Scan(QStringLiteral("14020101"), QStringLiteral("5000")) + QLatin1Char('$'));
    EXPECT_FALSE(first);  // freed
    ASSERT_TRUE(form->FenwaPreview_FRM);
    EXPECT_EQ(form->FenwaPreview_FRM->Date_LBL->text(), QStringLiteral("1402/01/01"));
    // findChildren searches below the form, so this shows both that the form is the preview's
    // ancestor and that the replaced one is gone.
    EXPECT_EQ(form->findChildren<TFenwaPreview_FRM *>().size(), 1);

    QPointer<TFenwaPreview_FRM> last = form->FenwaPreview_FRM;
    // The unique_ptr still holds the form at this point, so the preview has to be freed by closing
    // and not by the destruction of its parent.
    form->done(QDialog::Rejected);
    EXPECT_FALSE(last);  // freed when the cheque form closes
}

}  // namespace
