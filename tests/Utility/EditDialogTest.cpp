/*
 * Drives two editing dialogs with simulated key presses and checks how they mark unsaved changes,
 * move between codes, save and close. The test forms fill in the hooks of the base dialogs over a
 * QMap that belongs to the test, so the map can be read after the dialog has saved or dropped a
 * change. Typing in an edit fires OnChange, which marks the form unsaved; F3, Escape or a new code
 * then leads the base class to the validate, save and load hooks. A form is set up with init and
 * Activate before keys are sent, and the presenter gets its answer before the key that raises the
 * question.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QTest>
#include <QVBoxLayout>

#include "FormTestSupport.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "Utility/BaseGetDetail_UNT.h"
#include "Utility/BaseGet_UNT.h"
#include "Utility/FormKit.h"
#include "support/ScriptedMessagePresenter.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

namespace {

// An account dialog over a table held in memory. A name "bad" fails validation.
class TTestGet : public TNoListSteps<TBaseGet_FRM>
{
public:
    explicit TTestGet(QMap<int, QString> &Table) : TNoListSteps(QStringLiteral("Test_Get_FRM")), Records(Table)
    {
        FTitle = QStringLiteral("حساب");
        auto *layout = new QVBoxLayout(Content_PNL);
        Code_EDT = new TSmartEdit_NRL(Content_PNL);
        Code_EDT->SetEditType(etNumeric);
        Name_EDT = new TSmartEdit_NRL(Content_PNL);
        layout->addWidget(Code_EDT);
        layout->addWidget(Name_EDT);
        Save_BTN = new TSmartButton_NRL(Footer_PNL);
        Save_BTN->SetButtonType(btSave);
        Footer_PNL->layout()->addWidget(Save_BTN);
        // Only typing by the user may mark the form unsaved. Loading is raised while ClearData and
        // LoadData put text in the same edit, so that filling a record does not count as a change.
        Name_EDT->OnChange = [this] {
            if (!Loading)
                SetIsSaved(false);
        };
    }

    // A reference, so a save shows up in the test's own map. The map has to outlive the form.
    QMap<int, QString> &Records;
    TSmartEdit_NRL *Code_EDT;
    TSmartEdit_NRL *Name_EDT;
    TSmartButton_NRL *Save_BTN;
    // Hook calls in the order they ran, which lets a test count saves and see which code was
    // opened last.
    QStringList Log;
    bool Loading = false;
    using TBaseGet_FRM::FormMode;

protected:
    void SetBaseControls() override
    {
        // The base class works on its own pointers to the code edit and the save button. Both
        // controls were made in the constructor, so they exist by now.
        BaseCode_EDT = Code_EDT;
        BaseSave_BTN = Save_BTN;
    }

    void DeleteTemporary(const QVariant &) override {}
    // QMap keeps its keys sorted, so lastKey is the highest code: with accounts 1 and 2 the new
    // code is 3, and an empty table starts at 1.
    void GetNewCode(QVariant &Code) override { Code = Records.isEmpty() ? 1 : Records.lastKey() + 1; }
    bool ValidateData() override
    {
        Log << QStringLiteral("validate");
        return Name_EDT->text() != QLatin1String("bad");
    }
    void OpenRecord(const QVariant &Code) override { Log << QStringLiteral("open ") + Code.toString(); }
    void ClearData() override
    {
        Loading = true;
        Name_EDT->clear();
        Loading = false;
    }
    void BeforeLoadData(const QVariant &) override {}
    void LoadData(const QVariant &Code) override
    {
        Loading = true;
        // A code that is not in the table gives an empty name, because QMap::value returns a
        // default string.
        Name_EDT->setText(Records.value(Code.toInt()));
        Loading = false;
    }
    void AfterLoadData(const QVariant &) override {}
    void BeforeSaveData() override {}
    void SaveData() override
    {
        Log << QStringLiteral("save ") + Code_EDT->text();
        // The index operator adds a missing code and overwrites an existing one, so new and edited
        // records share this path.
        Records[Code_EDT->text().toInt()] = Name_EDT->text();
    }
    void AfterSaveData() override {}
    // Decides between starting a new record and opening an existing one when the code changes.
    bool IsNewCode(const QVariant &Code) override { return !Records.contains(Code.toInt()); }
};

QMap<int, QString> TwoAccounts()
{
    return {{1, QStringLiteral("Ali")}, {2, QStringLiteral("Reza")}};
}

// Selects the old text first, so that the keys replace it instead of adding to it.
void TypeName(TTestGet &form, const QString &name)
{
    form.Name_EDT->setFocus();
    form.Name_EDT->selectAll();
    QTest::keyClicks(form.Name_EDT, name);
}

void TypeCode(TTestGet &form, const QString &code)
{
    form.Code_EDT->setFocus();
    form.Code_EDT->selectAll();
    QTest::keyClicks(form.Code_EDT, code);
    Key(Qt::Key_Return);  // leaving the code edit posts its value
}

}  // namespace

// The first flag puts a star on an empty caption. The second takes a star off the end but leaves a
// title without one whole, so no letter is lost. With both flags off even a lone star stays.
TEST(EditDialogMark, OnlyATrailingStarIsRemoved)
{
    EXPECT_EQ(CaptionWithSavedMark(QString(), true, false), QStringLiteral("*"));
    EXPECT_EQ(CaptionWithSavedMark(QStringLiteral("*"), false, true), QString());
    EXPECT_EQ(CaptionWithSavedMark(QStringLiteral("حساب"), false, true), QStringLiteral("حساب"));
    EXPECT_EQ(CaptionWithSavedMark(QStringLiteral("*"), false, false), QStringLiteral("*"));
}

TEST(EditDialogMark, TypingMarksTheCaptionAndSavingClearsIt)
{
    TScriptedMessagePresenter presenter;
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(QString());
    Activate(form);
    // One past the highest of the two accounts, from GetNewCode.
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("3"));
    // The title bar reads the form's title; the unsaved mark goes in its "[*]" place.
    EXPECT_EQ(form.windowTitle(), form.Title_LBL->text() + QStringLiteral("[*]"));
    EXPECT_FALSE(form.isWindowModified());
    TypeName(form, QStringLiteral("Sara"));
    EXPECT_TRUE(form.isWindowModified());
    // F3 saves through the save button, then closes the dialog as accepted.
    Key(Qt::Key_F3);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(records.value(3), QStringLiteral("Sara"));
    EXPECT_TRUE(form.IsChanged());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // Exactly one save: a key that reached both the form and the button would show up here as two.
    EXPECT_EQ(form.Log.count(QStringLiteral("save 3")), 1);
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

// F3 depends on the state of the save button: with the button off, code 3 does not reach the table
// and the dialog stays open.
TEST(EditDialogMark, DisabledSaveButtonSavesNothing)
{
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(QString());
    Activate(form);
    TypeName(form, QStringLiteral("Sara"));
    form.Save_BTN->setEnabled(false);
    Key(Qt::Key_F3);
    EXPECT_FALSE(records.contains(3));
    EXPECT_TRUE(form.isVisible());
}

// One answer to the question about unsaved changes, with the state expected after the code is
// changed to 2.
struct CodeChangeCase
{
    const char *Name;
    int Answer;
    QString TypedName;
    QString CodeAfter;
    QString NameAfter;
    // Whether the new record, code 3, was written to the table before the move.
    bool SavedThree;
    TFormMode ModeAfter;
};

class EditDialogCodeChange : public ::testing::TestWithParam<CodeChangeCase>
{
};

// The form starts on new code 3 with a typed name, and then the existing code 2 is entered. That
// would replace the typed name, so one question has to come first.
TEST_P(EditDialogCodeChange, ExistingCodeWithUnsavedChangesAsksFirst)
{
    const CodeChangeCase &c = GetParam();
    TScriptedMessagePresenter presenter;
    presenter.Answer(c.Answer);
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(QString());
    Activate(form);
    TypeName(form, c.TypedName);
    TypeCode(form, QStringLiteral("2"));
    // An assertion that stops the test, since the next line reads the first entry.
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(presenter.Shown[0].Request.Content.contains(QStringLiteral("حساب")));
    EXPECT_EQ(form.Code_EDT->text(), c.CodeAfter);
    EXPECT_EQ(form.Name_EDT->text(), c.NameAfter);
    EXPECT_EQ(records.contains(3), c.SavedThree);
    EXPECT_EQ(form.FormMode(), c.ModeAfter);
    // A form still on its new record keeps its unsaved mark, while one that moved to code 2 shows
    // a freshly loaded record without changes.
    EXPECT_EQ(form.isWindowModified(), c.ModeAfter == fmNew);
}

// Cancel goes back to code 3 with the name kept. Yes saves 3 and loads 2, but with the name "bad"
// validation fails, so it ends like Cancel. No drops the name and loads 2.
INSTANTIATE_TEST_SUITE_P(
    Answers, EditDialogCodeChange,
    ::testing::Values(CodeChangeCase{"Cancel", mrCancel, "Sara", "3", "Sara", false, fmNew},
                      CodeChangeCase{"YesValid", mrYes, "Sara", "2", "Reza", true, fmEdit},
                      CodeChangeCase{"YesInvalid", mrYes, "bad", "3", "bad", false, fmNew},
                      CodeChangeCase{"No", mrNo, "Sara", "2", "Reza", false, fmEdit}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(EditDialogCodeChange, SavedDialogMovesWithoutAsking)
{
    TScriptedMessagePresenter presenter;
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(fmEdit, 1, QString());
    Activate(form);
    EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Ali"));
    // Nothing was typed in the name, so there is no change to ask about and code 2 loads at once.
    TypeCode(form, QStringLiteral("2"));
    EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Reza"));
    TypeCode(form, QStringLiteral("9"));  // a free code in edit mode starts a new record
    EXPECT_EQ(form.FormMode(), fmNew);
    EXPECT_EQ(form.Name_EDT->text(), QString());
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

// Code 7 is free and the form is already on a new record, so only the code changes: there is no
// stored record to load over the typed name.
TEST(EditDialogCodeChange, FreeCodeInANewRecordKeepsWhatWasTyped)
{
    TScriptedMessagePresenter presenter;
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(QString());
    Activate(form);
    TypeName(form, QStringLiteral("Sara"));
    presenter.Answer(mrNo);
    TypeCode(form, QStringLiteral("7"));
    EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Sara"));
    EXPECT_EQ(form.Code().toString(), QStringLiteral("7"));
    EXPECT_EQ(form.Log.last(), QStringLiteral("open 7"));
}

TEST(EditDialogCodeChange, CtrlArrowsStepThroughCodes)
{
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(fmEdit, 1, QString());
    Activate(form);
    form.Name_EDT->setFocus();
    Key(Qt::Key_Down, Qt::ControlModifier);  // nothing below 1
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("1"));
    // Still the one opening from init: a step that finds no lower code must not open the record
    // again.
    EXPECT_EQ(form.Log.count(QStringLiteral("open 1")), 1);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Reza"));
    // 2 is the last account, so stepping up leaves the existing codes and starts an empty new
    // record. Stepping down from there returns to 2.
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(form.FormMode(), fmNew);
    EXPECT_EQ(form.Name_EDT->text(), QString());
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(form.FormMode(), fmEdit);
    EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Reza"));
}

// One way of leaving the dialog by Escape, with the expected question and outcome.
struct CloseCase
{
    const char *Name;
    bool Unsaved;
    int Answer;  // -1: no question expected
    QString TypedName;
    bool StaysOpen;
    bool Saved;
};

class EditDialogClose : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(EditDialogClose, EscapeAsksWhenUnsaved)
{
    const CloseCase &c = GetParam();
    TScriptedMessagePresenter presenter;
    // The case without a question scripts no answer.
    if (c.Answer >= 0)
        presenter.Answer(c.Answer);
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(fmEdit, 2, QString());
    Activate(form);
    if (c.Unsaved)
        TypeName(form, c.TypedName);
    form.Name_EDT->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(presenter.Shown.size(), c.Answer >= 0 ? 1 : 0);
    EXPECT_EQ(form.isVisible(), c.StaysOpen);
    // Compares two truths: whether record 2 now holds the typed name, and whether it should. In
    // the case "Saved" the typed name is empty and the record still holds "Reza", so both sides
    // are false.
    EXPECT_EQ(records.value(2) == c.TypedName, c.Saved);
    if (c.Saved) {
        EXPECT_EQ(form.result(), int(QDialog::Accepted));
        EXPECT_TRUE(form.IsChanged());
    }
}

// Only Cancel and a Yes that fails validation keep the dialog open. Yes with a valid name is the
// one case that writes to the table; No closes and leaves "Reza" in place.
INSTANTIATE_TEST_SUITE_P(Answers, EditDialogClose,
                         ::testing::Values(CloseCase{"Saved", false, -1, "", false, false},
                                           CloseCase{"Cancel", true, mrCancel, "Sara", true, false},
                                           CloseCase{"YesValid", true, mrYes, "Sara", false, true},
                                           CloseCase{"YesInvalid", true, mrYes, "bad", true, false},
                                           CloseCase{"No", true, mrNo, "Sara", false, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(EditDialogClose, WindowCloseAsksToo)
{
    TScriptedMessagePresenter presenter;
    presenter.Answer(mrCancel);
    auto records = TwoAccounts();
    TTestGet form(records);
    form.init(fmEdit, 2, QString());
    Activate(form);
    TypeName(form, QStringLiteral("Sara"));
    // Closing the window takes another way in than Escape but must put the same question, and
    // Cancel has to stop the close.
    form.close();
    EXPECT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(form.isVisible());
}

namespace {

// A phone-number dialog of a contact.
class TTestDetail : public TNoListSteps<TBaseGetDetail_FRM>
{
public:
    explicit TTestDetail(QMap<int, QPair<int, QString>> &Table)
        : TNoListSteps(QStringLiteral("Test_Detail_FRM")), Rows(Table)
    {
        auto *layout = new QVBoxLayout(Content_PNL);
        Number_EDT = new TSmartEdit_NRL(Content_PNL);
        layout->addWidget(Number_EDT);
        Save_BTN = new TSmartButton_NRL(Footer_PNL);
        Save_BTN->SetButtonType(btSave);
        Footer_PNL->layout()->addWidget(Save_BTN);
        Number_EDT->OnChange = [this] { SetIsSaved(false); };
    }
    // Row code to a pair of parent code and number. Held by reference, so the table outlives the
    // dialogs that edit it.
    QMap<int, QPair<int, QString>> &Rows;
    TSmartEdit_NRL *Number_EDT;
    TSmartButton_NRL *Save_BTN;

protected:
    void SetBaseControls() override { BaseSave_BTN = Save_BTN; }
    // One past the row count, so the first row of an empty table gets code 1.
    void GetNewCode(QVariant &Code) override { Code = Rows.size() + 1; }
    bool ValidateData() override { return !Number_EDT->text().isEmpty(); }
    void OpenRecord(const QVariant &) override {}
    void ClearData() override {}
    void BeforeLoadData(const QVariant &) override {}
    void LoadData(const QVariant &Code) override { Number_EDT->setText(Rows.value(Code.toInt()).second); }
    void AfterLoadData(const QVariant &) override {}
    void BeforeSaveData() override {}
    // The parent code given to init is stored with the number, which ties the row to its contact.
    void SaveData() override { Rows[FCode.toInt()] = {FParentCode.toInt(), Number_EDT->text()}; }
    void AfterSaveData() override {}
};

}  // namespace

TEST(EditDetailDialog, NewRowKeepsItsParentAndCloseAsksWithoutRecordWord)
{
    TScriptedMessagePresenter presenter;
    QMap<int, QPair<int, QString>> rows;
    {
        // The block destroys the first dialog before a second one opens the row it saved.
        TTestDetail form(rows);
        // 40 is the parent code; the row's own code comes from GetNewCode.
        form.init(40, QString());
        Activate(form);
        form.Number_EDT->setFocus();
        QTest::keyClicks(form.Number_EDT, QStringLiteral("0912"));
        EXPECT_TRUE(form.isWindowModified());
        Key(Qt::Key_F3);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.IsChanged());
    }
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(1), qMakePair(40, QStringLiteral("0912")));

    presenter.Answer(mrNo);
    TTestDetail again(rows);
    // Edit mode takes the parent code first, then the row code: row 1 of parent 40.
    again.init(fmEdit, 40, 1, QString());
    Activate(again);
    EXPECT_EQ(again.Number_EDT->text(), QStringLiteral("0912"));
    again.Number_EDT->setFocus();
    // Changes the number so that Escape has something to ask about. The answer No must leave
    // "0912" in the table.
    QTest::keyClicks(again.Number_EDT, QStringLiteral("5"));
    Key(Qt::Key_Escape);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_FALSE(presenter.Shown[0].Request.Content.contains(QStringLiteral("این")));
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(rows.value(1).second, QStringLiteral("0912"));
}
