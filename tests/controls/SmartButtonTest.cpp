/*
 * Covers TSmartButton_NRL from its presets to its behaviour inside real windows. SetButtonType
 * fills caption, shortcut text, modal result and glyph at once, and SetButtonKind adds or removes
 * the drop part that opens a menu. The order of these two calls matters, because a type can put
 * the kind back to standard. Tests that need focus, painting or screen positions show the button
 * in a window and let events run before they measure. Others use a bare button without a parent.
 */
#include <QDialog>
#include <QFile>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QScreen>
#include <QShortcut>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/SmartButton_NRL_UNT.h"

namespace {

struct PresetCase {
    TButtonType type;
    const char16_t *caption;  // the caption as shown
    const char *glyph;        // resource that must exist, or nullptr
    int modalResult;          // starting from mrOk
};

}  // namespace

TEST(SmartButton, PresetsGiveCaptionShortcutModalResultAndGlyph)
{
    // The caption is the preset text, a blank and the key name. Types without a key, such as
    // btPrintList, carry an ampersand instead and show no key.
    const PresetCase cases[] = {
        {btSave, u"\u0630\u062E\u06CC\u0631\u0647 F3", "Save", mrOk},
        {btEdit, u"\u0648\u064A\u0631\u0627\u064A\u0634 F5", "Edit", mrOk},
        {btNew, u"\u062C\u062F\u064A\u062F F4", "New", mrOk},
        {btReview, u"\u0628\u0627\u0632\u0628\u064A\u0646\u064A F6", "Review", mrOk},
        {btDelete, u"\u062D\u0630\u0641 F7", "Delete", mrOk},
        {btPrint, u"\u0686\u0627\u067E F8", "Print", mrOk},
        {btPreview, u"\u067E\u06CC\u0634 \u0646\u0645\u0627\u06CC\u0634 F9", "Preview", mrNone},
        {btPrintList, u"\u0686\u0627\u067E &\u0644\u06CC\u0633\u062A", "PrintList", mrNone},
        {btDesignReport, u"\u0648\u06CC\u0631\u0627\u06CC\u0634 &\u0642\u0627\u0644\u0628 \u0686\u0627\u067E", nullptr,
         mrNone},
        {btSelect, u"\u0627\u0646\u062A\u062E\u0627\u0628 Enter", "Select", mrNone},
        {btClose, u"\u062E\u0631\u0648\u062C Esc", "Exit", mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        TSmartButton_NRL button;
        // Starting from mrOk separates presets that leave the modal result alone from those that
        // write mrNone or mrCancel.
        button.SetModalResult(mrOk);
        button.SetButtonType(c.type);
        EXPECT_EQ(button.text(), QString::fromUtf16(c.caption));
        EXPECT_EQ(button.ModalResult(), c.modalResult);
        if (c.glyph) {
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/rcdata/") + c.glyph));
            EXPECT_TRUE(button.HasGlyph());
        } else {
            EXPECT_FALSE(button.HasGlyph());
        }
        // The shortcut is shown, never registered: the base form dispatches it.
        // (An "&" in the caption still gives its Alt accelerator.)
        if (!button.ShortCut().isEmpty()) {
            EXPECT_TRUE(button.shortcut().isEmpty());
        }
        EXPECT_TRUE(button.findChildren<QShortcut *>().isEmpty());
    }
    // Glyphs that no preset in the table names, so the loop above would not notice if they were
    // absent from the resources.
    for (const char *name : {"SpinDown", "INFO", "ERROR", "WARNING"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/rcdata/") + name)) << name;
}

TEST(SmartButton, ShortCutTexts)
{
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::Key_F3)), "F3");
    // Qt's own text for this key is "Return", so the name has to be replaced.
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::Key_Return)), "Enter");
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::Key_Escape)), "Esc");
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::CTRL | Qt::Key_F8)), "Ctrl+F8");
    EXPECT_EQ(ShortCutToText(QKeySequence()), "");
}

TEST(SmartButton, SettingTheSameTypeChangesNothingAndFormsMayOverride)
{
    TSmartButton_NRL button;
    button.SetButtonType(btSave);
    EXPECT_EQ(button.ShortCut(), QKeySequence(Qt::Key_F3));
    button.SetTextCaption(QStringLiteral("Keep"));
    // A repeated type must return early: applying the preset again would overwrite "Keep" with the
    // preset's caption.
    button.SetButtonType(btSave);
    EXPECT_EQ(button.text(), "Keep F3");
    // Only the key part is exchanged. The caption is kept apart from the shortcut, otherwise the
    // text would grow to "Keep F3 F10".
    button.SetShortCut(QKeySequence(Qt::Key_F10));
    EXPECT_EQ(button.text(), "Keep F10");
    // Back to none: the caption as displayed stays, shortcut and glyph go.
    button.SetButtonType(btNone);
    EXPECT_EQ(button.text(), "Keep F10");
    EXPECT_TRUE(button.ShortCut().isEmpty());
    EXPECT_FALSE(button.HasGlyph());
}

TEST(SmartButton, AutoWidthMeasuresTheCaptionWithoutItsAmpersandAndKeepsItOffTheBorder)
{
    auto window = ActiveWindow(600, 200);
    for (TButtonKind kind : {bkStandard, bkSplitButton}) {
        for (TButtonType type : {btPrintList, btReview, btPreview, btClose}) {
            auto *button = new TSmartButton_NRL(window.get());
            button->SetButtonType(type);
            // Has to follow SetButtonType, since btPreview resets the kind to standard.
            button->SetButtonKind(kind);
            button->SetAutoWidth(true);
            button->show();
            QApplication::processEvents();
            QString caption = button->text();
            // The ampersand marks the accelerator and is not drawn. Without one, indexOf gives -1
            // and the length 0 makes the call remove nothing.
            caption.remove(caption.indexOf(QLatin1Char('&')), caption.contains(QLatin1Char('&')) ? 1 : 0);
            const int text = button->fontMetrics().horizontalAdvance(caption);
            // A caption 100 pixels wide needs at least 100 + 8 + 16 + 15 = 139 on a standard
            // button and 153 on a split one.
            EXPECT_GE(button->width(), text + (kind == bkSplitButton ? 22 : 8) + 16 + 15);
            // Glyph and caption drawn with air on both sides, inside the frame.
            const QImage image = button->grab().toImage();
            int first = image.width(), last = -1;
            // Finds the leftmost and rightmost dark pixel. The outer rows and columns are left out
            // so that the frame is not taken for ink, and so are the 20 columns at the right that
            // hold the drop part of a split button.
            for (int y = 4; y < image.height() - 4; ++y)
                for (int x = 3; x < image.width() - 3 - (kind == bkSplitButton ? 20 : 0); ++x)
                    if (image.pixelColor(x, y).lightness() < 100) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            EXPECT_GE(first, 5) << caption.toStdString();
            // On a split button the scan stops before the drop part, so its last column says
            // nothing about the distance to the right border.
            if (kind == bkStandard) {
                EXPECT_LE(last, image.width() - 6) << caption.toStdString();
            }
            // Deleted at once, so that the buttons do not pile up at the same place in the window.
            delete button;
        }
    }
    TSmartButton_NRL empty;
    // Without a caption there is nothing to measure, and automatic width has to keep the width set
    // by hand.
    empty.resize(77, 40);
    empty.SetAutoWidth(true);
    EXPECT_EQ(empty.width(), 77);
}

TEST(SmartButton, LatinKeyNamesUseTheSansFallbackOfTheProductFont)
{
    TSmartButton_NRL button;
    button.SetButtonType(btClose);  // "خروج Esc"
    // A text layout splits its glyphs into runs by the font really used. The button's font() would
    // name only the requested family and hide the fallback.
    QTextLayout layout(button.text(), button.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    EXPECT_TRUE(families.contains(QStringLiteral("Noto Sans"))) << families.join(',').toStdString();
    // Menus, message boxes and check boxes take the product face from the application.
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Nirel"));
    EXPECT_EQ(QMenu().font().family(), QStringLiteral("Nirel"));
}

TEST(SmartButton, AFocusedButtonTakesEnterAndSpaceAsOnePress)
{
    auto window = ActiveWindow();
    auto *button = new TSmartButton_NRL(window.get());
    button->SetButtonType(btSave);
    auto *edit = new QLineEdit(window.get());
    edit->move(0, 60);
    button->show();
    edit->show();
    // A form shortcut on Enter must not take the key from the focused button.
    int shortcuts = 0;
    // Qt offers a key to matching shortcuts before it is delivered as a key press, so the focused
    // button has to claim Enter for itself. A count above 0 would show that it did not.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), window.get());
    QObject::connect(enter, &QShortcut::activated, [&] { ++shortcuts; });
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(button->hasFocus());
    // The click counts are running totals: each key adds exactly one, so a press handled twice
    // shows up at once.
    const struct {
        Qt::Key key;
        int clicks;
    } keys[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 2}, {Qt::Key_Space, 3}};
    for (const auto &k : keys) {
        QTest::keyClick(button, k.key);
        EXPECT_EQ(clicks, k.clicks) << k.key;
    }
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(QApplication::focusWidget(), button);
    // Elsewhere Enter stays the form's.
    edit->setFocus();
    // The counterpart: a line edit does not claim the key, so the shortcut fires and the button's
    // count stays at 3.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(clicks, 3);
}

TEST(SmartButton, SplitButtonMenuOpensUnderTheButtonTowardTheForm)
{
    auto window = ActiveWindow(400, 200);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the window 20 pixels from the right edge of the screen, where a menu growing to the
    // right from the button could run out of space.
    window->move(screen.right() - window->width() - 20, 20);
    auto *button = new TSmartButton_NRL(window.get());
    QMenu menu;
    menu.addAction(QStringLiteral("ویرایش قالب چاپ"));
    button->SetDropDownMenu(&menu);
    button->SetButtonType(btPrint);
    button->SetButtonKind(bkSplitButton);
    // Flush with the right side of the window, so the menu has to extend to the left.
    button->setGeometry(window->width() - 100, 10, 100, 40);
    button->show();
    QApplication::processEvents();
    button->ShowPopUpMenu();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_TRUE(screen.contains(menu.geometry()));
    // The right edges coincide. QRect::right() is the last column inside the rectangle, hence the
    // minus one.
    EXPECT_EQ(menu.geometry().right(), button->mapToGlobal(QPoint(button->width() - 1, 0)).x());
    // The row at height() is the first one below the button, so the menu touches it without
    // covering it.
    EXPECT_EQ(menu.geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
    menu.close();
}

TEST(SmartButton, SplitButtonPlacesItsDropPartAndReturnsToStandard)
{
    auto window = ActiveWindow();
    TSmartButton_NRL button(window.get());
    QMenu menu;
    menu.addAction(QStringLiteral("a"));
    button.SetDropDownMenu(&menu);
    button.SetButtonType(btPrint);
    button.SetButtonKind(bkSplitButton);
    button.resize(120, 40);
    button.show();
    ASSERT_TRUE(button.DropButton()->isVisible());
    // The drop part ends at 103 + 14 = 117, 3 pixels before the right edge of 120, and leaves 2
    // pixels above and below: 2 + 36 + 2 = 40.
    EXPECT_EQ(button.DropButton()->geometry(), QRect(103, 2, 14, 36));
    EXPECT_EQ(button.Margin(), 10);

    QTest::mouseClick(button.DropButton(), Qt::LeftButton);
    // A click on the drop part gives the focus to the button itself, not to the inner widget.
    EXPECT_TRUE(button.hasFocus());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.layoutDirection(), Qt::RightToLeft);
    menu.close();

    // This type does not keep the split kind: it puts the button back to standard and hides the
    // drop part, although the menu is still assigned.
    button.SetButtonType(btPreview);
    EXPECT_EQ(button.ButtonKind(), bkStandard);
    EXPECT_FALSE(button.DropButton()->isVisible());
}

TEST(SmartButton, CloseButtonEndsAModalDialogWithCancel)
{
    QDialog dialog;
    // Allocated with the dialog as parent, which deletes it.
    auto *close = new TSmartButton_NRL(&dialog);
    close->SetButtonType(btClose);
    auto *preview = new TSmartButton_NRL(&dialog);
    preview->SetButtonType(btPreview);
    // open() returns at once, whereas exec() would block in its own event loop and the clicks
    // below would never be sent.
    dialog.open();
    // The preview preset carries mrNone, so its click must leave the dialog open. The close preset
    // carries mrCancel, which ends the dialog and becomes its result.
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrCancel);
}

TEST(SmartButton, PrintOptionAssignsOnlyItsOwnClass)
{
    TPrintOption option;
    option.FileName = QStringLiteral("List");
    option.SoftwarePart = 7;
    TSmartButton_NRL button;
    button.SetPrintOption(option);
    EXPECT_EQ(button.PrintOption().FileName, "List");
    EXPECT_EQ(button.PrintOption().SoftwarePart, 7);
    // Assign accepts only an object of its own class; a grid style is refused with an exception
    // instead of being partly copied.
    EXPECT_THROW(button.PrintOption().Assign(TGridStyle()), EConvertError);
    // An unknown resource name also has to throw, so that a misspelt glyph is noticed.
    EXPECT_THROW(button.LoadResource(QStringLiteral("NoSuchGlyph")), EResNotFound);
}

TEST(SmartButton, ItsShortcutKeyDoesNotClickIt)
{
    auto window = ActiveWindow();
    auto *button = new TSmartButton_NRL(window.get());
    button->SetButtonType(btSave);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Sent to the window, as when no child holds the focus; a shortcut registered by the button
    // would react here.
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(clicks, 0);  // the base form dispatches F3, not the button
    // Proves that the counter is connected, so the zero above is not an empty result.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}
