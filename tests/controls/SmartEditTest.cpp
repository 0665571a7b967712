/*
 * Checks how the number, currency and text edits accept input, hold values, work with the
 * drop-down calculator and draw themselves. Keys, paste, drop and input method text are sent as
 * real events, and the resulting text, caret and number of beeps are compared with tables. The
 * typing table also runs through the plain rule function, so the widget and the rules are held to
 * the same results. The calculator tests share a fixture whose edit, open calculator and beep
 * counter carry over from one helper call to the next within a test. The last tests grab pictures
 * of the controls and measure where the ink lies and in which colour.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include "ControlTestSupport.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"
#include "controls/StyledControl.h"

namespace {

struct KeyRow {
    const char *name;
    TEditType type;
    TValueType valueType;
    int precision;
    const char *start;  // "|" marks the caret; without it the caret is at the end
    // One character is one key; "\b" is Backspace, "\x7f" Delete and "\r" Enter.
    QString keys;
    const char *expected;  // "|" marks the caret
    int beeps;
    bool calculator = false;
    bool readOnly = false;
    bool spin = false;
    int maxLength = 0;  // 0: the edit's own
};

// The marker's index is also the caret position once the marker is gone, as nothing before it
// changes: "1,2|34" gives "1,234" with the caret at 3, separators counted.
void SetWithCaret(QLineEdit *edit, const QString &marked)
{
    const int caret = int(marked.indexOf(QLatin1Char('|')));
    QString text = marked;
    text.remove(QLatin1Char('|'));
    edit->setText(text);
    // setText puts the caret at the end, so the position has to be set after it.
    edit->setCursorPosition(caret < 0 ? int(text.size()) : caret);
}

QString WithCaret(const QLineEdit *edit)
{
    QString t = edit->text();
    t.insert(edit->cursorPosition(), QLatin1Char('|'));
    return t;
}

TEST(SmartEditKeys, TableThroughRealKeyEvents)
{
    // Regrouping must leave the caret beside the same digit: 5 typed at the front of "1,234" makes
    // "51,234" with the caret at 1, written "5|1,234". An operator key costs one beep and a
    // balloon one more, so the product that is too large counts three: "*", "=" and its balloon.
    const KeyRow rows[] = {
        {"persian digits", etNumeric, vtFloat, 0, "0", u("۱۲۳"), "123|", 0},
        {"arabic-indic digits", etNumeric, vtFloat, 0, "0", u("٤٥"), "45|", 0},
        {"other number characters refused", etNumeric, vtFloat, 0, "7", u("²५Ⅻ"), "7|", 3},
        {"letters refused", etNumeric, vtFloat, 0, "7", u("a "), "7|", 2},
        {"grouping while typing", etCurrency, vtFloat, 0, "0", u("1234567"), "1,234,567|", 0},
        {"grouping keeps caret in the middle", etCurrency, vtFloat, 0, "1,2|34", u("9"), "12,9|34", 0},
        {"digit before a group", etCurrency, vtFloat, 0, "|1,234", u("5"), "5|1,234", 0},
        {"15 digits at most", etCurrency, vtFloat, 0, "0", u("1234567890123456"), "123,456,789,012,345|", 1},
        {"dot types 00", etNumeric, vtFloat, 0, "25", u("."), "2500|", 0},
        {"dot types 00 grouped", etCurrency, vtFloat, 0, "25", u("."), "2,500|", 0},
        {"dot types 00 in whole-number edit", etNumeric, vtInt, 2, "25", u("."), "2500|", 0},
        {"dot on 0 beeps", etNumeric, vtFloat, 0, "0", u("."), "0|", 1},
        {"digit replaces 0", etNumeric, vtFloat, 0, "0", u("5"), "5|", 0},
        {"backspace on one digit", etNumeric, vtFloat, 0, "7", u("\b"), "0|", 0},
        {"backspace regroups", etCurrency, vtFloat, 0, "1,234", u("\b"), "123|", 0},
        {"delete regroups", etCurrency, vtFloat, 0, "|1,234,567", u("\x7f"), "|234,567", 0},
        {"delete on empty clears", etNumeric, vtFloat, 0, "", u("\x7f"), "0|", 0},
        {"decimals up to precision", etNumeric, vtFloat, 2, "0", u(".257"), "0.25|", 1},
        {"second separator", etNumeric, vtFloat, 2, "1.5", u("."), "1.5|", 1},
        {"decimals in currency", etCurrency, vtFloat, 2, "1,234", u(".5"), "1,234.5|", 0},
        {"comma is refused", etCurrency, vtFloat, 0, "12", u(","), "12|", 1},
        {"read-only", etNumeric, vtFloat, 0, "12", u("3"), "12|", 1, false, true},
        {"text edit takes any key, digits as ASCII", etString, vtFloat, 0, "", u("ab ۱۲"), "ab 12|", 0},
        {"text edit drops Enter silently", etString, vtFloat, 0, "ab", u("\r"), "ab|", 0},
        {"numeric edit beeps on Enter", etNumeric, vtFloat, 0, "12", u("\r"), "12|", 1},
        {"spin range refuses letters early", etNumeric, vtFloat, 0, "12", u("x+"), "12|", 2, false, false, true},
        // With the calculator on, operator keys act and are then refused with a beep.
        {"calculator keys on the edit", etNumeric, vtFloat, 0, "0", u("12+30="), "42|", 2, true},
        {"calculator C", etNumeric, vtFloat, 0, "55", u("C7"), "7|", 1, true},
        {"calculator product too large", etCurrency, vtFloat, 0, "0", u("999999999*9999999="), "0|", 3, true},  // the balloon beeps too
        // Nothing but a number within the precision and the length.
        {"percent keeps a whole-number edit whole", etNumeric, vtFloat, 0, "0", u("15*%"), "15|", 3, true},
        {"percent rounds to the precision", etNumeric, vtFloat, 2, "0", u("2*3.33%"), "0.07|", 2, true},
        {"dot after a lone dot", etNumeric, vtFloat, 2, ".", u("."), ".|", 1},
        {"dot past the length", etNumeric, vtFloat, 2, "0", u("."), "0|", 1, false, false, false, 1},
        {"digit before the minus", etNumeric, vtFloat, 0, "|-6", u("9"), "|-6", 1},
        {"dot before the minus", etNumeric, vtFloat, 2, "|-6", u("."), "|-6", 1},
        {"dot leaving too many decimals", etNumeric, vtFloat, 2, "1|2345", u("."), "1|2345", 1},
        {"grouping past the length", etCurrency, vtFloat, 0, "123", u("4"), "123|", 1, false, false, false, 4},
        {"grouping within the length", etCurrency, vtFloat, 0, "123", u("4"), "1,234|", 0, false, false, false, 5},
    };
    auto window = ActiveWindow();
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new edit for each row, so that no pending calculation or length limit reaches the next
        // one.
        TSmartEdit_NRL edit(window.get());
        edit.resize(200, 28);
        edit.SetEditType(row.type);
        edit.SetPrecision(row.precision);
        edit.SetValueType(row.valueType);
        // A text edit throws when the calculator is switched on, so the type has to be set first.
        if (row.calculator)
            edit.SetCalculator(true);
        if (row.spin)
            edit.SetSpinVisible(true);
        // Choosing a number type gives an edit without a limit its own, so the row's limit comes
        // after the type.
        if (row.maxLength)
            edit.SetMaxLength(row.maxLength);
        SetWithCaret(&edit, u(row.start));
        edit.setReadOnly(row.readOnly);
        // The same row through the rule function alone gives the same result.
        SmartEditConfig config;
        config.editType = row.type;
        config.valueType = row.valueType;
        config.precision = row.precision;
        // Read back from the edit, because 0 in the row means the limit that the type has set.
        config.maxLength = edit.MaxLength();
        config.readOnly = row.readOnly;
        config.rangeChecked = row.spin;
        config.calculator = row.calculator;
        // Taken before any key is sent, so both runs start from the same text and caret.
        EditState state{edit.text(), edit.cursorPosition(), 0};
        CalcState calc;
        int ruleBeeps = 0;
        // Text and calculator state are fed back after each key; "12+30=" gives 42 only if the
        // pending addition survives from key to key.
        for (QChar key : row.keys) {
            const KeyOutcome o = SmartEditKey(config, state, calc, key == QChar(0x7f) ? kDelete : key.unicode());
            state = o.state;
            calc = o.calc;
            // Showing a balloon beeps on the real edit, so here it counts as a beep beside that of
            // the refused key.
            ruleBeeps += int(o.beep) + int(o.balloon.has_value());
        }
        QString ruled = state.text;
        ruled.insert(state.selStart, QLatin1Char('|'));
        EXPECT_EQ(ruled, u(row.expected));
        EXPECT_EQ(ruleBeeps, row.beeps);

        // Created only now, so that beeps from setting up the edit are not counted.
        BeepRecorder beeps;
        TypeKeys(&edit, row.keys);
        EXPECT_EQ(WithCaret(&edit), u(row.expected));
        EXPECT_EQ(beeps.count, row.beeps);
        CloseBalloons();
    }
}

TEST(SmartEditKeys, FormatCharactersAndWideCharactersGoThroughTheRules)
{
    struct Row {
        TEditType type;
        const char *start;
        const char *typed;  // one key event
        const char *expected;
        int beeps;
    };
    // The whole text arrives in one event and is judged once: the four-byte character takes two
    // QChars, yet the numeric edit beeps once for it.
    const Row rows[] = {
        {etNumeric, "12", "\u200c", "12", 1},  // zero-width non-joiner
        {etNumeric, "12", "\u200f", "12", 1},  // right-to-left mark
        {etNumeric, "12", "\xf0\x9f\x98\x80", "12", 1},
        {etString, "\u0645\u06cc", "\u200c", "\u0645\u06cc\u200c", 0},
        {etString, "a", "\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80", 0},
    };
    auto window = ActiveWindow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        TSmartEdit_NRL edit(window.get());
        edit.SetEditType(row.type);
        edit.setText(u(row.start));
        BeepRecorder beeps;
        // The characters have no key code of their own, so the event carries them only as its
        // text.
        QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, u(row.typed), Qt::NoModifier);
        EXPECT_EQ(edit.text(), u(row.expected));
        EXPECT_EQ(beeps.count, row.beeps);
    }
}

TEST(SmartEditKeys, PasteGoesThroughTheRules)
{
    struct Row {
        TEditType type;
        const char *start;
        const char *clipboard;
        const char *expected;
        int beeps;
    };
    // A paste is taken or refused as a whole with a single beep. Separators and a closing line
    // break are accepted by the number types, and the 0 in the edit gives way to the pasted number
    // instead of staying in front of it.
    const Row rows[] = {
        {etCurrency, "0", "1,234,567", "1,234,567|", 0},
        {etNumeric, "0", "۱۲۳\n", "123|", 0},
        {etNumeric, "5", "12a", "5|", 1},           // refused whole, not "512"
        {etNumeric, "0", "1e5", "0|", 1},           // no exponents
        {etCurrency, "0", "12+3", "0|", 1},         // "+" is not a calculator key here
        {etString, "ab", "c\nd", "abc d|", 0},
    };
    auto window = ActiveWindow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.clipboard);
        TSmartEdit_NRL edit(window.get());
        edit.SetEditType(row.type);
        // With the calculator on, "12+3" shows that a pasted "+" is refused and does not start an
        // addition. The text edit is left out because it would throw.
        if (row.type != etString)
            edit.SetCalculator(true);
        SetWithCaret(&edit, u(row.start));
        QGuiApplication::clipboard()->setText(u(row.clipboard));
        BeepRecorder beeps;
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(WithCaret(&edit), u(row.expected));
        EXPECT_EQ(beeps.count, row.beeps);
    }
}

TEST(SmartEditKeys, DropGoesThroughTheRules)
{
    auto window = ActiveWindow();
    TSmartEdit_NRL edit(window.get());
    edit.SetEditType(etNumeric);
    edit.resize(200, 28);
    BeepRecorder beeps;
    // Both drops go to one edit: the first is refused with the only beep and leaves the 0, which
    // the second then replaces with 42.
    for (const char *dropped : {"12a", "۴۲"}) {
        QMimeData mime;
        mime.setText(u(dropped));
        QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(QPointF(100, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
    }
    EXPECT_EQ(edit.text(), u("42"));
    EXPECT_EQ(beeps.count, 1);
}

TEST(SmartEditKeys, InputMethodCommitGoesThroughTheRules)
{
    auto window = ActiveWindow();
    TSmartEdit_NRL edit(window.get());
    edit.SetEditType(etCurrency);
    BeepRecorder beeps;
    QInputMethodEvent commit;
    // The four digits arrive as one commit and are grouped together; "ab" further down is likewise
    // refused with one beep, not two.
    commit.setCommitString(u("۱۲۳۴"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), u("1,234"));
    QInputMethodEvent letters;
    letters.setCommitString(u("ab"));
    QApplication::sendEvent(&edit, &letters);
    EXPECT_EQ(edit.text(), u("1,234"));
    EXPECT_EQ(beeps.count, 1);
}

TEST(SmartEditValue, ReadAndWrite)
{
    QWidget parent;
    TSmartEdit_NRL edit(&parent);
    edit.SetEditType(etNumeric);
    struct Row {
        int precision;
        long double value;
        const char *text;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 1.125 at two decimals gives
    // 1.12. Missing decimals are not filled with zeros, so 1234.5 stays as it is at precision 2,
    // and values too large stop at fifteen nines.
    const Row rows[] = {
        {0, 2.5L, "2"}, {0, 3.5L, "4"}, {0, -2.5L, "-2"}, {2, 1.125L, "1.12"}, {2, 1234.5L, "1234.5"},
        {0, 1000, "1000"}, {6, 0.0000001L, "0"}, {8, 0.0000001L, "0.0000001"},
        {0, 1e20L, "999999999999999"},  // never exponent form
        {0, -1e20L, "-999999999999999"},
    };
    for (const Row &row : rows) {
        // The precision comes before the value, since SetValue rounds to the precision in force.
        edit.SetPrecision(row.precision);
        edit.SetValue(row.value);
        EXPECT_EQ(edit.text(), u(row.text)) << double(row.value);
    }
    // Digits of other scripts set by code read as their number, not as 0.
    edit.setText(u("۱۲۳.۵"));
    // The last row left the precision at 0, so this also shows that text set by code keeps its
    // decimals when it is read.
    EXPECT_EQ(edit.Value(), 123.5L);
    edit.setText(u("garbage"));
    // Text that is no number reads as 0 and does not throw.
    EXPECT_EQ(edit.Value(), 0);

    TSmartEdit_NRL currency(&parent);
    currency.SetEditType(etCurrency);
    currency.SetPrecision(2);
    currency.SetValue(1234567.5L);
    EXPECT_EQ(currency.text(), u("1,234,567.5"));
    EXPECT_EQ(currency.Value(), 1234567.5L);
}

TEST(SmartEditValue, SpinRangeClampsOnWriteAndOnLeaving)
{
    auto window = ActiveWindow();
    // The second edit only serves to take the focus away, since leaving the first one is what
    // applies the range to typed text.
    TSmartEdit_NRL edit(window.get()), other(window.get());
    other.move(0, 40);
    edit.show();
    other.show();
    edit.SetEditType(etNumeric);
    TSpinButtons spin;
    spin.MinValue = 1;
    spin.MaxValue = 10;
    spin.ValidateRange = true;
    edit.SetSpinButtons(spin);
    edit.SetValue(25);
    EXPECT_EQ(edit.text(), u("10"));
    int changes = 0;
    // Set after the first SetValue, so only what typing and leaving cause is counted.
    edit.OnEditValueChange = [&](QObject *) { ++changes; };
    edit.setFocus();
    QApplication::processEvents();
    // Selected so that 25 replaces the 10; typed at the end it would make 1025.
    edit.selectAll();
    TypeKeys(&edit, u("25"));
    // Typing may pass the maximum; the text is pulled back to 10 only when the focus leaves.
    EXPECT_EQ(edit.text(), u("25"));
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit.text(), u("10"));
    EXPECT_EQ(changes, 0);  // back to the value it was entered with
    // Spin clicks step by Increment and clamp too.
    edit.SetSpinVisible(true);
    auto *up = edit.SpinButton()->findChild<QToolButton *>(QStringLiteral("up"));
    auto *down = edit.SpinButton()->findChild<QToolButton *>(QStringLiteral("down"));
    // Already at the maximum, so the step up changes nothing, and the step down then gives 9.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(edit.text(), u("10"));
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(edit.text(), u("9"));
}

TEST(SmartEditValue, TypeTransitions)
{
    QWidget parent;
    TSmartEdit_NRL edit(&parent);
    edit.setText(u("abc"));
    edit.SetEditType(etNumeric);  // a form sets the text before the type
    // Text that is no number becomes 0 when the edit turns into a number edit.
    EXPECT_EQ(edit.text(), u("0"));
    EXPECT_EQ(edit.MaxLength(), 15);
    edit.setText(u("1234567"));
    edit.SetEditType(etCurrency);
    EXPECT_EQ(edit.text(), u("1,234,567"));
    EXPECT_EQ(edit.MaxLength(), 15);  // kept: only 0 becomes 19
    edit.SetEditType(etNumeric);
    EXPECT_EQ(edit.text(), u("1234567"));
    edit.SetEditType(etString);
    // Going back to text lifts the limit altogether, and the calculator is no longer allowed.
    EXPECT_EQ(edit.MaxLength(), 0);
    EXPECT_THROW(edit.SetCalculator(true), std::logic_error);

    TSmartEdit_NRL money(&parent);
    money.SetEditType(etCurrency);
    // Fifteen digits in groups of three need four separators: 15 + 4 = 19.
    EXPECT_EQ(money.MaxLength(), 19);
    money.SetPrecision(2);
    money.setText(u("1234.50"));
    EXPECT_EQ(money.text(), u("1,234.50"));
    money.SetPrecision(0);
    // Lowering the precision rewrites the text at once, while the trailing zero above was kept as
    // set.
    EXPECT_EQ(money.text(), u("1,234"));
    money.SetPrecision(2);
    money.setText(u("12.75"));
    money.SetValueType(vtInt);
    // Decimals are cut here, not rounded: 12.75 becomes 12, not 13.
    EXPECT_EQ(money.text(), u("12"));
}

TEST(SmartEditValue, EmptinessWordsAndPosting)
{
    QWidget parent;
    TSmartEdit_NRL text(&parent), number(&parent), money(&parent);
    number.SetEditType(etNumeric);
    money.SetEditType(etCurrency);
    text.setText(u("0"));
    // In a text edit a 0 is content; in a number edit it is the empty state, which Clear also
    // returns to.
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_TRUE(number.IsEmpty());
    EXPECT_EQ(text.Alphabetic(), QString());
    money.setText(u("1234567"));
    // The words are spelled from the number without separators, though the edit shows 1,234,567.
    EXPECT_EQ(money.Alphabetic(), SpellAmount(u("1234567")));
    EXPECT_FALSE(money.Alphabetic().isEmpty());
    number.Clear();
    EXPECT_EQ(number.text(), u("0"));
    int posted = 0;
    number.OnEditValueChange = [&](QObject *) { ++posted; };
    number.PostEditValue();
    number.SetValue(0);  // same text as posted: no event
    number.SetValue(5);
    // One event from PostEditValue, which fires though the value did not change, and one from the
    // step to 5.
    EXPECT_EQ(posted, 2);
}

// Drives the drop-down calculator by clicking its keys.
class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = ActiveWindow(500, 400);
        // The window owns the edit as its parent, so the fixture never deletes it at the end of a
        // test.
        edit = new TSmartEdit_NRL(window.get());
        edit->setGeometry(100, 20, 200, 28);
        edit->SetEditType(etCurrency);
        edit->SetCalculator(true);
        edit->show();
        edit->setFocus();
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so the balloons go while their edit still exists.
    void TearDown() override { CloseBalloons(); }

    // Opens the calculator only if it is closed, so several press calls in a row work on one
    // running calculation. It returns void because the ASSERT macros need that.
    void open()
    {
        if (!edit->CalculatorWindow())
            QTest::keyClick(edit, Qt::Key_Insert);
        ASSERT_NE(edit->CalculatorWindow(), nullptr);
    }
    // Tags 0 to 9 are the digit keys, and the other keys go by their ck constants. The key is
    // looked up in the current window for each click.
    void press(const std::vector<int> &tags)
    {
        open();
        for (int tag : tags) {
            auto *key = edit->CalculatorWindow()->Key(tag);
            ASSERT_NE(key, nullptr) << tag;
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
    void digits(const char *number)
    {
        std::vector<int> tags;
        for (const char *p = number; *p; ++p)
            tags.push_back(*p - '0');
        press(tags);
    }
    QString balloonTitle()
    {
        auto balloons = OpenBalloons();
        // Without a balloon the title is empty, so a comparison fails instead of reading from an
        // empty list.
        return balloons.isEmpty() ? QString() : balloons.last()->Title();
    }

    std::unique_ptr<QWidget> window;
    TSmartEdit_NRL *edit = nullptr;
    BeepRecorder beeps;
};

TEST_F(CalculatorTest, AddsAndDividesByZeroToZero)
{
    digits("12");
    press({ckAdd});
    digits("30");
    press({ckEquals});
    EXPECT_EQ(edit->text(), u("42"));
    // The 42 on display becomes the left operand, and 42 / 0 gives 0 instead of an error.
    press({ckDivide, 0, ckEquals});
    EXPECT_EQ(edit->text(), u("0"));
}

TEST_F(CalculatorTest, HugeProductIsRefusedNotShownWrong)
{
    digits("999999999");
    EXPECT_EQ(edit->text(), u("999,999,999"));
    press({ckMultiply});
    digits("9999999");
    // The product is 9,999,998,990,000,001, sixteen digits, so the amount is refused and the edit
    // goes back to 0.
    press({ckEquals});
    EXPECT_EQ(edit->text(), u("0"));
    EXPECT_EQ(balloonTitle(), u("مبلغ نامعتبر"));
    // The largest amount an amount field holds still passes exactly.
    press({ckClear});
    // 22,337,203,685,477 + 900,000,000,000,000 = 922,337,203,685,477.
    digits("22337203685477");
    press({ckAdd});
    digits("900000000000000");
    press({ckEquals});
    EXPECT_EQ(edit->text(), u("922,337,203,685,477"));
    // Closed so that the title checked below can only come from the next refusal.
    CloseBalloons();
    // One more still has fifteen digits, so it is the size of the amount that is refused here, not
    // its length.
    press({ckAdd, 1, ckEquals});
    EXPECT_EQ(edit->text(), u("0"));
    EXPECT_EQ(balloonTitle(), u("مبلغ نامعتبر"));
}

TEST_F(CalculatorTest, NegativeAmountIsRefused)
{
    press({5, ckSubtract, 8, ckEquals});
    EXPECT_EQ(edit->text(), u("0"));
    EXPECT_EQ(balloonTitle(), u("مبلغ نامعتبر"));
    // The balloon names the refused result, 5 - 8 = -3, while the edit shows 0.
    EXPECT_TRUE(OpenBalloons().last()->Text().contains(u("نتیجه عملیات  : -3")));
}

TEST_F(CalculatorTest, FractionRefusedWithoutPrecision)
{
    edit->SetEditType(etNumeric);
    press({7, ckDivide, 2, ckEquals});
    // 3.5 is refused, not rounded, at precision 0. The refusal also drops the pending operation,
    // so the next key starts afresh.
    EXPECT_EQ(edit->text(), u("0"));
    EXPECT_EQ(balloonTitle(), u("مقدار نامعتبر"));
    EXPECT_EQ(edit->CalculatorState().pending, opNone);
}

TEST_F(CalculatorTest, DecimalsWithPrecision)
{
    // Set before the calculator opens: at precision 0 its dot key is disabled.
    edit->SetPrecision(2);
    press({ckDot, 1, ckAdd, ckDot, 2, ckEquals});
    // The sum has to show as 0.3, without the stray digits that binary fractions can bring.
    EXPECT_EQ(edit->text(), u("0.3"));
    press({ckMultiply});
    digits("200");
    // Percent takes the second number as hundredths: 0.3 * 200 / 100 = 0.6.
    press({ckPercent});
    EXPECT_EQ(edit->text(), u("0.6"));
}

TEST_F(CalculatorTest, KeysKeepThePrecision)
{
    edit->SetPrecision(2);
    // The dot and two zeros give "0.00"; the 1 would be a third decimal and is refused with the
    // single beep.
    press({ckDot, 0, 0, 1});
    EXPECT_EQ(edit->text(), u("0.00"));
    EXPECT_EQ(beeps.count, 1);
    press({ckZeroZero});
    EXPECT_EQ(edit->text(), u("0.00"));
    EXPECT_EQ(beeps.count, 2);
    // A quotient is kept to two decimals.
    press({ckClear, 2, ckDivide, 3, ckEquals});
    EXPECT_EQ(edit->text(), u("0.67"));

    edit->SetPrecision(0);
    // With no second number typed the displayed 15 serves as one: 15 * 15 / 100 = 2.25 is not
    // whole, so it is refused and 15 stays.
    press({ckClear, 1, 5, ckMultiply, ckPercent});
    EXPECT_EQ(edit->text(), u("15"));
    EXPECT_EQ(balloonTitle(), u("مقدار نامعتبر"));
}

// How a step reaches the edit: a calculator button, a key typed into the open
// calculator, a key typed into the edit, a spin click or an extra calculator key.
enum class Via { Button, WindowKey, EditKey, SpinUp, Extra };

// Turns a character of the tables below into a key tag, as each key there is one character while
// some captions are longer. Digits fall through to the default, where '7' gives 7; a character
// that is neither listed nor a digit has no meaning here.
int CalculatorTag(QChar key)
{
    switch (key.unicode()) {
    case '.': return ckDot;
    case 's': return ckPlusMinus;
    case 'z': return ckZeroZero;
    case '+': return ckAdd;
    case '-': return ckSubtract;
    case '*': return ckMultiply;
    case '/': return ckDivide;
    case '=': return ckEquals;
    case '%': return ckPercent;
    case 'C': return ckClear;
    default: return key.unicode() - '0';
    }
}

TEST_F(CalculatorTest, NoKeyOrButtonMakesTheTextLongerThanMaxLength)
{
    struct Step {
        int maxLength;
        TEditType type;
        int precision;
        const char *start;
        Via via;
        const char *keys;  // buttons by their captions, "s" the sign key, "z" the "00" key
        const char *expected;
        int beeps;
    };
    // Pairs of rows sit on both sides of the limit: the sign on "6666" would need five characters
    // and is refused at 4, while "666" becomes "-666". The spin goes from 98 to 99 but not on to
    // 100 at length 2, and doubling 500 needs a limit of 4. Keys that do not fit leave the text
    // alone, but a calculated result that does not fit, 9999 + 1, resets it to 0.
    const Step table[] = {
        {1, etNumeric, 2, "0", Via::Button, ".", "0", 1},
        {2, etNumeric, 2, "0", Via::Button, ".", "0.", 0},
        {1, etNumeric, 2, "0", Via::WindowKey, ".", "0", 1},
        {2, etNumeric, 2, "0", Via::WindowKey, ".", "0.", 0},
        {1, etNumeric, 2, "0", Via::EditKey, ".", "0", 1},
        {3, etNumeric, 2, "666", Via::Button, ".", "666", 1},
        {4, etNumeric, 2, "666", Via::Button, ".", "666.", 0},
        {4, etNumeric, 0, "6666", Via::Button, "s", "6666", 1},
        {4, etNumeric, 0, "666", Via::Button, "s", "-666", 0},
        {4, etNumeric, 0, "-666", Via::Button, "s", "666", 0},
        {1, etNumeric, 0, "6", Via::Button, "s", "6", 1},
        {2, etNumeric, 0, "6", Via::Button, "z", "6", 1},
        {4, etNumeric, 0, "6", Via::Button, "z", "600", 0},
        {3, etNumeric, 0, "0", Via::Button, "1234", "123", 1},
        {3, etNumeric, 0, "0", Via::WindowKey, "1234", "123", 1},
        {4, etNumeric, 0, "9999", Via::Button, "+1=", "0", 1},  // refused with its balloon
        {4, etCurrency, 0, "0", Via::Button, "1234", "123", 1},  // "1,234" is five characters
        {2, etNumeric, 0, "98", Via::SpinUp, "", "99", 0},
        {2, etNumeric, 0, "99", Via::SpinUp, "", "99", 1},
        {3, etNumeric, 0, "500", Via::Extra, "", "500", 1},
        {4, etNumeric, 0, "500", Via::Extra, "", "1000", 0},
    };
    for (const Step &step : table) {
        SCOPED_TRACE(testing::Message() << "MaxLength " << step.maxLength << " '" << step.start << "' " << step.keys);
        // Replaced for every step, so that no type, limit or pending operation carries over. The
        // fixture's pointer has to follow, as the helpers use it.
        delete edit;
        edit = new TSmartEdit_NRL(window.get());
        edit->setGeometry(100, 20, 200, 28);
        edit->SetEditType(step.type);
        edit->SetPrecision(step.precision);
        edit->SetMaxLength(step.maxLength);
        // A step has either the calculator or the spin button, never both.
        edit->SetCalculator(step.via != Via::SpinUp);
        edit->SetSpinVisible(step.via == Via::SpinUp);
        if (step.via == Via::Extra) {
            TExtraButtons extra;
            extra.Extra1 = u("×2");
            edit->SetExtraButtons(extra);
            // The value is passed by reference, and what the handler leaves in it becomes the new
            // text if it fits.
            edit->OnExtraButtonClick = [](QObject *, int, long double &value) { value *= 2; };
        }
        edit->show();
        edit->setFocus();
        edit->setText(u(step.start));
        QApplication::processEvents();
        // Anything heard while setting up is dropped, so the row counts only its own beeps.
        beeps.count = 0;
        switch (step.via) {
        case Via::Button:
            for (const char *k = step.keys; *k; ++k)
                press({CalculatorTag(QLatin1Char(*k))});
            break;
        case Via::WindowKey:
            open();
            TypeKeys(edit->CalculatorWindow(), u(step.keys));
            break;
        case Via::EditKey:
            TypeKeys(edit, u(step.keys));
            break;
        case Via::SpinUp:
            QTest::mouseClick(edit->SpinButton()->findChild<QToolButton *>(QStringLiteral("up")), Qt::LeftButton);
            break;
        case Via::Extra:
            // 20 is the tag of the key made for Extra1.
            press({20});
            break;
        }
        EXPECT_EQ(edit->text(), u(step.expected));
        EXPECT_EQ(beeps.count, step.beeps);
        if (edit->CalculatorWindow())
            edit->CalculatorWindow()->close();
        CloseBalloons();
    }

    // Every button and key from every text that fits: never longer than MaxLength.
    const QString buttons = u("0123456789.sz+-*/=%C");
    const QString keys = u("0123456789.+-*/=%Cc\b");
    // This part works on the edit left by the last table row. That row has the calculator on,
    // which press and open need, so a spin row must not come last.
    for (int maxLength = 1; maxLength <= 4; ++maxLength) {
        for (const auto &[type, precision] : {std::pair{etNumeric, 2}, std::pair{etNumeric, 0}, std::pair{etCurrency, 0}}) {
            edit->SetEditType(type);
            edit->SetPrecision(precision);
            edit->SetMaxLength(maxLength);
            for (const char *start : {"0", "6", "-6", "66", "6.5", "666", "-666", "6666", "0.25", "9.99"}) {
                // Skips starts that the edit could not hold: too long, decimals at precision 0, or
                // a negative amount. The length is taken after grouping, so "6666" is left out for
                // currency even at 4, because "6,666" has five characters.
                if ((type == etCurrency ? RegroupAmount(u(start)) : u(start)).size() > maxLength ||
                    (precision == 0 && u(start).contains(QLatin1Char('.'))) ||
                    (type == etCurrency && u(start).contains(QLatin1Char('-'))))
                    continue;
                // First as buttons, then typed into the open calculator, then typed into the edit.
                int i = 0;
                // Both strings have 20 characters, so passes 0 to 19 click buttons, 20 to 39 type
                // into the calculator and 40 to 59 type into the edit.
                for (QChar key : buttons + keys + keys) {
                    SCOPED_TRACE(testing::Message() << "MaxLength " << maxLength << " type " << type << " '" << start
                                                    << "' key " << key.toLatin1() << " #" << i);
                    edit->setText(u(start));
                    if (i < buttons.size()) {
                        press({CalculatorTag(key)});
                    } else if (i < buttons.size() + keys.size()) {
                        open();
                        TypeKeys(edit->CalculatorWindow(), QString(key));
                    } else {
                        if (edit->CalculatorWindow())
                            edit->CalculatorWindow()->close();
                        QApplication::processEvents();
                        TypeKeys(edit, QString(key));
                    }
                    ++i;
                    // Only the length is checked here, as exact texts are the table's part. ASSERT
                    // stops the sweep at the first text that is too long.
                    ASSERT_LE(edit->text().size(), maxLength) << edit->text().toStdString();
                }
                CloseBalloons();
            }
        }
    }
}

TEST_F(CalculatorTest, ClearingTheEditDropsThePendingOperation)
{
    press({5, ckAdd});
    edit->Clear();
    // If the addition were still pending, the result would be 8.
    press({3, ckEquals});
    EXPECT_EQ(edit->text(), u("3"));
}

TEST_F(CalculatorTest, WindowLayoutAndExtraKeys)
{
    open();
    auto *calc = edit->CalculatorWindow();
    // Five columns and four rows of 26 pixels, plus 4 in each direction: 134 by 108.
    EXPECT_EQ(calc->size(), QSize(26 * 5 + 4, 26 * 4 + 4));
    EXPECT_FALSE(calc->Key(ckPlusMinus)->isEnabled());  // no negative amounts
    EXPECT_FALSE(calc->Key(ckDot)->isEnabled());        // no decimals at precision 0
    EXPECT_EQ(calc->Key(20), nullptr);
    EXPECT_EQ(calc->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
    // Closed so that the next open builds a window that has the extra key.
    calc->close();
    QApplication::processEvents();

    TExtraButtons extra;
    extra.Extra2 = u("×2");
    edit->SetExtraButtons(extra);
    int index = 0;
    edit->OnExtraButtonClick = [&](QObject *, int idx, long double &value) {
        index = idx;
        value *= 2;
    };
    edit->setText(u("1,250"));
    open();
    calc = edit->CalculatorWindow();
    // The extra key adds a sixth column, 26 * 6 + 4 = 160. Only Extra2 is set, so tag 21 exists
    // and tag 20 does not.
    EXPECT_EQ(calc->width(), 26 * 6 + 4);
    ASSERT_NE(calc->Key(21), nullptr);
    EXPECT_EQ(calc->Key(20), nullptr);
    QTest::mouseClick(calc->Key(21), Qt::LeftButton);
    EXPECT_EQ(index, 3);
    // The handler got 1250 as a number, and its doubled value is grouped again on the way back.
    EXPECT_EQ(edit->text(), u("2,500"));
}

TEST_F(CalculatorTest, OpensAboveWhenNoRoomBelow)
{
    const int screenHeight = edit->screen()->geometry().height();
    window->setGeometry(0, 0, 500, screenHeight);
    // The edit is 28 high and starts 40 above the bottom of the screen, so 12 pixels remain below
    // it for a window of 108.
    edit->move(100, screenHeight - 40);
    open();
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(edit->CalculatorWindow()->pos(), QPoint(origin.x(), origin.y() - edit->CalculatorWindow()->height()));
}

TEST_F(CalculatorTest, TypedKeysAndClosing)
{
    open();
    auto *calc = edit->CalculatorWindow();
    // Operators typed into the open calculator do not beep, unlike those typed into the edit
    // itself. Return then works out 12 * 3 and closes the window.
    TypeKeys(calc, u("۱۲*3"));
    QTest::keyClick(calc, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), u("36"));
    EXPECT_EQ(edit->CalculatorWindow(), nullptr);
    EXPECT_EQ(beeps.count, 0);
    // Backspace takes the last character; "c" clears the running result too.
    open();
    calc = edit->CalculatorWindow();
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), u("3"));
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), u("0"));
    // Had "c" cleared only the text, the 5 would still be waiting and the result would be 7.
    TypeKeys(calc, u("5+c2="));
    EXPECT_EQ(edit->text(), u("2"));
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Insert, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        open();
        // These three keys close the window and leave the text alone, Insert among them although
        // it also opens the calculator from the edit.
        QTest::keyClick(edit->CalculatorWindow(), key);
        QApplication::processEvents();
        EXPECT_EQ(edit->CalculatorWindow(), nullptr);
        EXPECT_EQ(edit->text(), u("2"));
    }
}

TEST_F(CalculatorTest, ButtonClickThatClosesDoesNotReopen)
{
    int clicks = 0;
    edit->OnClickBtn = [&](QObject *) { ++clicks; };
    // Clicks go through the window, as the platform delivers them, so the open
    // drop-down sees the press that closes it.
    QWindow *handle = window->windowHandle();
    // The click is sent to the window, so the button's centre is given in the window's
    // coordinates.
    const QPoint onButton = edit->CalcButton()->mapTo(window.get(), edit->CalcButton()->rect().center());
    QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
    ASSERT_NE(edit->CalculatorWindow(), nullptr);
    // The press that closes the drop-down also lies on the button that opens it, and must not open
    // it again. Only the third click does.
    QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
    QApplication::processEvents();
    EXPECT_EQ(edit->CalculatorWindow(), nullptr);
    QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
    EXPECT_NE(edit->CalculatorWindow(), nullptr);
    // The first and third clicks have to be counted; whether the closing one is counted too is
    // left open.
    EXPECT_GE(clicks, 2);
}

TEST(Balloon, ShowsWithoutTakingFocusAndCloses)
{
    auto window = ActiveWindow();
    TSmartEdit_NRL edit(window.get());
    edit.show();
    edit.setFocus();
    QApplication::processEvents();
    BeepRecorder beeps;
    QWidget *balloon = ShowBalloonToolTip(&edit, nullptr, 50, 0, u("عنوان"), u("متن"), RGBColor(192, 192, 192),
                                          clBlack, 10, 20, 28);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->pos(), QPoint(30, 48));
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(beeps.count, 1);
    // The guard turns null only when the balloon is destroyed, so the wait below checks that it is
    // deleted and not merely hidden.
    QPointer<QWidget> guard(balloon);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    ShowBalloonToolTip(&edit, nullptr, 50, 4, u("t"), u("x"), clWhite, clBlack, 0, 0, 0);
    EXPECT_EQ(beeps.count, 1);  // icon code 4 is silent
}

}  // namespace

TEST_F(CalculatorTest, EveryKeyShowsItsWholeCaptionCentred)
{
    TExtraButtons extra;
    extra.Extra1 = u("×2");
    edit->SetExtraButtons(extra);
    open();
    auto *calc = edit->CalculatorWindow();
    // Captions carry trailing spaces, which have to be kept in Caption but left out when the
    // visible text is measured.
    const struct {
        int tag;
        const char *caption;
    } keys[] = {{7, "7  "}, {0, "0  "}, {ckZeroZero, "00  "}, {ckEquals, "=  "}, {ckPlusMinus, "+/-  "},
                {ckPercent, "%  "}, {ckDivide, "/  "}, {ckClear, "C  "}, {ckAdd, "+  "}, {20, "×2 "}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.caption);
        TCalculatorButton *key = calc->Key(k.tag);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Caption(), u(k.caption));
        EXPECT_EQ(key->font(), edit->CalculatorLook().Font.ToQFont());
        // The visible characters, measured in the key's font, inside the key and centred.
        const QFontMetrics metrics(key->font());
        const QRect text = key->CaptionRect();
        EXPECT_EQ(text.width(), metrics.horizontalAdvance(u(k.caption).trimmed()));
        EXPECT_TRUE(key->rect().contains(text)) << text.x() << "," << text.width() << " in " << key->width();
        // One pixel of play, since a text and a key of odd and even width cannot share an exact
        // centre.
        EXPECT_LE(std::abs(text.center().x() - key->rect().center().x()), 1);
        // And the ink of the picture lies inside the key's frame.
        const auto [first, last] = InkColumns(key);
        // The sign key is disabled for amounts, so its ink is not measured.
        if (key->isEnabled()) {
            EXPECT_GE(first, 2);
            EXPECT_LE(last, key->width() - 3);
        }
    }
}

namespace {

// The rightmost column holding text ink (darker than the background) of an edit's picture.
int TextRightEdge(QWidget *edit)
{
    const QImage image = edit->grab().toImage();
    // Sampled near the top edge, above the text, to get the plain background. The loops below
    // leave out a margin on every side so that the frame is not taken for text; the result stays
    // -1 if no pixel is dark enough.
    const QColor background = image.pixelColor(image.width() / 2, 3);
    int last = -1;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (background.lightness() - image.pixelColor(x, y).lightness() > 120)
                last = std::max(last, x);
    return last;
}

}  // namespace

TEST(EditAlignment, NumbersAndCodesSitAtTheRightOfARightToLeftEdit)
{
    auto window = ActiveWindow(500, 300);
    window->setLayoutDirection(Qt::RightToLeft);
    struct Kind {
        const char *name;
        QLineEdit *edit;
        QString text;
    };
    auto *currency = new TSmartEdit_NRL(window.get());
    currency->SetEditType(etCurrency);
    auto *number = new TSmartEdit_NRL(window.get());
    number->SetEditType(etNumeric);
    auto *code = new TSmartButtonEdit_NRL(window.get());
    auto *masked = new TSmartMaskEdit_NRL(window.get());
    auto *latin = new TSmartEdit_NRL(window.get());
    // The texts are numbers or Latin letters, which read left to right, so it takes the window's
    // direction to bring them to the right edge.
    const Kind kinds[] = {{"currency", currency, u("1,234,567,890")},
                          {"number", number, u("42")},
                          {"button edit", code, u("1024")},
                          {"masked edit", masked, u("IR12")},
                          {"text edit with Latin text", latin, u("ID 7")}};
    int y = 10;
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        k.edit->setGeometry(10, y, 260, 28);
        y += 40;
        k.edit->setText(k.text);
        k.edit->show();
        QApplication::processEvents();
        const int right = TextRightEdge(k.edit);
        ASSERT_GE(right, 0);
        // The ink has to reach within 14 pixels of the right edge.
        EXPECT_GE(right, k.edit->width() - 14);
    }
    // An alignment set on purpose stays.
    number->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // A change of direction makes the edits align themselves anew, so it is switched there and
    // back to see whether the centred one survives. Only the horizontal part is compared.
    window->setLayoutDirection(Qt::LeftToRight);
    window->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(number->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(EditDisabledColours, DisabledBeforeOrAfterLoadingShowsTheDisabledColours)
{
    // Declared outside the loop so that it outlives the edits that are given its address.
    TSmartSettingManager_NRL manager;
    TEditStyle style;
    style.Color = RGBColor(255, 255, 255);
    style.DisableColor = RGBColor(255, 230, 230);
    manager.SetEditStyle(style);
    // The style only supplies the disabled background; the text colour is expected from the
    // application's palette.
    const QColor disabledText = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (bool beforeLoading : {true, false}) {
        SCOPED_TRACE(beforeLoading ? "disabled before loading" : "disabled after loading");
        auto window = ActiveWindow(300, 100);
        auto *edit = new TSmartEdit_NRL(window.get());
        edit->SetEditType(etCurrency);
        edit->SetSettingManager(&manager);
        edit->setGeometry(10, 10, 200, 30);
        edit->setText(u("1,111"));
        edit->show();
        // Disabling falls on either side of LoadControls, so the colours must not depend on which
        // comes first.
        if (beforeLoading)
            edit->setEnabled(false);
        LoadControls(window.get());
        if (!beforeLoading)
            edit->setEnabled(false);
        QApplication::processEvents();
        ASSERT_TRUE(edit->CalcButton()->isVisible());
        // Background and text in the disabled colours. The calculator button at the left
        // shows its own greyed picture; the text lies right of it.
        const auto expectDisabledColours = [&] {
            // A new picture is taken on each call, so the same check can run again after the state
            // has changed.
            const QImage image = edit->grab().toImage();
            // Near the top edge at mid-width, clear of the text, so this is pure background.
            EXPECT_EQ(image.pixelColor(edit->width() / 2, 4), ToQColor(style.DisableColor));
            EXPECT_FALSE(edit->CalcButton()->isEnabled());
            const QColor background = ToQColor(style.DisableColor);
            QColor ink = background;  // the text pixel farthest from the background
            int distance = 0;
            for (int y = 4; y < image.height() - 4; ++y)
                for (int x = edit->CalcButton()->geometry().right() + 1; x < image.width() - 3; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The distance is the sum of the differences in red, green and blue. The
                    // farthest pixel is the one least blended with the background by smoothing,
                    // and so the closest to the real text colour.
                    const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                  std::abs(c.blue() - background.blue());
                    if (d > distance) {
                        distance = d;
                        ink = c;
                    }
                }
            // The tolerance of 12 allows for thin strokes whose darkest pixel is still slightly
            // blended.
            EXPECT_NEAR(ink.red(), disabledText.red(), 12);
            EXPECT_NEAR(ink.green(), disabledText.green(), 12);
            EXPECT_NEAR(ink.blue(), disabledText.blue(), 12);
        };
        expectDisabledColours();
        // Disabled with its window: the same colours.
        edit->setEnabled(true);
        // The edit itself is enabled again, but Qt treats a child of a disabled window as
        // disabled, so the colours must not hang on the edit's own setting.
        window->setEnabled(false);
        QApplication::processEvents();
        expectDisabledColours();
    }
}
