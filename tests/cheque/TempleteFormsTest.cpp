/*
 * Drives the cheque template list and the template install form through clicks, keys and dialogs,
 * then checks what they show and what the database holds. The base fixture opens the program
 * database, fills the table with three known rows and replaces the designer with a recorder; the
 * install fixture adds an open form whose file dialog is a stub. Messages never wait for a person:
 * the tests queue answers in the presenter and read what was shown from it. Set-up runs base first
 * and tear-down runs in reverse, because the forms work on the data module and the module on the
 * database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Utility/Registrey_UNT.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Library_UNT.h"
#include "cheque/Installer_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/TemplatePackageSupport.h"
#include "cheque/Templete_Install_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "support/WaitFor.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

using namespace PackageSupport;

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl &Url) { Opened << Url; }
};

// Acts on the list as soon as it runs modally; a list left open is closed after a while
// so no test hangs in its modal loop.
void WhenListRuns(std::function<void(TTemplete_List_FRM &)> Act)
{
    // Must be armed before the modal call, since that call blocks and only its event loop lets
    // this timer fire. Until the list is up, each tick finds no modal widget or another dialog,
    // the cast gives null and polling goes on.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    // Counts from the moment of arming and is copied into the lambda, so it outlives this
    // function.
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, Act] {
        auto *form = dynamic_cast<TTemplete_List_FRM *>(QApplication::activeModalWidget());
        if (form && form->isVisible()) {
            // Stopped before Act runs: the wait for activation below spins the event loop, and a
            // timer still ticking would enter this branch again and act twice.
            timer->stop();
            // Deferred deletion, because this lambda is running inside the timer's own signal.
            timer->deleteLater();
            QPointer<QDialog> guard(form);
            // With the form as context, the shot is dropped if the form is destroyed first. If it
            // is merely closed, the visibility check makes the shot do nothing.
            QTimer::singleShot(10000, form, [guard] {
                if (guard && guard->isVisible()) {
                    ADD_FAILURE() << "the list was left open";
                    // The qualified name calls QDialog's own done and skips virtual dispatch, so
                    // an override in the form cannot keep the list open.
                    guard->QDialog::done(QDialog::Rejected);
                }
            });
            // Keys sent by Act go to the focused widget, and there is one only while a window is
            // active.
            QApplication::setActiveWindow(form);
            if (!QTest::qWaitForWindowActive(form))
                ADD_FAILURE() << "the list did not become active";
            Act(*form);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the list never ran";
        }
    });
    timer->start();
}

// Encodes a one-colour picture of the given size in memory. The tests rely on its dimensions and
// its format, not on its pixels, so JPEG loss does not matter.
QByteArray Jpeg(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Fixture for both forms. Rows 0, 1 and 2 of the list are the ids 100, 205 and 310, and the tests
// address them by those positions, so a further row or another id order changes what they select.
class TempleteForms : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // The forms are not handed this module, yet CurrentId reads their position from its query.
        // It therefore has to exist before a form is made and outlive it.
        cheques = std::make_unique<TTarkeen_DM>();
        // Three templates: a wide picture, no picture, a picture of another type.
        dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Cheques_Print"));
        Insert(100, QStringLiteral("ملی"), QStringLiteral(".JPG"), Jpeg(400, 100), 1);
        Insert(205, QStringLiteral("ملت"), QString(), {}, 0);
        // The bytes are a good JPEG under a .png extension, so an empty preview for this row comes
        // from the extension and not from a failed decode.
        Insert(310, QStringLiteral("صادرات"), QStringLiteral(".png"), Jpeg(40, 40), 1);
        // Records the id the list passes, with 0 for a call without one: opening row 205 adds 205,
        // asking for a new template adds 0. False is what the list gets back as the designer's
        // answer.
        TemplateDesignerOpener() = [this](std::optional<int> Id) {
            designerCalls << (Id ? *Id : 0);
            return false;
        };
    }
    void TearDown() override
    {
        // The opener is reached through a global accessor and holds this fixture's address, so it
        // is cleared before the fixture goes.
        TemplateDesignerOpener() = nullptr;
        cheques.reset();
        ProgramDatabase::TearDown();
    }
    void Insert(int Id, const QString &Name, const QString &Ext, const QByteArray &Picture, int IsChange)
    {
        // An empty picture is bound as a null variant, which stores NULL and not a zero-length
        // blob. The other values are bound too, so names need no quoting.
        dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name, CHQ_ImageExt, CHQ_Image, CHQ_IsChange) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {Id, Name, Ext, Picture.isEmpty() ? QVariant() : QVariant(Picture), IsChange});
    }
    int CurrentId() const { return cheques->Templete_QRY->FieldByName(QStringLiteral("CHQ_ID")).AsInteger(); }
    // Keeps just the dialog boxes, in the order shown; balloons and other notices are dropped. The
    // list is built anew on each call, so an earlier result does not grow.
    QList<TShownMessage> Boxes() const
    {
        QList<TShownMessage> boxes;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Box)
                boxes << m;
        return boxes;
    }

    std::unique_ptr<TTarkeen_DM> cheques;
    QList<int> designerCalls;
};

}  // namespace

// ---- The list

TEST_F(TempleteForms, TheGivenIdLandsOnItsRowAndAnUnknownIdMovesNothing)
{
    // Id 205 is in the table and becomes the current row. Id 999 is not, so the cursor stays on
    // the first row, 100.
    for (const auto &[id, expected] : {std::pair{QStringLiteral("205"), 205}, std::pair{QStringLiteral("999"), 100}}) {
        TTemplete_List_FRM form;
        form.ID = id;
        form.init(fmSelective, QString());
        form.show();
        EXPECT_EQ(CurrentId(), expected) << id.toStdString();
        // The requested id is used up by the opening, so it cannot move the cursor a second time.
        EXPECT_TRUE(form.ID.isEmpty());
        EXPECT_EQ(form.Templete_GRD->EmptyText(), QStringLiteral("<داده ای برای نمایش وجود ندارد>"));
        form.reject();
    }
}

TEST_F(TempleteForms, OutsideThePickerSelectIsOffAndADoubleClickOpensTheDesigner)
{
    TTemplete_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    EXPECT_FALSE(form.Select_BTN->isEnabled());
    EXPECT_TRUE(form.TempleteInstaller_BTN->isEnabled());
    form.Templete_GRD->DataModel()->SetCurrentRow(1);
    // The column is looked up by field name, so the click still lands on the name if the columns
    // are reordered.
    const QModelIndex cell = form.Templete_GRD->model()->index(1, form.Templete_GRD->ColumnOfField(QStringLiteral("CHQ_Name")));
    const QPoint at = form.Templete_GRD->visualRect(cell).center();
    // As the window system sends it: a click, then the double click and its release.
    QTest::mouseClick(form.Templete_GRD->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(form.Templete_GRD->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(form.Templete_GRD->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The single click before it must not open anything: exactly one call is expected, for the row
    // that was hit.
    EXPECT_EQ(designerCalls, QList<int>{205});
    // F4 reaches the designer without an id, recorded as 0 after the 205.
    Key(Qt::Key_F4);
    EXPECT_EQ(designerCalls, (QList<int>{205, 0}));
    form.reject();
}

TEST_F(TempleteForms, ThePickerAnswersCodeNameAndFlagOnEnter)
{
    TTempleteSelectedItem item;
    // Armed first, because ExecuteForm does not return until the list has closed. Row 2 is id 310,
    // whose stored flag is 1.
    WhenListRuns([](TTemplete_List_FRM &f) {
        EXPECT_TRUE(f.Select_BTN->isEnabled());
        f.Templete_GRD->setFocus();
        f.Templete_GRD->DataModel()->SetCurrentRow(2);
        Key(Qt::Key_Return);
    });
    // The first callback prepares the list before it runs, the second copies the choice out once
    // it has ended. The item lives in the test, so it can be checked after the call.
    const int result = ExecuteForm(
        Templete_List_FRM, [](TTemplete_List_FRM &f) { f.init(fmSelective, QString()); },
        [&](TTemplete_List_FRM &f, int) { item = f.SelectedItem; });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(item.Code, 310);
    EXPECT_EQ(item.Name, QStringLiteral("صادرات"));
    EXPECT_TRUE(item.IsChange);
}

TEST_F(TempleteForms, ThePreviewKeepsThePicturesShapeAndClearsWithoutOne)
{
    TTemplete_List_FRM form;
    form.init(fmList, QString());
    form.resize(900, 520);
    Activate(form);
    ASSERT_TRUE(WaitForPostedEvents());  // the layout has placed the picture
    // The picture has to stay inside the panel with a margin of 15 pixels on each side.
    const QRect box = form.ImagePreview_PNL->rect().adjusted(15, 15, -15, -15);
    const QRect shown = form.Templete_IMG->geometry();
    ASSERT_FALSE(form.Templete_IMG->pixmap().isNull());
    // Row 100 holds a 400 x 100 picture, so the ratio is 4. Sizes are whole pixels, hence the
    // tolerance: 301 x 75 gives 4.013 and passes.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0, 0.05);
    EXPECT_TRUE(box.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // The scaled picture must also touch the margins in one direction; a small picture with the
    // right shape is not enough.
    EXPECT_TRUE(shown.width() == box.width() || shown.height() == box.height());

    form.Templete_GRD->DataModel()->SetCurrentRow(1);  // no extension
    EXPECT_TRUE(form.Templete_IMG->pixmap().isNull());
    form.Templete_GRD->DataModel()->SetCurrentRow(2);  // a type the preview does not take
    EXPECT_TRUE(form.Templete_IMG->pixmap().isNull());
    form.reject();
}

TEST_F(TempleteForms, TheTileShowsOnlyOnAWideForm)
{
    TTemplete_List_FRM form;
    form.init(fmList, QString());
    // Without this the form's own minimum could hold it wider than 749, and the narrow case would
    // test some other width. The width assertion below guards the same thing.
    form.setMinimumWidth(0);
    Activate(form);
    // The limit is bracketed from both sides, 749 hidden and 751 shown; 750 itself is left open.
    for (const auto &[width, visible] : {std::pair{749, false}, std::pair{751, true}}) {
        form.resize(width, 500);
        ASSERT_TRUE(WaitForPostedEvents());  // the resize has been laid out
        ASSERT_EQ(form.width(), width);
        EXPECT_EQ(form.Tile_IMG->isVisible(), visible) << width;
    }
    form.reject();
}

// Measures nothing itself: notes each row fitting asks it about.
class MeasuredRows : public QStyledItemDelegate
{
public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const. The delegate is set on one column, so the count belongs
    // to that column alone.
    mutable int asked = 0;
};

TEST_F(TempleteForms, AListOfFiveMegabytePicturesOpensWithThePictureColumnHidden)
{
    // A picture that decodes, padded past 5 MB as a large scan would be.
    const QByteArray large = Jpeg(400, 100) + QByteArray(5 * 1024 * 1024, 'W');
    // Adds ids 400 to 403, which with the fixture's three rows makes the seven counted below.
    for (int id = 400; id < 404; ++id)
        Insert(id, QStringLiteral("بزرگ %1").arg(id), QStringLiteral(".JPG"), large, 0);
    TTemplete_List_FRM form;
    // "Where 0" matches no row but still yields the column list, so the picture's index is found
    // without loading a picture.
    Tarkeen::Db::Query columns(&dm->ADOConnection);
    columns.SetSQL(QStringLiteral("Select * from Cheques_Print Where 0"));
    columns.Open();
    const int picture = columns.FieldIndex(QStringLiteral("CHQ_Image"));
    ASSERT_GE(picture, 0);
    MeasuredRows measured;
    // Installed before init, so that any measuring done while the list opens is counted.
    form.Templete_GRD->setItemDelegateForColumn(picture, &measured);
    form.init(fmList, QString());
    form.resize(900, 520);
    Activate(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Templete_GRD->model()->rowCount(), 7);
    EXPECT_TRUE(form.Templete_GRD->isColumnHidden(picture));
    // Fitting the widths to content must skip the hidden picture column altogether; one question
    // per row would already mean going through the large values.
    EXPECT_EQ(measured.asked, 0);
    form.reject();
}

TEST_F(TempleteForms, DeleteRemovesTheRowAfterYesOnly)
{
    TTemplete_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    form.Templete_GRD->DataModel()->SetCurrentRow(1);
    // One answer is queued for each click. After No the cursor is still on row 1, so the second
    // click asks about the same template, 205.
    presenter.Answer(mrNo);
    form.Delete_BTN->click();
    presenter.Answer(mrYes);
    form.Delete_BTN->click();
    // Reads the file through a separate shell, so the deletion is checked in the database itself
    // and not just in the program's own query.
    QStringList left = SqlcipherShell(GetDatabaseFileName(), QStringLiteral("SELECT CHQ_ID FROM Cheques_Print ORDER BY CHQ_ID;\n"))
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    left.removeAll(QStringLiteral("ok"));  // the key pragma's answer
    EXPECT_EQ(left, (QStringList{QStringLiteral("100"), QStringLiteral("310")}));
    // The open query has to agree with the file: two of three rows remain.
    EXPECT_EQ(cheques->Templete_QRY->RecordCount(), 2);
    form.reject();
}

TEST(TemplatePreviewPicture, TakesBmpAndJpgOnlyAndRefusesAPictureTooLargeToShow)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // A header that claims 100000 x 100000 pixels.
    QByteArray huge = bmp;
    // In a BMP header the width is at byte 18 and the height at byte 22, each 32 bits with the low
    // byte first. 100000 is 0x186A0, so the loop writes A0 86 01 00 in both places.
    for (const int offset : {18, 22})
        for (int i = 0; i < 4; ++i)
            huge[offset + i] = char((100000 >> (8 * i)) & 0xff);
    // An empty Size means the picture is refused. " .JPG " shows that spaces and case around the
    // extension do not count, while good JPEG bytes under .png and BMP bytes without an extension
    // are refused.
    const struct
    {
        QByteArray Bytes;
        const char *Ext;
        QSize Size;
    } cases[] = {{bmp, ".bmp", {40, 20}}, {Jpeg(30, 10), " .JPG ", {30, 10}}, {Jpeg(30, 10), ".png", {}},
                 {bmp, "", {}}, {huge, ".BMP", {}}, {"garbage", ".JPG", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Ext);
        const QImage picture = TemplatePreviewPicture(c.Bytes, QLatin1String(c.Ext));
        // A null image reports 0 x 0, whereas QSize() is -1 x -1, so null is mapped to QSize() to
        // match the empty expectation.
        EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.Size);
    }
}

// ---- The install form

namespace {

// Adds an active install form to the fixture, ready for keys. Choosing a file goes through the
// form's own button, so whatever the form does on a choice is exercised too.
class InstallForm : public TempleteForms
{
protected:
    void SetUp() override
    {
        TempleteForms::SetUp();
        form = std::make_unique<TTemplete_Install_FRM>();
        // Takes the place of the file dialog and reads the member when the button is pressed, so
        // Choose has to store the path before it clicks.
        form->openDialog = [this] { return chosen; };
        form->init(fmNone, QString());
        Activate(*form);
    }
    void TearDown() override
    {
        // Goes before the base tear-down, which frees the data module and closes the database
        // under the form.
        form.reset();
        TempleteForms::TearDown();
    }
    // Picks Path through the path button.
    void Choose(const QString &Path)
    {
        chosen = Path;
        QTest::mouseClick(form->TempletePath_EDT->SideButton(), Qt::LeftButton);
    }

    std::unique_ptr<TTemplete_Install_FRM> form;
    QString chosen;
    QTemporaryDir work;
};

}  // namespace

TEST_F(InstallForm, InstallWithoutAPathAsksForTheFile)
{
    EXPECT_EQ(form->Version_LBL->text(), TempleteTexts::NoValue);
    // F2 starts the installation. With no path it must end in one balloon pointing at the path
    // field, naming the expected file.
    Key(Qt::Key_F2);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Form, TShownMessage::TForm::Balloon);
    EXPECT_EQ(presenter.Shown[0].Balloon.Control, form->TempletePath_EDT);
    EXPECT_TRUE(presenter.Shown[0].Balloon.Text.contains(TempleteTexts::PackageFileName));
}

TEST_F(InstallForm, APackageWithoutHeaderKeepsTheUnknownMarksAndIsRefused)
{
    PackageSpec spec{{TemplateRow(QStringLiteral("A"))}};
    // Leaves the header table out of the package, so there is neither a version nor a count to
    // read.
    spec.InfoTable = false;
    MakeTemplateDatabase(work.filePath(QStringLiteral("NoInfo.tdb")), spec);
    Choose(work.filePath(QStringLiteral("NoInfo.tdb")));
    EXPECT_EQ(form->TempletePath_EDT->text(), work.filePath(QStringLiteral("NoInfo.tdb")));
    EXPECT_EQ(form->Count_LBL->text(), TempleteTexts::NoValue);
    EXPECT_EQ(form->Version_LBL->text(), TempleteTexts::NoValue);
    // Choosing the file already reports the problem once; F2 then adds the second box, the version
    // warning.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Instruction, TempleteTexts::InstallErrorInstruction);
    // Full dumps taken before and after the refused installation show that nothing was written,
    // whichever table it might have touched.
    const QString before = DumpOf(GetDatabaseFileName());
    Key(Qt::Key_F2);
    ASSERT_EQ(Boxes().size(), 2);
    EXPECT_EQ(Boxes()[1].Request.Instruction, TempleteTexts::VersionMismatchInstruction);
    EXPECT_EQ(Boxes()[1].Request.Content, TempleteTexts::VersionMismatchContent);
    EXPECT_EQ(Boxes()[1].Request.Kind, int(mkWarning));
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), before);
}

TEST_F(InstallForm, VersionsBefore10InTextOrderAreRefused)
{
    // Versions compare as text. "1" is a prefix of "1.0" and sorts before it, so it is refused;
    // "10" is accepted because '0' sorts after '.'.
    const std::pair<const char *, bool> cases[] = {{"0.9", false}, {"1", false}, {"1.0", true},
                                                   {"1.5", true},  {"2.0", true}, {"10", true}};
    for (const auto &[version, accepted] : cases) {
        SCOPED_TRACE(version);
        // Each version gets its own template name, so the count in the database cannot be
        // satisfied by an earlier case.
        PackageSpec spec{{TemplateRow(QStringLiteral("T%1").arg(QLatin1String(version)))}};
        spec.Version = QLatin1String(version);
        const QString path = work.filePath(QStringLiteral("V%1.tdb").arg(QLatin1String(version)));
        MakeTemplateDatabase(path, spec);
        Choose(path);
        EXPECT_EQ(form->Version_LBL->text(), QLatin1String(version));
        EXPECT_EQ(form->Count_LBL->text(), QStringLiteral("1"));
        // Drops whatever choosing the file has shown, leaving just the messages of the
        // installation.
        presenter.Shown.clear();
        presenter.Answer(mrYes);  // the template's question, when it comes
        Key(Qt::Key_F2);
        ASSERT_FALSE(Boxes().isEmpty());
        if (accepted) {
            EXPECT_EQ(Boxes().last().Request.Instruction, TempleteTexts::InstalledInstruction);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print WHERE CHQ_Name = 'T%1'").arg(QLatin1String(version))),
                      QStringLiteral("1"));
        } else {
            // A refused package never asks about its template, so the queued Yes is still there
            // and would answer the next case's question.
            presenter.Answers.clear();
            EXPECT_EQ(Boxes().size(), 1);
            EXPECT_EQ(Boxes()[0].Request.Instruction, TempleteTexts::VersionMismatchInstruction);
        }
    }
}

TEST_F(InstallForm, TheLinkUnderlinesOnHoverOpensTheDownloadPageAndTheHelpBalloonNamesTheSite)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form->WebSite_LBL, &enter);
    EXPECT_TRUE(form->WebSite_LBL->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->WebSite_LBL, &leave);
    EXPECT_FALSE(form->WebSite_LBL->font().underline());

    // Only a configured site is opened or named; the built-in placeholder never is.
    for (const QString &site : {QStringLiteral("https://cheques.example.org"), QString()}) {
        SCOPED_TRACE(site.toStdString());
        // The same form serves both passes, so the address has to be read when the link or the
        // help button is used, not once at creation.
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL"), site);
        UrlCatcher catcher;
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        // The handlers cover http and https, and are removed right after the click because the
        // catcher lives for one pass only.
        QTest::mouseClick(form->WebSite_LBL, Qt::LeftButton);
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (site.isEmpty()) {
            EXPECT_TRUE(catcher.Opened.isEmpty());
        } else {
            ASSERT_EQ(catcher.Opened.size(), 1);
            EXPECT_EQ(catcher.Opened[0], QUrl(site + QStringLiteral("/Download.aspx")));
        }

        presenter.Shown.clear();
        form->Help_ASB->click();
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Balloon.Title, TempleteTexts::HelpCaption);
        // With a site the text is the fixed one, a space and the address; without one it is the
        // fixed text alone.
        EXPECT_EQ(presenter.Shown[0].Balloon.Text,
                  site.isEmpty() ? TempleteTexts::HelpBalloonText : TempleteTexts::HelpBalloonText + QLatin1Char(' ') + site);
        EXPECT_FALSE(presenter.Shown[0].Balloon.Text.contains(QStringLiteral("www.example.com")));
        EXPECT_EQ(presenter.Shown[0].Balloon.Kind, int(mkInformation));
    }
}

#include "TempleteFormsTest.moc"
