/*
 * Drives the button edit through real key and mouse events and checks text, caret, beeps and
 * picker calls. A table covers typing under four edit types; the other tests cover paste, the
 * switch between types, and the calculator window. The calculator works on the edit's own text:
 * its keys write there, and a pending operation outlives the window and takes what the edit then
 * holds as its second operand. Each BeepRecorder holds the library's beep hook for its lifetime,
 * so it counts what happens after it is made.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>

#include "ControlTestSupport.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"

namespace {

struct Row {
    const char *name;
    TBEditType type;
    int precision;
    bool showButton;
    const char *start;
    const char *keys;
    const char *expected;  // caret marked with "|"
    int beeps;
    int pickerCalls;
    // Left empty, it means the row does not check SearchKey.
    const char *searchKey = "";
};

TEST(ButtonEditKeys, TableThroughRealKeyEvents)
{
    const Row rows[] = {
        {"letter asks the picker", betEntity, 0, true, "", "ب", "|", 0, 1, "ب"},
        {"digit is typed", betEntity, 0, true, "", "5", "5|", 0, 0},
        {"plus asks the picker", betEntity, 0, true, "12", "+", "12|", 0, 1},
        {"persian digits are code digits", betEntity, 0, true, "", "۱۲٣", "123|", 0, 0},
        {"other number characters refused", betEntity, 0, false, "1", "²५", "1|", 2, 0},
        {"letters refused without the button", betEntity, 0, false, "1", "a", "1|", 1, 0},
        {"codes are six digits long", betEntity, 0, true, "", "1234567", "123456|", 1, 0},
        {"backspace on one digit empties", betEntity, 0, true, "7", "\b", "|", 0, 0},
        {"string takes anything but Enter", betString, 0, true, "", "ab ۱\r", "ab 1|", 0, 0},
        {"plus asks the picker in text too", betString, 0, true, "a", "+", "a|", 0, 1},
        {"grouping while typing", betCurrency, 0, true, "0", "1234567", "1,234,567|", 0, 0},
        {"no decimals: dot refused", betNumeric, 0, true, "25", ".", "25|", 1, 0},
        {"digit replaces 0", betNumeric, 0, true, "0", "5", "5|", 0, 0},
        {"backspace on one digit gives 0", betNumeric, 0, true, "5", "\b", "0|", 0, 0},
        {"decimals up to precision", betNumeric, 2, true, "0", ".125", "0.12|", 1, 0},
        {"second dot refused", betNumeric, 2, true, "1.5", ".", "1.5|", 1, 0},
    };
    auto window = ActiveWindow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSmartButtonEdit_NRL edit(window.get());
        edit.SetEditType(row.type);
        edit.SetPrecision(row.precision);
        edit.SetShowButton(row.showButton);
        edit.setText(u(row.start));
        int picker = 0;
        edit.OnButtonClick = [&](QObject *sender) {
            EXPECT_EQ(sender, nullptr);
            ++picker;
        };
        // Made after the set-up calls and destroyed with each row, so the count is that of the
        // typed keys alone.
        BeepRecorder beeps;
        TypeKeys(&edit, u(row.keys));
        QString shown = edit.text();
        // Marks the caret in the text, so one comparison checks both: "12" with the caret at 2
        // becomes "12|".
        shown.insert(edit.cursorPosition(), QLatin1Char('|'));
        EXPECT_EQ(shown, u(row.expected));
        EXPECT_EQ(beeps.count, row.beeps);
        EXPECT_EQ(picker, row.pickerCalls);
        if (*row.searchKey) {
            EXPECT_EQ(edit.SearchKey(), u(row.searchKey));
        }
    }
}

TEST(ButtonEdit, PasteOnlyIntoText)
{
    auto window = ActiveWindow();
    // code keeps the type it was built with and refuses the paste; the single beep counted below
    // covers both edits.
    TSmartButtonEdit_NRL code(window.get()), text(window.get());
    text.SetEditType(betString);
    QGuiApplication::clipboard()->setText(u("42"));
    BeepRecorder beeps;
    QTest::keyClick(&code, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(code.text(), QString());
    QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text.text(), u("42"));
    EXPECT_EQ(beeps.count, 1);
}

TEST(ButtonEdit, TypeTransitionsAndValue)
{
    QWidget parent;
    TSmartButtonEdit_NRL edit(&parent);
    EXPECT_EQ(edit.MaxLength(), 0);
    edit.SetEditType(betString);
    edit.setText(u("abc"));
    edit.SetEditType(betEntity);
    // Text that is no code becomes 0, and the length limit goes from 0 to 6.
    EXPECT_EQ(edit.text(), u("0"));
    EXPECT_EQ(edit.MaxLength(), 6);
    edit.SetEditType(betCurrency);  // leaving codes empties the text
    EXPECT_EQ(edit.text(), u("0"));
    EXPECT_EQ(edit.MaxLength(), 6);  // only 0 and 15 become 19
    edit.SetMaxLength(0);
    // The type is currency already, yet setting it again is what turns the limit of 0 into 19.
    edit.SetEditType(betCurrency);
    EXPECT_EQ(edit.MaxLength(), 19);
    EXPECT_TRUE(edit.IsEmpty());
    // With no decimals the value is rounded as it is written, so Value() reads back 1234568 and
    // not 1234567.6.
    edit.SetValue(1234567.6L);
    EXPECT_EQ(edit.text(), u("1,234,568"));
    EXPECT_EQ(edit.Value(), 1234568.0L);
    EXPECT_FALSE(edit.Alphabetic().isEmpty());
    edit.SetEditType(betString);
    edit.setText(u("0"));
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_THROW(edit.SetCalculator(true), std::logic_error);
}

// A numeric button edit with its calculator button, shown.
void ShowNumericWithCalculator(TSmartButtonEdit_NRL &edit)
{
    edit.setGeometry(50, 50, 200, 28);
    // The type comes before the calculator, since SetCalculator throws std::logic_error on a text
    // edit.
    edit.SetEditType(betNumeric);
    edit.SetCalculator(true);
    edit.show();
}

TEST(ButtonEdit, CalculatorRefusesNegativeInNumericToo)
{
    auto window = ActiveWindow(500, 400);
    TSmartButtonEdit_NRL edit(window.get());
    ShowNumericWithCalculator(edit);
    BeepRecorder beeps;
    QTest::mouseClick(edit.CalcButton(), Qt::LeftButton);
    auto *calc = edit.CalculatorWindow();
    ASSERT_NE(calc, nullptr);
    // 5 - 8 would give -3: the result is refused, the edit shows 0 and a balloon says why. Digits
    // are their own tags, so they share one int list with the function keys.
    for (int tag : {5, int(ckSubtract), 8, int(ckEquals)})
        QTest::mouseClick(calc->Key(tag), Qt::LeftButton);
    EXPECT_EQ(edit.text(), u("0"));
    ASSERT_FALSE(OpenBalloons().isEmpty());
    EXPECT_EQ(OpenBalloons().last()->Title(), u("مبلغ نامعتبر"));
    EXPECT_TRUE(OpenBalloons().last()->Text().startsWith(u("مبلغ به صورت منفی مجاز نمی باشد.\n")));
    // "+/-" never adds a minus here; F4 closes the window.
    QTest::mouseClick(calc->Key(7), Qt::LeftButton);
    QTest::mouseClick(calc->Key(ckPlusMinus), Qt::LeftButton);
    EXPECT_EQ(edit.text(), u("7"));
    QTest::keyClick(calc, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(edit.CalculatorWindow(), nullptr);
    CloseBalloons();
}

TEST(ButtonEdit, TypingKeepsThePendingOperationUntilCleared)
{
    auto window = ActiveWindow(500, 400);
    TSmartButtonEdit_NRL edit(window.get());
    ShowNumericWithCalculator(edit);
    const auto press = [&](std::initializer_list<int> tags) {
        QTest::mouseClick(edit.CalcButton(), Qt::LeftButton);
        auto *calc = edit.CalculatorWindow();
        // ASSERT leaves only this lambda, so the calling test goes on after a failure here.
        ASSERT_NE(calc, nullptr);
        for (int tag : tags)
            QTest::mouseClick(calc->Key(tag), Qt::LeftButton);
        QTest::keyClick(calc, Qt::Key_Escape);
        QApplication::processEvents();
    };
    // Leaves 12 + pending. Typing 5 after the 12 makes 125, and the equals key in a new calculator
    // window gives 12 + 125 = 137.
    press({1, 2, int(ckAdd)});
    edit.setFocus();
    TypeKeys(&edit, u("5"));
    EXPECT_EQ(edit.text(), u("125"));
    press({int(ckEquals)});
    EXPECT_EQ(edit.text(), u("137"));
    // Delete on an empty text clears the edit and its pending operation.
    press({3, int(ckMultiply)});
    edit.setText(QString());
    TypeKeys(&edit, u("\x7f"));
    EXPECT_EQ(edit.text(), u("0"));
    TypeKeys(&edit, u("4"));
    // Had the pending 3 × survived the Delete, the equals key would turn the typed 4 into 12.
    press({int(ckEquals)});
    EXPECT_EQ(edit.text(), u("4"));
}

}  // namespace
