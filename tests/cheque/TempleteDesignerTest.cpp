/*
 * Drives the cheque template designer dialog with real key, mouse and focus events, then checks
 * its panels, editors and messages and the Cheques_Print rows it saves. A typical test opens the
 * form through the fixture, acts on it, saves or rejects it, and reads the row back with SQL, so
 * the form's own idea of what it stored is not relied on. Messages are collected in
 * presenter.Shown, and an answer must be queued there before the action that asks the question.
 * The last test carries a designed template through layout and PDF printing and compares positions
 * in millimetres.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QCryptographicHash>
#include <QPrinter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "cheque/ChequeReport.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Templete_Get_UNT.h"
#include "cheque/Templete_Texts.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartResizer_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/app/ModalResult.h"

namespace {

using Item = TTemplete_Get_FRM::TItem;

// Mouse input as the window system delivers it: through the window, so the pressed
// widget keeps the mouse until the release.
class WindowMouse
{
public:
    // Keeps a plain pointer, so the form must outlive this object. It also needs a native window,
    // since windowHandle() is null before one exists; Open() activates the form before handing it
    // over.
    explicit WindowMouse(QWidget *Form) : form(Form) {}
    // The point is turned into form coordinates once and kept in at. A drag therefore goes on
    // correctly while W itself moves under the mouse, which would shift any point measured from W.
    void Press(QWidget *W, QPoint Local)
    {
        at = W->mapTo(form, Local);
        QTest::mouseMove(form->windowHandle(), at);
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Each step is computed from the start point, so rounding does not add up and the last step
    // lands exactly on start + Delta. For {30, -20} in 3 steps the offsets are {10, -7}, {20, -13}
    // and {30, -20}. Steps must be at least 1, otherwise no move is sent.
    void MoveBy(QPoint Delta, int Steps = 3)
    {
        const QPoint start = at;
        for (int i = 1; i <= Steps; ++i) {
            at = start + Delta * i / Steps;
            QTest::mouseMove(form->windowHandle(), at);
        }
    }
    // Lets go wherever the last Press or MoveBy left the mouse, so it has to follow one of them.
    void Release() { QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
    void Drag(QWidget *W, QPoint Local, QPoint Delta)
    {
        Press(W, Local);
        MoveBy(Delta);
        Release();
    }
    void Click(QWidget *W, QPoint Local)
    {
        Press(W, Local);
        Release();
    }

private:
    QWidget *form;
    QPoint at;
};

// Gives the raw 32 bytes, not hex text. Empty input has a digest too, so a caller that wants "no
// picture" to compare as empty must test for that first.
QByteArray Sha256(const QByteArray &Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256);
}

// Encodes a one-colour picture in memory, giving bytes that a decoder accepts. JPEG is lossy, so
// tests compare the encoded bytes and not the pixels.
QByteArray JpegBytes(QColor Colour)
{
    QImage image(320, 160, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Replaces any earlier content and reports a short write as a failure. The file is closed when f
// goes out of scope, so the bytes are on disk before the form reads them.
bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Fixture that adds a data module, a way to open the form and filters over the recorded messages
// to the program database. The module is separate from the form, so tests can read a template back
// without going through the designer.
class TempleteDesigner : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        // The base goes up first and comes down last, so the module exists only while the base's
        // set-up is in force. Keep the reverse order in TearDown.
        ProgramDatabase::SetUp();
        module = std::make_unique<TTarkeen_DM>();
    }
    void TearDown() override
    {
        module.reset();
        ProgramDatabase::TearDown();
    }

    // With a code the form edits that template; without one it starts a new template. The form is
    // activated because keyboard focus is given only in an active window. The caller owns it and
    // closes it by saving or by reject().
    std::unique_ptr<TTemplete_Get_FRM> Open(std::optional<int> Code)
    {
        auto form = std::make_unique<TTemplete_Get_FRM>();
        if (Code)
            form->init(fmEdit, *Code, QString());
        else
            form->init(QString());
        Activate(*form);
        return form;
    }

    // Columns goes into the SQL as it stands, so it may hold several columns or an expression. A
    // missing row gives an empty string, just as an empty value does. When values are joined with
    // ||, one NULL makes the whole result NULL.
    QString Row(const QString &Columns, int Id)
    {
        return ShellRows(QStringLiteral("SELECT %1 FROM Cheques_Print WHERE CHQ_ID = %2").arg(Columns).arg(Id)).value(0);
    }

    // Copies the balloons in the order they were shown. They add up since presenter.Shown was last
    // cleared, so a test that counts them clears the list first.
    QList<TShownMessage> Balloons() const
    {
        QList<TShownMessage> balloons;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m;
        return balloons;
    }
    // Counts the notices, the kind of message a successful save shows once.
    int Notices() const
    {
        return int(std::count_if(presenter.Shown.begin(), presenter.Shown.end(),
                                 [](const TShownMessage &m) { return m.Form == TShownMessage::TForm::Notice; }));
    }

    // Leaves an editor after typing Text in it, as the user does.
    static void TypeAndLeave(TTemplete_Get_FRM &Form, TSmartEdit_NRL *Editor, const QString &Text)
    {
        // The editor must really hold the focus, and its old text must be selected, so that the
        // typed text replaces it instead of being added to it.
        Editor->setFocus();
        QApplication::processEvents();
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        // keyClicks sends nothing for an empty text, so the selected content is removed with
        // Delete instead.
        if (Text.isEmpty())
            QTest::keyClick(Editor, Qt::Key_Delete);
        // The new value is applied when the editor loses focus. Name_EDT takes the focus, except
        // when it is the editor being left; then Code_EDT does, as focusing the same widget again
        // would not count as leaving.
        Form.Name_EDT == Editor ? Form.Code_EDT->setFocus() : Form.Name_EDT->setFocus();
        QApplication::processEvents();
    }

    // Released by hand in TearDown, before the base is torn down; left to the destructor it would
    // outlive the base's tear-down.
    std::unique_ptr<TTarkeen_DM> module;
    // Temporary directory for pictures and PDFs, deleted with its content when the fixture is
    // destroyed.
    QTemporaryDir files;
};

// Top comes before left here, the reverse of QRect's argument order. The height is left out
// because it depends only on the item: 15 for the line, 25 for the others.
struct Place { Item item; int top, left, width; };

}  // namespace

// The next id is 1 in an empty table and one past the stored id otherwise: with only row 7 present
// it is 8, not the 2 that counting rows would give.
TEST_F(TempleteDesigner, NewTemplateStartsOnTheDefaultSurfaceWithTheNextId)
{
    ShellRows(QStringLiteral("DELETE FROM Cheques_Print"));
    {
        // The block destroys the first form before the row is inserted, so the second form has to
        // work out its id afresh.
        auto form = Open(std::nullopt);
        EXPECT_EQ(form->Code_EDT->text(), QStringLiteral("1"));
        form->reject();
    }
    ShellRows(QStringLiteral("INSERT INTO Cheques_Print (CHQ_ID, CHQ_Name) VALUES (7, 'a')"));
    auto form = Open(std::nullopt);
    EXPECT_EQ(form->Code_EDT->text(), QStringLiteral("8"));
    EXPECT_EQ(form->pnlDesiner->size(), QSize(680, 300));
    const Place places[] = {{TTemplete_Get_FRM::itLine, 20, 250, 100},
                            {TTemplete_Get_FRM::itDate, 40, 250, 280},
                            {TTemplete_Get_FRM::itAlphabeticDate, 70, 250, 280},
                            {TTemplete_Get_FRM::itAlphabeticPrice, 100, 250, 280},
                            {TTemplete_Get_FRM::itPrice, 130, 250, 280},
                            {TTemplete_Get_FRM::itPerferazh, 160, 250, 280},
                            {TTemplete_Get_FRM::itToName, 190, 250, 280},
                            {TTemplete_Get_FRM::itDescription, 220, 250, 280},
                            {TTemplete_Get_FRM::itNationalCode, 240, 250, 280},
                            {TTemplete_Get_FRM::itDescription1, 250, 250, 280}};
    for (const Place &p : places) {
        TDesignItem *item = form->Item(p.item);
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_EQ(item->geometry(), QRect(p.left, p.top, p.width, p.item == TTemplete_Get_FRM::itLine ? 15 : 25));
        // The millimetre editors start at 0 although the panels already have places. They are not
        // a copy of the defaults, so typing in one of them later also applies the zeros of its
        // neighbours.
        for (TSmartEdit_NRL *e : {form->TopEditor(p.item), form->LeftEditor(p.item), form->WidthEditor(p.item)})
            EXPECT_EQ(e->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(form->Height_EDT->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Width_EDT->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->Name_EDT->text().isEmpty());
    EXPECT_EQ(form->pgc1->currentIndex(), 0);
    // Laying out the defaults must not count as a change, or closing an untouched form would ask
    // about saving.
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(form->findChild<TDesignItem *>(QStringLiteral("pnlPerferazh"))->ItemFont().Name, QStringLiteral("Chisel"));
    EXPECT_GE(form->minimumWidth(), 840);
    EXPECT_GE(form->minimumHeight(), 700);
    form->reject();
}

TEST_F(TempleteDesigner, ValidationRefusesWhatCannotBeSavedAndAcceptsItsOwnName)
{
    // The name of row 101 is tried on a new template, so the same name meets a different id. Row
    // 100 saving under its own name is the allowed counterpart.
    const QString otherName = Row(QStringLiteral("CHQ_Name"), 101);
    // word is the text expected in the balloon; an empty one means that the save must succeed.
    // edit100 opens row 100 instead of a new template.
    struct Case { const char *what; QString name, height, width, word; bool edit100; };
    const Case cases[] = {
        {"empty name", QString(), QStringLiteral("85"), QStringLiteral("170"), TempleteTexts::TemplateNameWord, false},
        {"another id's name", otherName, QStringLiteral("85"), QStringLiteral("170"), TempleteTexts::NameWord, false},
        {"height 0", QStringLiteral("New"), QStringLiteral("0"), QStringLiteral("170"), TempleteTexts::HeightWord, false},
        {"width empty", QStringLiteral("New"), QStringLiteral("85"), QString(), TempleteTexts::WidthWord, false},
        {"height past 1000 mm", QStringLiteral("New"), QStringLiteral("1001"), QStringLiteral("170"),
         TempleteTexts::HeightWord, false},
        {"its own name", Row(QStringLiteral("CHQ_Name"), 100), QStringLiteral("85"), QStringLiteral("170"), QString(), true},
        {"a new name", QStringLiteral("New"), QStringLiteral("85"), QStringLiteral("170"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, messages from the previous case would be counted in this one.
        presenter.Shown.clear();
        auto form = Open(c.edit100 ? std::optional<int>(100) : std::nullopt);
        const QString code = form->Code_EDT->text();
        form->Name_EDT->setText(c.name);
        form->Height_EDT->setText(c.height);
        form->Width_EDT->setText(c.width);
        form->Save_BTN->click();
        // An accepted save shows one notice and no balloon, closes the form and stores the page
        // size in millimetres as typed.
        if (c.word.isEmpty()) {
            EXPECT_TRUE(Balloons().isEmpty());
            EXPECT_EQ(Notices(), 1);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(Row(QStringLiteral("CHQ_Name || '|' || CHQ_H_Page || '|' || CHQ_W_Page"), code.toInt()),
                      c.name + QStringLiteral("|85|170"));
            continue;
        }
        ASSERT_EQ(Balloons().size(), 1);
        EXPECT_TRUE(Balloons().first().Balloon.Text.contains(c.word)) << Balloons().first().Balloon.Text.toStdString();
        // The balloon must point at the editor to correct. Both name messages, for an empty and
        // for a taken name, belong to Name_EDT.
        QWidget *expected = c.word == TempleteTexts::HeightWord ? form->Height_EDT
                            : c.word == TempleteTexts::WidthWord ? form->Width_EDT
                                                                 : form->Name_EDT;
        EXPECT_EQ(Balloons().first().Balloon.Control, expected);
        EXPECT_TRUE(form->isVisible());
        // The refused cases are all new templates, so a row under their code could come only from
        // a save that should not have happened.
        EXPECT_EQ(ShellRows(QStringLiteral("SELECT count(*) FROM Cheques_Print WHERE CHQ_ID = ") + code).value(0),
                  QStringLiteral("0"));
        // The refused form still holds unsaved edits, so closing it asks whether to save; the
        // answer has to be waiting before reject().
        presenter.Answer(mrNo);
        form->reject();
    }
}

TEST_F(TempleteDesigner, DraggingAnItemMovesItAndItsEditorsAndEscSavesTheNewPlace)
{
    auto form = Open(100);
    TDesignItem *price = form->Item(TTemplete_Get_FRM::itPrice);
    ASSERT_EQ(price->geometry(), QRect(45, 223, 174, 25));
    WindowMouse mouse(form.get());
    // The panel moves by exactly the mouse's offset, wherever it was gripped: 45 + 30 = 75 and 223
    // - 20 = 203.
    mouse.Drag(price, {20, 12}, {30, -20});
    EXPECT_EQ(price->geometry(), QRect(75, 203, 174, 25));
    EXPECT_EQ(form->Resizer->Control(), price);
    EXPECT_EQ(form->ActiveItem(), price);
    // Focus moves to the surface and not to an editor, which is what lets the arrow keys act on
    // the item afterwards.
    EXPECT_EQ(QApplication::focusWidget(), form->pnlDesiner);
    // The editors follow (Trunc): 75 px is 19.8 mm, 203 px 53.7 mm.
    EXPECT_EQ(form->LeftEditor(TTemplete_Get_FRM::itPrice)->text(), QStringLiteral("19"));
    EXPECT_EQ(form->TopEditor(TTemplete_Get_FRM::itPrice)->text(), QStringLiteral("53"));
    EXPECT_TRUE(form->isWindowModified());

    // The right-edge box sizes the width; the bottom box cannot change the fixed height.
    const QRect right = form->Resizer->BoxRect(mpRightCenterBox);
    mouse.Drag(form->Resizer, right.center(), {26, 0});
    EXPECT_EQ(price->geometry(), QRect(75, 203, 200, 25));
    // Read again after the first resize, because the middle of the bottom edge moved when the
    // width changed.
    const QRect bottom = form->Resizer->BoxRect(mpBottomCenterBox);
    mouse.Drag(form->Resizer, bottom.center(), {0, 15});
    EXPECT_EQ(price->geometry(), QRect(75, 203, 200, 25));
    // The frame stands 2 pixels outside the item on each side, here at 73, 201 with a size of 204
    // x 29.
    EXPECT_EQ(form->Resizer->geometry(), price->geometry().adjusted(-2, -2, 2, 2));

    // Queued before the key, since the question is asked and answered while Esc is being handled.
    presenter.Answer(mrYes);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.first().Form, TShownMessage::TForm::Box);
    // The row holds the exact pixels, not the truncated millimetres of the editors. Going back
    // from 53 and 19 mm would give about 200 and 72 instead of 203 and 75.
    EXPECT_EQ(Row(QStringLiteral("CHQ_T_Price || ',' || CHQ_L_Price || ',' || CHQ_W_Price"), 100),
              QStringLiteral("203,75,200"));
}

// The limits keep one pixel free at the far edges: left stops at 680 - 280 - 1 = 399, top at 300 -
// 25 - 1 = 274, and width at 680 - 0 - 1 = 679 for an item at the left edge. Width does not shrink
// below 5. An item placed past a limit is pulled back to it by the next key, so 500 becomes 399
// and not 501.
TEST_F(TempleteDesigner, ArrowKeysMoveAndSizeTheActiveItemWithinTheSurface)
{
    auto form = Open(std::nullopt);  // a 680 x 300 surface
    TDesignItem *item = form->Item(TTemplete_Get_FRM::itToName);
    // A click is what makes the item active; the keys below act on the active item.
    WindowMouse(form.get()).Click(item, {10, 10});
    ASSERT_EQ(form->ActiveItem(), item);
    struct Case { const char *what; int key; Qt::KeyboardModifiers mods; QRect from, to; };
    const Case cases[] = {
        {"Left at 0", Qt::Key_Left, Qt::NoModifier, {0, 190, 280, 25}, {0, 190, 280, 25}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {56, 190, 280, 25}, {55, 190, 280, 25}},
        {"Up at 0", Qt::Key_Up, Qt::NoModifier, {100, 0, 280, 25}, {100, 0, 280, 25}},
        {"Right", Qt::Key_Right, Qt::NoModifier, {100, 190, 280, 25}, {101, 190, 280, 25}},
        {"Right to the clamp", Qt::Key_Right, Qt::NoModifier, {398, 190, 280, 25}, {399, 190, 280, 25}},
        {"Right from beyond", Qt::Key_Right, Qt::NoModifier, {500, 190, 280, 25}, {399, 190, 280, 25}},
        {"Down from beyond", Qt::Key_Down, Qt::NoModifier, {100, 290, 280, 25}, {100, 274, 280, 25}},
        {"Ctrl+Left at 5", Qt::Key_Left, Qt::ControlModifier, {100, 190, 5, 25}, {100, 190, 5, 25}},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, {100, 190, 6, 25}, {100, 190, 5, 25}},
        {"Ctrl+Right at the cap", Qt::Key_Right, Qt::ControlModifier, {0, 190, 679, 25}, {0, 190, 679, 25}},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, {0, 190, 678, 25}, {0, 190, 679, 25}},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, {100, 190, 280, 25}, {100, 190, 280, 25}},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, {100, 190, 280, 25}, {100, 190, 280, 25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the panel directly, past the limits of the form, which is how a case can start from
        // a place such as 500 that the keys cannot reach.
        item->setGeometry(c.from);
        // Clears the modified mark left by the previous case and by placing the panel, so the
        // check below sees the effect of this key alone.
        form->SetIsSaved(true);
        // The keys reach the item only while the surface has the focus.
        form->pnlDesiner->setFocus();
        Key(c.key, c.mods);
        EXPECT_EQ(item->geometry(), c.to);
        EXPECT_EQ(form->Resizer->geometry(), c.to.adjusted(-2, -2, 2, 2));
        // Pixels are shown as whole millimetres, cut and not rounded: 55 px is 14.55 mm and shows
        // as 14. The editors must agree with the panel even when the key changed nothing.
        EXPECT_EQ(form->LeftEditor(TTemplete_Get_FRM::itToName)->text(), PixelsToTruncMMText(c.to.left()));
        EXPECT_EQ(form->TopEditor(TTemplete_Get_FRM::itToName)->text(), PixelsToTruncMMText(c.to.top()));
        EXPECT_EQ(form->WidthEditor(TTemplete_Get_FRM::itToName)->text(), PixelsToTruncMMText(c.to.width()));
        // A key stopped by a limit, or one with no meaning such as Ctrl+Up, must not mark the
        // template as modified.
        EXPECT_EQ(form->isWindowModified(), c.to != c.from);
    }

    // In an editor the arrows move the caret only.
    item->setGeometry(100, 190, 280, 25);
    form->Name_EDT->setFocus();
    form->Name_EDT->setText(QStringLiteral("abc"));
    form->Name_EDT->setCursorPosition(3);
    Key(Qt::Key_Left);
    EXPECT_EQ(form->Name_EDT->cursorPosition(), 2);
    EXPECT_EQ(item->geometry(), QRect(100, 190, 280, 25));
    // Typing the name marked the form as modified; clearing the mark lets reject() close it
    // without a question.
    form->SetIsSaved(true);
    form->reject();
}

TEST_F(TempleteDesigner, NumericEditorsPlaceTheItemInMillimetres)
{
    auto form = Open(std::nullopt);
    TDesignItem *date = form->Item(TTemplete_Get_FRM::itDate);
    // The item editors are on this page, and a widget on a hidden page cannot take the focus that
    // TypeAndLeave depends on.
    form->pgc1->setCurrentIndex(1);
    // Millimetres become pixels by rounding to the nearest: 15 mm is 56.69 px, so 57. This differs
    // from the other direction, where fractions are cut.
    TypeAndLeave(*form, form->TopEditor(TTemplete_Get_FRM::itDate), QStringLiteral("15"));
    EXPECT_EQ(date->geometry(), QRect(0, 57, 280, 25));  // the other editors are 0; a width of 0 is not applied
    // 85 mm is 321.26 px, so the width becomes 321.
    TypeAndLeave(*form, form->WidthEditor(TTemplete_Get_FRM::itDate), QStringLiteral("85"));
    EXPECT_EQ(date->width(), 321);
    EXPECT_TRUE(form->isWindowModified());

    // The page size: 170 x 85 mm gives a 643 x 321 surface; more than 1000 mm is refused.
    TypeAndLeave(*form, form->Width_EDT, QStringLiteral("170"));
    TypeAndLeave(*form, form->Height_EDT, QStringLiteral("85"));
    EXPECT_EQ(form->pnlDesiner->size(), QSize(643, 321));
    // The rulers are resized and moved with the surface. right() and bottom() name the last pixel
    // inside a rectangle, so x - 6 leaves 5 free pixels beside the surface and bottom + 7 leaves 6
    // below it.
    EXPECT_EQ(form->TopRuler_IMG->width(), 643);
    EXPECT_EQ(form->LeftRuler_IMG->height(), 321);
    EXPECT_EQ(form->LeftRuler_IMG->geometry().right(), form->pnlDesiner->x() - 6);
    EXPECT_EQ(form->ButtomRuler_IMG->y(), form->pnlDesiner->geometry().bottom() + 7);
    presenter.Shown.clear();
    // Leaving the editor is enough to get the balloon, with no save needed, and the surface keeps
    // its last accepted size.
    TypeAndLeave(*form, form->Height_EDT, QStringLiteral("5000"));
    EXPECT_EQ(form->pnlDesiner->size(), QSize(643, 321));
    ASSERT_EQ(Balloons().size(), 1);
    EXPECT_EQ(Balloons().first().Balloon.Control, form->Height_EDT);
    form->SetIsSaved(true);
    form->reject();
}

TEST_F(TempleteDesigner, LoadThenSaveKeepsFontTextsByteForByte)
{
    // The row gets font texts that differ from one another, including a negative number and a
    // style of 3, so a save that wrote defaults would show. CHQ_IsChange starts at 1 so that the 0
    // at the end can come only from the save.
    ShellRows(QStringLiteral("UPDATE Cheques_Print SET CHQ_F_Date = 'Nirel,178,-16777208,10,1', "
                         "CHQ_F_Perferazh = 'Chisel,0,0,12,3', CHQ_IsChange = 1 WHERE CHQ_ID = 101"));
    const QString columns = QStringLiteral(
        "CHQ_F_Date, CHQ_F_Alphabetic_Date, CHQ_F_Price, CHQ_F_Alphabetic_Price, CHQ_F_ToName, CHQ_F_Perferazh, "
        "CHQ_F_Description, CHQ_F_NationalCode, CHQ_F_Description1, CHQ_T_Date, CHQ_L_Line, CHQ_W_NationalCode, "
        "DateCharSpace, PriceNoSeperator");
    const QString before = Row(columns, 101);
    auto form = Open(101);
    EXPECT_EQ(form->Item(TTemplete_Get_FRM::itPerferazh)->ItemFont().Size, 12);
    // Showing an item's font in the tools never changes it.
    WindowMouse(form.get()).Click(form->Item(TTemplete_Get_FRM::itPerferazh), {5, 5});
    EXPECT_TRUE(form->Font_CMB->isEnabled());
    // F3 saves and closes, as the save button does.
    Key(Qt::Key_F3);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Row(columns, 101), before);
    // Guards the test itself: it shows that the update above took effect and that the compared
    // text really holds the unusual font. The bars are the separators between the columns of a
    // row.
    EXPECT_TRUE(before.contains(QStringLiteral("|Chisel,0,0,12,3|")));
    EXPECT_EQ(Row(QStringLiteral("CHQ_IsChange"), 101), QStringLiteral("0"));
}

TEST_F(TempleteDesigner, OpeningTheDesignerLeavesTheChequeFormsRowAlone)
{
    // Leaves the module's query open on row 101, as a cheque form would. The designer then loads
    // and saves row 100, and must do so without reusing that query, or its reader would suddenly
    // find itself on another template.
    ASSERT_TRUE(module->ReadTemplate(101));
    auto form = Open(100);
    form->Save_BTN->click();
    ASSERT_FALSE(form->isVisible());
    EXPECT_EQ(module->Tmp_QRY->RecordCount(), 1);
    EXPECT_EQ(module->Tmp_QRY->FieldByName(QStringLiteral("CHQ_ID")).AsInteger(), 101);
}

TEST_F(TempleteDesigner, DesignChequeTemplateRunsTheDialogModallyAndTellsWhatWasSaved)
{
    struct Case { std::optional<int> code; bool save; bool changed; int resultCode; };
    // Closing without saving still returns a code: the one opened, or for a new template the id it
    // would have had, 102 after the existing 101. Only Changed tells whether anything was stored.
    const Case cases[] = {{100, true, true, 100}, {101, false, false, 101}, {std::nullopt, false, false, 102}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resultCode);
        bool ran = false;
        // DesignChequeTemplate does not return until the dialog closes, so the clicks have to come
        // from a timer that runs inside the dialog's own event loop.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto *form = qobject_cast<TTemplete_Get_FRM *>(QApplication::activeModalWidget());
            // The timer may fire before the dialog is up; it then simply tries again 20 ms later.
            if (!form || !form->isVisible())
                return;
            timer->stop();
            // While the dialog runs, the global pointer must refer to it; after the call it must
            // be null again.
            ran = Templete_Get_FRM == form;
            if (c.save)
                form->Save_BTN->click();
            else
                form->Close_BTN->click();
            // Last resort if the click did not close the form. The qualified call goes past any
            // override of done(), so the modal loop ends and the test fails instead of hanging.
            if (form->isVisible())
                form->QDialog::done(QDialog::Rejected);
        });
        timer->start();
        // Ends whatever dialog is still open after 15 seconds. The timer is the context object, so
        // deleting it after the call also cancels this shot, and it cannot close the dialog of a
        // later case.
        QTimer::singleShot(15000, timer, [timer] {
            timer->stop();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->QDialog::done(QDialog::Rejected);
        });
        const TTempleteDesignResult result = DesignChequeTemplate(c.code);
        delete timer;
        EXPECT_TRUE(ran);
        EXPECT_EQ(result.Changed, c.changed);
        EXPECT_EQ(result.Code, c.resultCode);
        EXPECT_EQ(Templete_Get_FRM, nullptr);
    }
}

TEST_F(TempleteDesigner, TypingAnotherCodeShowsThatTemplateOrANewOne)
{
    auto form = Open(100);
    // Makes the date item active, to show further down that loading other templates does not
    // change which item that is.
    WindowMouse(form.get()).Click(form->Item(TTemplete_Get_FRM::itDate), {5, 5});
    // The template is loaded when the code editor loses focus, not while the digits are typed.
    TypeAndLeave(*form, form->Code_EDT, QStringLiteral("101"));
    EXPECT_EQ(form->Name_EDT->text(), Row(QStringLiteral("CHQ_Name"), 101));
    EXPECT_EQ(form->Item(TTemplete_Get_FRM::itDate)->geometry(), QRect(53, 34, 144, 25));
    // Loading fills the editors through PixelsToMMText, not through the truncating form used after
    // a drag. 34 px is 8.996 mm, which truncation would show as 8.
    EXPECT_EQ(form->TopEditor(TTemplete_Get_FRM::itDate)->text(), PixelsToMMText(34));
    // The picture of template 100 must not stay behind when another template is shown.
    EXPECT_TRUE(form->imgBackground->Picture().isNull());
    // No row has this code, so the form turns into a new template: blank name, default surface and
    // fmNew.
    TypeAndLeave(*form, form->Code_EDT, QStringLiteral("555"));
    EXPECT_TRUE(form->Name_EDT->text().isEmpty());
    EXPECT_EQ(form->pnlDesiner->size(), QSize(680, 300));
    EXPECT_EQ(form->ActiveItem(), form->Item(TTemplete_Get_FRM::itDate));
    EXPECT_EQ(form->FormMode(), fmNew);
    form->reject();
}

TEST_F(TempleteDesigner, PictureStatesOnSave)
{
    const QString jpg = files.filePath(QStringLiteral("scan.jpg"));
    const QByteArray jpgBytes = JpegBytes(Qt::cyan);
    // The blob is read as hex because the rows come back as text.
    const QString storedHex = Row(QStringLiteral("hex(CHQ_Image)"), 100);
    ASSERT_FALSE(storedHex.isEmpty());
    const QString storedExt = Row(QStringLiteral("CHQ_ImageExt"), 100);
    // Begins like a PNG but cannot be decoded. It stands for a stored picture that the form cannot
    // show and must still keep unchanged.
    const QByteArray pngBytes = "\x89PNG\r\n\x1a\n not really a picture";

    // act is what the user does between opening and saving; ext and sha describe the row expected
    // afterwards, and shown tells whether a picture appears when the template is opened again.
    struct Case { const char *what; std::function<void(TTemplete_Get_FRM &)> act; QString ext; QByteArray sha; bool shown; };
    const Case cases[] = {
        {"removed", [](TTemplete_Get_FRM &f) { f.SpeedButton1->click(); }, QString(), QByteArray(), false},
        {"chosen .jpg",
         [&](TTemplete_Get_FRM &f) {
             ASSERT_TRUE(WriteFile(jpg, jpgBytes));
             // Takes the place of the file dialog, which would otherwise block the test.
             f.ChoosePictureFile = [&] { return jpg; };
             f.SpeedButton2->click();
             EXPECT_FALSE(f.imgBackground->Picture().isNull());
             EXPECT_TRUE(f.isWindowModified());
         },
         QStringLiteral(".jpg"), Sha256(jpgBytes), true},
        {"kept", [](TTemplete_Get_FRM &) {}, storedExt, Sha256(QByteArray::fromHex(storedHex.toLatin1())), true},
        {"stored .PNG kept",
         [&](TTemplete_Get_FRM &f) { EXPECT_TRUE(f.imgBackground->Picture().isNull()); },
         QStringLiteral(".PNG"), Sha256(pngBytes), false},
        {"chosen and deleted before saving",
         [&](TTemplete_Get_FRM &f) {
             ASSERT_TRUE(WriteFile(jpg, jpgBytes));
             f.ChoosePictureFile = [&] { return jpg; };
             f.SpeedButton2->click();
             // The file is gone before the save, so the form must have read its bytes when the
             // picture was chosen and not keep just the path.
             ASSERT_TRUE(QFile::remove(jpg));
         },
         QStringLiteral(".jpg"), Sha256(jpgBytes), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the picture of row 100 back before each case, since the cases before it have saved
        // over it. The expected extension also selects the start: only the .PNG case begins with
        // the undecodable bytes.
        ShellRows(QStringLiteral("UPDATE Cheques_Print SET CHQ_ImageExt = '%1', CHQ_Image = X'%2' WHERE CHQ_ID = 100")
                  .arg(c.ext == QLatin1String(".PNG") ? QStringLiteral(".PNG") : storedExt,
                       c.ext == QLatin1String(".PNG") ? QString::fromLatin1(pngBytes.toHex()) : storedHex));
        auto form = Open(100);
        c.act(*form);
        form->Save_BTN->click();
        ASSERT_FALSE(form->isVisible());
        EXPECT_EQ(Row(QStringLiteral("CHQ_ImageExt"), 100), c.ext);
        const QByteArray stored = QByteArray::fromHex(Row(QStringLiteral("hex(CHQ_Image)"), 100).toLatin1());
        // An empty blob is compared as an empty array, because the digest of no bytes is not
        // itself empty.
        EXPECT_EQ(stored.isEmpty() ? QByteArray() : Sha256(stored), c.sha);
        // Opens the saved row in a fresh form, so the check cannot be met by a picture that the
        // first form still holds in memory.
        auto again = Open(100);
        EXPECT_EQ(!again->imgBackground->Picture().isNull(), c.shown);
        again->reject();
    }
}

TEST_F(TempleteDesigner, APictureThatCannotBeUsedIsRefusedAtOnce)
{
    auto form = Open(100);
    const QString ext = form->ImageExt();
    const QString broken = files.filePath(QStringLiteral("broken.jpg"));
    // Has a picture's extension but no picture inside, so judging by the file name alone would let
    // it through. The other path is never written and covers a file that cannot be opened.
    ASSERT_TRUE(WriteFile(broken, "not a picture at all"));
    const QString missing = files.filePath(QStringLiteral("missing.bmp"));
    for (const QString &file : {broken, missing}) {
        SCOPED_TRACE(file.toStdString());
        presenter.Shown.clear();
        form->ChoosePictureFile = [file] { return file; };
        form->SpeedButton2->click();
        // The refusal comes when the file is chosen, as a single message, and the form keeps its
        // old picture, its extension and its unmodified state.
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown.first().Request.Instruction, TempleteTexts::PictureRefused);
        EXPECT_EQ(form->ImageExt(), ext);
        EXPECT_FALSE(form->ImageChanged());
        EXPECT_FALSE(form->imgBackground->Picture().isNull());
        EXPECT_FALSE(form->isWindowModified());
    }
    form->reject();
}

TEST_F(TempleteDesigner, FontToolsFollowTheItemTheFrameHolds)
{
    auto form = Open(std::nullopt);
    QWidget *tools[] = {form->Font_CMB, form->Size_EDT, form->Bold_BTN, form->Italic_BTN, form->Underline_BTN,
                        form->SelectFont_BTN};
    const auto toolsEnabled = [&](bool on) {
        for (QWidget *t : tools)
            EXPECT_EQ(t->isEnabled(), on) << t->objectName().toStdString();
    };
    toolsEnabled(false);
    // With no item held the tools are disabled but still show a font, Nirel 10.
    EXPECT_EQ(form->Font_CMB->currentText(), QStringLiteral("Nirel"));
    EXPECT_EQ(form->Size_EDT->text(), QStringLiteral("10"));

    TDesignItem *date = form->Item(TTemplete_Get_FRM::itDate);
    WindowMouse mouse(form.get());
    mouse.Click(date, {8, 8});
    toolsEnabled(true);
    // The new item starts bold, which gives the italic click below something to replace.
    EXPECT_TRUE(form->Bold_BTN->isChecked());
    const auto style = [&] { return date->ItemFont().Style; };
    // The buttons act as a single choice: pressing one releases the other, and pressing the one
    // that is down leaves no style. The style therefore goes from bold to italic, bold, italic and
    // then 0.
    form->Italic_BTN->click();
    EXPECT_EQ(style(), int(fsItalic));
    EXPECT_FALSE(form->Bold_BTN->isChecked());
    form->Bold_BTN->click();
    form->Italic_BTN->click();
    EXPECT_EQ(style(), int(fsItalic));
    form->Italic_BTN->click();
    EXPECT_EQ(style(), 0);
    EXPECT_TRUE(form->isWindowModified());

    // A click on the picture lets the item go; the arrow keys still act on it.
    mouse.Click(form->imgBackground, {5, 5});
    EXPECT_EQ(form->Resizer->Control(), nullptr);
    toolsEnabled(false);
    EXPECT_EQ(form->ActiveItem(), date);

    // Change-all: name, size and style on the nine texts; each keeps its charset and colour.
    const TStoredFont line = form->Item(TTemplete_Get_FRM::itLine)->ItemFont();
    TStoredFont chosen;
    chosen.Name = QStringLiteral("DejaVu Serif");
    chosen.Size = 14;
    chosen.Style = fsUnderline;
    // The charset and colour differ from those of the items on purpose, so a change-all that
    // copied the whole font would fail the last two checks of the loop.
    chosen.Charset = 5;
    chosen.Color = 255;
    form->ChooseFont = [&](const TStoredFont &Start) {
        // The font dialog opens with the font of itAlphabeticPrice, whichever item was selected
        // before.
        EXPECT_EQ(Start, form->Item(TTemplete_Get_FRM::itAlphabeticPrice)->ItemFont());
        return std::optional<TStoredFont>(chosen);
    };
    form->ChangeAllFont_BTN->click();
    for (int i = 0; i < TTemplete_Get_FRM::ItemCount; ++i) {
        const TDesignItem *item = form->Item(Item(i));
        SCOPED_TRACE(item->objectName().toStdString());
        // The line has no text, so its font must come through the change-all untouched.
        if (item->IsLine()) {
            EXPECT_EQ(item->ItemFont(), line);
            continue;
        }
        EXPECT_EQ(item->ItemFont().Name, chosen.Name);
        EXPECT_EQ(item->ItemFont().Size, 14);
        EXPECT_EQ(item->ItemFont().Style, int(fsUnderline));
        EXPECT_EQ(item->ItemFont().Charset, i == TTemplete_Get_FRM::itPerferazh ? 0 : 178);
        EXPECT_EQ(item->ItemFont().Color, clBlack);
    }
    form->SetIsSaved(true);
    form->reject();
}

// What the designer shows is what prints: a template laid out by dragging and saved,
// then laid out for printing, puts every text inside the box the designer showed.
TEST_F(TempleteDesigner, WhatTheDesignerShowsIsWhatPrints)
{
    auto form = Open(std::nullopt);
    form->Name_EDT->setText(QStringLiteral("Designed"));
    // The page is sized before anything is dragged: the national code ends at 285 + 25 = 310,
    // which fits the 321 pixel surface but not the default height of 300.
    TypeAndLeave(*form, form->Width_EDT, QStringLiteral("170"));
    TypeAndLeave(*form, form->Height_EDT, QStringLiteral("85"));
    form->Const_Description_EDT->setText(QStringLiteral("بدون خط خوردگی"));
    WindowMouse mouse(form.get());
    struct Move { Item item; QPoint by; } moves[] = {{TTemplete_Get_FRM::itNationalCode, {-230, 45}},
                                                     {TTemplete_Get_FRM::itToName, {-200, 0}},
                                                     {TTemplete_Get_FRM::itPrice, {100, -120}}};
    for (const Move &m : moves)
        mouse.Drag(form->Item(m.item), {40, 10}, m.by);
    // The default place 250, 240 moved by -230, 45.
    EXPECT_EQ(form->Item(TTemplete_Get_FRM::itNationalCode)->pos(), QPoint(20, 285));
    std::map<QString, QRectF> shown;  // item panel -> its box in millimetres
    for (int i = 0; i < TTemplete_Get_FRM::ItemCount; ++i) {
        const TDesignItem *item = form->Item(Item(i));
        const QRect r = item->geometry();
        // Screen pixels count as 96 to the inch, so 285 px is 75.4 mm. The boxes are taken from
        // the panels before saving, which makes what was on the screen the reference and not what
        // the database returned.
        shown[item->objectName()] = QRectF(r.x() * 25.4 / 96, r.y() * 25.4 / 96, r.width() * 25.4 / 96, r.height() * 25.4 / 96);
    }
    // Read before the save, because it is the only link to the row that the new template will get.
    const int code = form->Code_EDT->text().toInt();
    form->Save_BTN->click();
    ASSERT_FALSE(form->isVisible());

    // From here on only the saved row is used, read through the module and not through the form.
    const std::optional<ChequeTemplate> t = module->ReadTemplate(code);
    ASSERT_TRUE(t);
    ChequeInput in;
    in.date = QStringLiteral("1402/05/23");
    in.amount = Tarkeen::Db::Currency::FromInt(1234560);
    in.payee = QStringLiteral("علی رضایی");
    in.nationalCode = QStringLiteral("0012345678");
    in.variableDescription = QStringLiteral("شرح متغیر");
    in.position = 6;  // the cheque's own page
    QString error;
    const std::optional<ChequePage> page = LayoutCheque(*t, in, PrintMeasurer(), &error);
    ASSERT_TRUE(page) << error.toStdString();
    const QString pdf = files.filePath(QStringLiteral("designed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintCheque(*page, in, printer, {}, &error)) << error.toStdString();

    // Ties each printed memo to the panel that stood for it in the designer. The lookup below uses
    // at(), which throws for a name not listed, so a memo that prints text needs an entry here.
    const std::map<QString, QString> panelOf = {
        {QStringLiteral("memDate"), QStringLiteral("pnlDate")},
        {QStringLiteral("memAlphabeticDate"), QStringLiteral("pnlAlphabetic_Date")},
        {QStringLiteral("memPrice"), QStringLiteral("pnlPrice")},
        {QStringLiteral("memAlphabeticPrice"), QStringLiteral("pnlAlphabetic_Price")},
        {QStringLiteral("memToName"), QStringLiteral("pnlToName")},
        {QStringLiteral("memPerferazh"), QStringLiteral("pnlPerferazh")},
        {QStringLiteral("memDescription"), QStringLiteral("pnlDescription")},
        {QStringLiteral("memDescription1"), QStringLiteral("pnlDescription1")},
        {QStringLiteral("memNationalCode"), QStringLiteral("pnlNationalCode")}};
    const std::vector<ReportTest::PdfWord> words = ReportTest::PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const auto inside = [](const ReportTest::PdfWord &w, const QRectF &box) {
        // Allows 1 mm on each side for glyphs that reach slightly past their box.
        const QRectF near = box.adjusted(-1, -1, 1, 1);
        return w.left >= near.left() && w.right <= near.right() && w.top >= near.top() && w.bottom <= near.bottom();
    };
    // First direction: no printed word may lie outside all the boxes. This alone would not notice
    // a text in the wrong box.
    for (const ReportTest::PdfWord &w : words) {
        SCOPED_TRACE(w.text.toStdString());
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto &s) { return inside(w, s.second); }))
            << w.left << "," << w.top << " - " << w.right << "," << w.bottom;
    }
    // Second direction: a visible memo with text must have at least one word in its own box, so a
    // text that was lost in printing is noticed.
    for (const ChequeMemo &m : page->memos) {
        SCOPED_TRACE(m.name.toStdString());
        if (!m.visible || m.text.trimmed().isEmpty())
            continue;
        const QRectF box = shown.at(panelOf.at(m.name));
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const ReportTest::PdfWord &w) { return inside(w, box); }));
    }
    // The default boxes overlap, so a word of one item can satisfy the check of another. These two
    // texts are known exactly and are therefore looked up and tested against their own panels.
    for (const auto &[text, panel] : {std::pair{QStringLiteral("1402/05/23"), QStringLiteral("pnlDate")},
                                     std::pair{QStringLiteral("0012345678"), QStringLiteral("pnlNationalCode")}}) {
        const auto w = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text.contains(text); });
        ASSERT_NE(w, words.end()) << text.toStdString();
        EXPECT_TRUE(inside(*w, shown.at(panel))) << text.toStdString();
    }
}
