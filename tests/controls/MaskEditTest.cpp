/*
 * Drives TSmartMaskEdit_NRL with key, clipboard and input method events and compares the resulting
 * text, beeps and balloons. A test puts the edit in a window from ActiveWindow and hands it a
 * filled TRegExp through SetRegExp. That one settings object governs two stages: ValidKey,
 * ExclusiveChar and DisablePaste decide what gets into the edit, while RegExp, Options and
 * ValidateIfEmpty decide what IsValid accepts.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include "ControlTestSupport.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"

namespace {

TEST(MaskEditKeys, CharacterClassesThroughRealKeyEvents)
{
    struct Row {
        int validKey;
        const char *exclusive;
        const char *keys;
        const char *expected;
    };
    // Refused characters are dropped one by one while the rest of the typing goes on. Persian
    // digits are stored as ASCII ones, so "021-۵۵" becomes "021-55"; its hyphen passes only
    // because ExclusiveChar names it, as the first row shows by losing its own.
    const Row rows[] = {
        {vkNumber, "", "a b-1۱", "11"},
        {vkNumber, "-", "021-۵۵", "021-55"},
        {vkLetter, "", "aب1 .", "aب"},
        {vkLetter | vkSpace, "", "a b", "a b"},
        {vkPunctuation, "", "(.)x", "(.)"},
        {vkNumber, "", "²५", ""},  // number characters of other kinds are not digits here
    };
    auto window = ActiveWindow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keys);
        TSmartMaskEdit_NRL edit(window.get());
        TRegExp settings;
        settings.ValidKey = row.validKey;
        settings.ExclusiveChar = u(row.exclusive);
        edit.SetRegExp(settings);
        BeepRecorder beeps;
        TypeKeys(&edit, u(row.keys));
        EXPECT_EQ(edit.text(), u(row.expected));
        // Dropping a character has to be silent.
        EXPECT_EQ(beeps.count, 0);
    }
}

TEST(MaskEdit, RefusedPasteLeavesTheClipboard)
{
    auto window = ActiveWindow();
    TSmartMaskEdit_NRL edit(window.get());
    QGuiApplication::clipboard()->setText(u("0912"));
    BeepRecorder beeps;
    // No settings have been given yet, so this checks that paste is refused by default.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("0912"));
    EXPECT_EQ(beeps.count, 0);
    // Allowed paste goes through the character filter as a whole.
    TRegExp settings;
    settings.DisablePaste = false;
    settings.ValidKey = vkNumber;
    edit.SetRegExp(settings);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), u("0912"));
    QGuiApplication::clipboard()->setText(u("12ab"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // One unfit character refuses the whole paste: "12" is not salvaged from "12ab", which would
    // have made the text "091212".
    EXPECT_EQ(edit.text(), u("0912"));
}

TEST(MaskEdit, InputMethodCommitIsTypingNotPaste)
{
    auto window = ActiveWindow();
    TSmartMaskEdit_NRL edit(window.get());
    TRegExp settings;
    settings.ValidKey = vkNumber;  // paste stays disabled
    edit.SetRegExp(settings);
    QInputMethodEvent commit;
    commit.setCommitString(u("۰۹۱۲"));
    // The commit arrives as one string of four characters, yet it has to pass with paste disabled
    // and get the same digit conversion as typed keys.
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), u("0912"));
}

TEST(MaskEdit, ValidationTable)
{
    struct Row {
        const char *expression;
        int options;
        const char *text;
        bool validateIfEmpty;
        bool valid;
    };
    // Rows mostly come in pairs that change one option or one text, so a failure points at a
    // single rule. The second row shows that ValidateIfEmpty rejects empty text even without an
    // expression. preAnchored ties only the start of the match: "abcxx" passes and "xxabc" does
    // not. With preExtended the blanks and the comment drop out of the pattern, leaving "ab".
    const Row rows[] = {
        {"", 0, "anything", false, true},
        {"", 0, "", true, false},
        {"^\\d{11}$", 0, "09121234567", false, true},
        {"^\\d{11}$", 0, "0912123456", false, false},
        {"abc", 0, "xxABCxx", false, false},
        {"abc", preCaseLess, "xxABCxx", false, true},
        {"abc", preAnchored, "xxabc", false, false},
        {"abc", preAnchored, "abcxx", false, true},
        {"^b", 0, "a\nb", false, false},
        {"^b", preMultiLine, "a\nb", false, true},
        {"a.b", 0, "a\nb", false, false},
        {"a.b", preSingleLine, "a\nb", false, true},
        {"a b # comment", preExtended, "ab", false, true},
        {"a b # comment", preExtended | preAnchored, "abx", false, true},
        {"a b # comment", preExtended | preAnchored, "xab", false, false},
        {"(unclosed", 0, "x", false, false},  // does not compile: invalid, no error escapes
    };
    auto window = ActiveWindow();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression);
        TSmartMaskEdit_NRL edit(window.get());
        TRegExp settings;
        settings.RegExp = u(row.expression);
        settings.Options = row.options;
        settings.ValidateIfEmpty = row.validateIfEmpty;
        edit.SetRegExp(settings);
        edit.setText(u(row.text));
        int invalidCalls = 0;
        EXPECT_EQ(edit.IsValid(false, [&] { ++invalidCalls; }), row.valid);
        // The callback runs exactly once for a failure and not at all for a success.
        EXPECT_EQ(invalidCalls, row.valid ? 0 : 1);
    }
}

TEST(MaskEdit, LeavingShowsTheBalloonAndKeepsTheText)
{
    auto window = ActiveWindow();
    TSmartMaskEdit_NRL edit(window.get()), other(window.get());
    other.move(0, 40);
    edit.show();
    other.show();
    TRegExp settings;
    settings.RegExp = u("^\\d{4}$");
    settings.MsgSample = u("1234");
    edit.SetRegExp(settings);
    edit.setFocus();
    // Lets the focus change take effect before keys are typed; the same is needed below before
    // looking for the balloon.
    QApplication::processEvents();
    TypeKeys(&edit, u("12"));
    other.setFocus();
    QApplication::processEvents();
    // Fatal on purpose: last() on an empty list would be undefined.
    ASSERT_FALSE(OpenBalloons().isEmpty());
    EXPECT_EQ(OpenBalloons().last()->Title(), u("اعتبارسنجي"));
    EXPECT_EQ(OpenBalloons().last()->Text(), u("مقدار وارده معتبر نیست\rمثال : 1234"));
    EXPECT_EQ(edit.text(), u("12"));
    EXPECT_TRUE(other.hasFocus());
    CloseBalloons();
    // A custom check decides alone.
    edit.OnCustomValidate = [](QObject *, bool &valid, bool) { valid = false; };
    // This text satisfies the four-digit expression, so the false result can come only from
    // OnCustomValidate.
    edit.setText(u("1234"));
    EXPECT_FALSE(edit.IsValid(false));
}

}  // namespace
