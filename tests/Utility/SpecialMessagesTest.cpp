/*
 * Checks the wording, kind and buttons of the program's standard messages without opening a real
 * window. A TScriptedMessagePresenter has to exist before a message function is called; it records
 * each message in Shown and hands back answers queued with Answer(). Most boxes are checked by one
 * parameterized test over a table, while balloons, notices and answers have tests of their own.
 * Balloon tests also follow the keyboard focus, and the last test compares the folder advice with
 * the owner reported by the system.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "support/ScriptedMessagePresenter.h"
#include "Utility/SpecialMessages_UNT.h"

namespace {

const QString Maker = u"گروه نرم افزاری نیرل"_qs;
const QString NL = "\n";

// One row of the table: a message function to call and the box it must produce.
struct BoxCase
{
    const char *name;
    // Kept as a function, so the message is raised only once the test has its presenter in place.
    // A question's return value is dropped here.
    std::function<void()> call;
    // Kind and button set are plain numbers, where other tests use names such as mkWarning; a
    // change in the numeric values therefore fails here.
    int kind;
    // In the table 1 goes with plain messages, 3 with questions answered by yes or no, and 4 with
    // AskSaveChanges, which can also return mrCancel.
    int buttonSet;
    QString instruction, content, details;
    // Defaults to false, so only the two questions with a check box have to name it.
    bool checkBox = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.name;
}

class StandardBoxes : public ::testing::TestWithParam<BoxCase>
{};

TEST_P(StandardBoxes, ShowTheirTexts)
{
    const BoxCase &c = GetParam();
    // Nothing passes the presenter to the call, so constructing it is what puts it in place. No
    // answer is queued, so the questions end as if closed with Esc.
    TScriptedMessagePresenter presenter;
    c.call();
    // Must be an ASSERT, since the next line would read outside the list if nothing was shown.
    ASSERT_EQ(presenter.Shown.size(), 1);
    const TShownMessage &shown = presenter.Shown[0];
    // The Request fields are meaningful only for a box, so the form is settled before they are
    // compared.
    ASSERT_EQ(shown.Form, TShownMessage::TForm::Box);
    EXPECT_EQ(shown.Request.Title, Maker);
    EXPECT_EQ(shown.Request.Instruction, c.instruction);
    EXPECT_EQ(shown.Request.Content, c.content);
    EXPECT_EQ(shown.Request.Details, c.details);
    EXPECT_EQ(shown.Request.Kind, c.kind);
    EXPECT_EQ(shown.Request.ButtonSet, c.buttonSet);
    EXPECT_EQ(shown.Request.ShowCheckBox, c.checkBox);
}

const QString Help = TGlobalResources::MSG_MessageCaption();
// Receives the state of the check box, which the table does not look at. At namespace scope it can
// be used by lambdas that capture nothing.
bool unused = false;

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores. Expected texts fill in %s by hand. The "100%s" row shows that a placeholder inside
// a template's name stays as it is. UpgradeDatabase has two placeholders: the first is replaced by
// its position with "4.03", which leaves a single one for "4.05". AskSaveChanges and
// MsgCodeNotRegistered each have a variant, without a name and without a control.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardBoxes,
    ::testing::Values(
        BoxCase{"ShowMessageOK", [] { ShowMessageOK("I", "C", 3, "D"); }, 3, 1, "I", "C", "D"},
        BoxCase{"AskYesNo", [] { AskYesNo("I", "C"); }, 4, 3, "I", "C", ""},
        BoxCase{"CodeNotRegisteredWithoutControl", [] { MsgCodeNotRegistered(u"بانک"_qs, nullptr); }, 3, 1,
                u"اعتبارسنجی"_qs, u"بانک"_qs + u"%s با این کد به ثبت نرسیده است"_qs.mid(2) + NL + u"برای مشاهده لیستی از کدهای موجود دکمه + را بزنید"_qs, ""},
        BoxCase{"CannotDelete", [] { MsgCannotDelete(u"حساب"_qs); }, 3, 1, u"حذف اطلاعات"_qs,
                u"این %s دارای گردش می باشد، امکان حذف وجود ندارد"_qs.replace("%s", u"حساب"_qs), u"به منظور حذف اطلاعات این %s می بایست تمامی تراکنش های مربوط به آن حذف گردد"_qs.replace("%s", u"حساب"_qs)},
        BoxCase{"IncreaseNumber", [] { AskIncreaseNumber(u"رسید"_qs); }, 4, 3, u" افزایش شماره "_qs + u"رسید"_qs,
                u"آیا مایل به افزایش شماره %s، بعد از چاپ می باشید؟"_qs.replace("%s", u"رسید"_qs), ""},
        BoxCase{"ExitProgram", [] { AskExitProgram(); }, 4, 3, u"خروج از برنامه"_qs, u"آیا می خواهید خارج شوید؟"_qs, ""},
        BoxCase{"SaveChanges", [] { AskSaveChanges(u"چک"_qs); }, 4, 4, u"ذخیره سازی اطلاعات"_qs,
                u"آیا مایل به ذخیره اطلاعات این %s هستید؟"_qs.replace("%s", u"چک"_qs), ""},
        BoxCase{"SaveChangesWithoutName", [] { AskSaveChanges(""); }, 4, 4, u"ذخیره سازی اطلاعات"_qs, u"آیا مایل به ذخیره اطلاعات هستید؟"_qs, ""},
        BoxCase{"DeleteRecord", [] { AskDeleteRecord(); }, 4, 3, u"حذف اطلاعات"_qs, u"آیا مایل به حذف اطلاعات رکورد جاری هستید؟"_qs, ""},
        BoxCase{"InstallTemplate", [] { AskInstallTemplate("100%s"); }, 4, 3, u"نصب قالب"_qs,
                u" نام قالب :[%s] آیا نصب این قالب انجام شود؟"_qs.replace("%s", "100%s"), ""},
        BoxCase{"UpdateError", [] { MsgUpdateError("E1"); }, 3, 1, u"خطا در بروزرسانی"_qs, u"ادامه اجرا امکان پذیر نیست با پشتیبانی فنی تماس بگیرید."_qs,
                u"جزئیات خطا ایجاد شده"_qs + NL + "E1"},
        BoxCase{"RunOlderVersion", [] { AskRunOlderVersion("4.10"); }, 2, 3, u"وجود نگارش جدید تر"_qs, u"نگارش جدید این نرم افزار روی سیتم شما نصب شده است، آیا مایل به اجرای نگارش فعلی هستید؟"_qs,
                u"نگارشی جدید تر از نگارش فعلی روی سیستم شما نصب شده است، لطفا نگارش جدید را اجرا نمایید."_qs + NL + u"نگارش جدید نصب شده : "_qs + "4.10"},
        BoxCase{"DatabaseVersionMismatch", [] { MsgDatabaseVersionMismatch("5.00"); }, 3, 1, u"ناسازگاری نگارش بانک اطلاعاتی"_qs,
                u"نگارش بانک اطلاعاتی با نگارش نرم افزار فعلی شما سازگاری ندارد."_qs + NL + u"برای حل این مشکل نرم افزار خود را به آخرین نسخه بروز رسانی نمایید."_qs, u"نگارش بانک اطلاعاتی فعلی %s می باشد که با برنامه کنونی سازگار نیست."_qs.replace("%s", "5.00")},
        BoxCase{"UpgradeDatabase", [] { AskUpgradeDatabase("4.03", "4.05"); }, 4, 3, u"بروزرسانی بانک اطلاعاتی"_qs,
                u"آیا مایل به انجام عملیات بروزرسانی هستید؟"_qs, u"نگارش کنونی بانک اطلاعاتی شما %s می باشد، که باید به نگارش %s ارتقا پیدا کند "_qs.replace(u"نگارش کنونی بانک اطلاعاتی شما %s می باشد، که باید به نگارش %s ارتقا پیدا کند "_qs.indexOf("%s"), 2, "4.03").replace("%s", "4.05")
                    + NL + u"با پاسخ «خير» برنامه بسته می شود؛ برنامه را دوباره اجرا کنید و به این پرسش پاسخ «بله» دهید."_qs},
        BoxCase{"SoftwareUpdated", [] { MsgSoftwareUpdated(); }, 1, 1, u"بروزرسانی نرم افزار"_qs, u"عملیات بروزرسانی نرم افزار با موفقیت به پایان رسید."_qs, ""},
        BoxCase{"StartFailure", [] { MsgStartFailure("E2"); }, 3, 1, u"اجرای ناموفق برنامه"_qs, u"خطایی در اجرای برنامه رخ داده است، ادامه اجرا امکان پذیر نیست."_qs,
                u"کاربر گرامی دسترسی مسیر برنامه را بررسی نمایید."_qs + NL + "E2"},
        BoxCase{"OptimizeSucceeded", [] { MsgOptimizeResult(true); }, 1, 1, u"بهینه سازی بانک اطلاعاتی"_qs, u"عملیات بهینه سازی با موفقیت انجام پذیرفت."_qs, ""},
        BoxCase{"OptimizeFailed", [] { MsgOptimizeResult(false); }, 3, 1, u"بهینه سازی بانک اطلاعاتی"_qs, u"عملیات بهینه سازی با شکست مواجه شد."_qs, ""},
        BoxCase{"OverwriteFile", [] { AskOverwriteFile(); }, 4, 3, u"ذخیره فایل"_qs, u"در این مسیر فایلی همنام وجود دارد، آیا مایل به بازنویسی آن هستید؟"_qs, ""},
        BoxCase{"ConfirmRestore", [] { AskConfirmRestore(); }, 4, 3, u"بازیابی اطلاعات"_qs, u"آیا شروع عملیات بازیابی اطلاعات را تایید می نمایید؟"_qs, ""},
        BoxCase{"HelpFileMissing", [] { MsgHelpFileMissing(); }, 2, 1, Help, u"فایل راهنما در مسیر برنامه وجود ندارد"_qs, ""},
        BoxCase{"HelpTopicMissing", [] { MsgHelpTopicMissing(); }, 2, 1, Help, u"راهنما این قسمت در دسترس نیست"_qs, ""},
        BoxCase{"ConfirmChequeDate", [] { AskConfirmChequeDate(unused); }, 4, 3, u"تاییدیه تاریخ چک "_qs,
                u"آیا صحت تاریخ چک را تایید می نمایید؟"_qs, "", true},
        BoxCase{"ConfirmTemplate", [] { AskConfirmTemplate(unused); }, 4, 3, u"تاییدیه قالب"_qs, u"آیا صحت قالب انتخابی را تایید می نمایید؟"_qs, "",
                true},
        BoxCase{"ExpertReportWarning", [] { MsgExpertReportWarning(); }, 2, 1, u"هشدار"_qs, u"کاربر گرامی، این بخش کاملا تخصصی بوده و کاربرانی می توانند از آن استفاده نمایند که آشنایی با مباحث طراحی گزارش و برنامه FastReport را داشته باشند."_qs,
                u"این بخش به منظور ارائه گزارشات بهینه و کاربردی ارائه شده و مسئولیت هرگونه تغییر در آن به عهده خود کاربر می باشد."_qs},
        BoxCase{"ResetToDefaultTemplate", [] { AskResetToDefaultTemplate(); }, 4, 3, u"قالب پیش فرض سیستم"_qs,
                u"آیا قالب چاپ به قالب پیش فرض برنامه تغییر پیدا کند؟"_qs, ""}),
    [](const ::testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

TEST(StandardQuestions, AnswersMapToResults)
{
    TScriptedMessagePresenter presenter;
    // Answers are used up in the order they were queued, one for each question.
    presenter.Answer(mrYes);
    presenter.Answer(mrNo);
    EXPECT_TRUE(AskExitProgram());
    EXPECT_FALSE(AskExitProgram());
    EXPECT_FALSE(AskExitProgram());  // no answer left: closed with Esc

    // Here yes, no and cancel stay distinct, so the result is a button code and not a bool. Esc
    // must count as cancel, or closing the box could lose the changes.
    presenter.Answer(mrYes);
    presenter.Answer(mrNo);
    presenter.Answer(mrCancel);
    EXPECT_EQ(AskSaveChanges("x"), mrYes);
    EXPECT_EQ(AskSaveChanges("x"), mrNo);
    EXPECT_EQ(AskSaveChanges("x"), mrCancel);
    EXPECT_EQ(AskSaveChanges("x"), mrCancel);  // Esc

    bool dontAsk = false;
    // The second argument is the state of the check box. It is reported even when the answer is
    // no.
    presenter.Answer(mrNo, true);
    EXPECT_FALSE(AskConfirmChequeDate(dontAsk));
    EXPECT_TRUE(dontAsk);
    // The flag is still true from the question before, so this shows that an unticked box writes
    // false and does not merely leave the variable alone.
    presenter.Answer(mrYes, false);
    EXPECT_TRUE(AskConfirmTemplate(dontAsk));
    EXPECT_FALSE(dontAsk);
}

// A notice is recorded as a form of its own, with only a text. The wording without a name is a
// separate sentence with a full stop at its end, not the named one with a gap.
TEST(StandardNotices, SavedWithAndWithoutName)
{
    TScriptedMessagePresenter presenter;
    MsgSaved(u"چک"_qs);
    MsgSaved("");
    ASSERT_EQ(presenter.Shown.size(), 2);
    EXPECT_EQ(presenter.Shown[0].Form, TShownMessage::TForm::Notice);
    EXPECT_EQ(presenter.Shown[0].Notice, u"اطلاعات این %s با موفقیت به ثبت رسید"_qs.replace("%s", u"چک"_qs));
    EXPECT_EQ(presenter.Shown[1].Notice, u"اطلاعات با موفقیت به ثبت رسید."_qs);
}

// Offers a form with two edits, where edit is the control complained about and other holds the
// focus at first. A test can thus tell whether a message moved the focus.
class ValidationBalloons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout hands both edits to the form as children, so they are deleted with it and
        // need no cleanup.
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(other = new QLineEdit);
        layout->addWidget(edit = new QLineEdit);
        // The form is never shown, so no edit gets real keyboard focus. form.focusWidget() still
        // tells which child would have it, and the tests read that.
        other->setFocus();
    }
    // A failing ASSERT here leaves only this helper; the calling test goes on with its next line.
    void ExpectBalloon(const TShownMessage &shown, const QString &title, const QString &text) const
    {
        ASSERT_EQ(shown.Form, TShownMessage::TForm::Balloon);
        EXPECT_EQ(shown.Balloon.Control, edit);
        EXPECT_EQ(shown.Balloon.Kind, mkWarning);
        EXPECT_EQ(shown.Balloon.Title, title);
        EXPECT_EQ(shown.Balloon.Text, text);
    }
    QWidget form;
    QLineEdit *other, *edit;
    TScriptedMessagePresenter presenter;
};

TEST_F(ValidationBalloons, ValidationBalloonsShowTheirTextsAndTakeTheFocus)
{
    // Ends in the Arabic yeh, while the box title in the table above ends in the Persian one. They
    // look alike but differ as strings, so neither can stand in for the other.
    const QString title = u"اعتبارسنجي"_qs;
    struct Case
    {
        std::function<void(QWidget *)> call;
        QString text;
    };
    // MsgCodeNotRegistered appears here with a control and in the table without one: the same
    // wording comes as a balloon in the first case and as a box in the second.
    const Case cases[] = {
        {[](QWidget *w) { MsgSpecifyValue(u"مبلغ"_qs, w); }, u"لطفا %s را مشخص نمایید"_qs.replace("%s", u"مبلغ"_qs)},
        {[](QWidget *w) { MsgInvalidValue(u"تاریخ"_qs, w); }, u"مقدار %s نامعتبر است"_qs.replace("%s", u"تاریخ"_qs)},
        {[](QWidget *w) { MsgDuplicateValue(u"کد"_qs, w); }, u"مقدار فیلد %s تکراری می باشد"_qs.replace("%s", u"کد"_qs)},
        {[](QWidget *w) { MsgCodeNotRegistered(u"بانک"_qs, w); },
         u"%s با این کد به ثبت نرسیده است"_qs.replace("%s", u"بانک"_qs) + NL + u"برای مشاهده لیستی از کدهای موجود دکمه + را بزنید"_qs},
    };
    for (const Case &c : cases) {
        // Puts the focus back, or from the second case on the check would pass even if the message
        // moved nothing.
        other->setFocus();
        // Drops the previous record, so that index 0 is this case's balloon.
        presenter.Shown.clear();
        c.call(edit);
        ASSERT_EQ(presenter.Shown.size(), 1);
        ExpectBalloon(presenter.Shown[0], title, c.text);
        EXPECT_EQ(form.focusWidget(), edit);
    }
}

TEST_F(ValidationBalloons, DisabledControlGetsTheBalloonButNotTheFocus)
{
    // A disabled control cannot take the focus, but the balloon must still point at it so the user
    // sees which field is meant.
    edit->setEnabled(false);
    MsgSpecifyValue("x", edit);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Balloon.Control, edit);
    EXPECT_EQ(form.focusWidget(), other);
}

TEST_F(ValidationBalloons, ControlBalloonFocusesOnlyWhenAsked)
{
    // With false the focus must stay where SetUp put it; the same call with true then moves it.
    MsgControlBalloon("T", "Text", edit, false);
    ExpectBalloon(presenter.Shown[0], "T", "Text");
    EXPECT_EQ(form.focusWidget(), other);
    MsgControlBalloon("T", "Text", edit, true);
    EXPECT_EQ(form.focusWidget(), edit);
}

TEST(GridBalloon, PointsAtTheCurrentCell)
{
    QStandardItemModel model(3, 3);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 300);
    // The grid is shown so that its rows and columns are laid out; the cell's rectangle is taken
    // from that layout.
    grid.show();
    // The message gets only the grid, so it has to find the cell through the current index.
    grid.setCurrentIndex(model.index(2, 1));
    TScriptedMessagePresenter presenter;
    MsgGridCellBalloon("T", "Text", &grid);
    ASSERT_EQ(presenter.Shown.size(), 1);
    const TBalloonRequest &b = presenter.Shown[0].Balloon;
    // No control is named, because a cell is not a widget; the balloon is placed by a point on the
    // screen.
    EXPECT_EQ(b.Control, nullptr);
    EXPECT_EQ(b.Kind, mkWarning);
    // visualRect() is relative to the viewport, so its corner is mapped to screen coordinates
    // before it is compared with the balloon's point.
    const QRect cell(grid.viewport()->mapToGlobal(grid.visualRect(model.index(2, 1)).topLeft()),
                     grid.visualRect(model.index(2, 1)).size());
    // Any point within the cell will do, so the test does not depend on where exactly the tip
    // sits.
    EXPECT_TRUE(cell.contains(b.Point)) << b.Point.x() << "," << b.Point.y();
}

// The owner's name as the system's own tool reports it.
QString OwnerByStat(const QString &path)
{
    // Asks a separate program, so the expected owner does not come from the same Qt call the
    // message might use. An empty result means that stat did not start, did not finish in time or
    // printed no name.
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%U"), path});
    return stat.waitForFinished(10000) ? QString::fromUtf8(stat.readAllStandardOutput()).trimmed() : QString();
}

TEST(PathAccessMessage, AdviceNamesTheFolderAndItsOwner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString owner = OwnerByStat(dir.path());
    ASSERT_FALSE(owner.isEmpty());
    // Two levels below the temporary folder and not created, so it has no owner itself. The
    // message is expected to name the owner of dir, its nearest existing parent.
    const QString missing = dir.filePath(QStringLiteral("NIREL CO/Tarkeen"));  // not made yet
    OverrideDataPath(missing);
    TScriptedMessagePresenter presenter;
    MsgPathAccessDenied(QStringLiteral("D"), dir.path());
    MsgPathAccessDenied(QStringLiteral("E"));  // the data root by default
    // Reset before the first ASSERT that follows, so a failure there cannot leave the override in
    // force for later tests.
    OverrideDataPath(QString());
    ASSERT_EQ(presenter.Shown.size(), 2);

    // Both calls must give the same advice and differ only in folder and details.
    for (const auto &[shown, folder, details] : {std::tuple{presenter.Shown[0], dir.path(), QStringLiteral("D")},
                                                 std::tuple{presenter.Shown[1], missing, QStringLiteral("E")}}) {
        const TMessageBoxRequest &box = shown.Request;
        EXPECT_EQ(box.Title, Maker);
        EXPECT_EQ(box.Instruction, u"اجرای ناموفق برنامه"_qs);
        EXPECT_EQ(box.Kind, mkError);
        EXPECT_EQ(box.ButtonSet, bsOk);
        EXPECT_EQ(box.Details, details);
        EXPECT_TRUE(box.Content.startsWith(u"دسترسی مسیر نرم افزار محدود می باشد، ادامه اجرا امکان پذیر نیست."_qs));
        // Split into lines, so the folder and the owner must each stand alone on a line and not
        // merely occur somewhere in the text.
        const QStringList lines = box.Content.split(NL);
        EXPECT_TRUE(lines.contains(folder)) << box.Content.toStdString();
        EXPECT_TRUE(lines.contains(u"مالک پوشه : "_qs + owner)) << box.Content.toStdString();
        EXPECT_TRUE(box.Content.contains(u"قابل نوشتن"_qs));
        // Advice that fits only Windows dialogs must not appear, in any letter case.
        for (const char *windowsOnly : {"Properties", "Compatibility", "administrator"})
            EXPECT_FALSE(box.Content.contains(QLatin1String(windowsOnly), Qt::CaseInsensitive)) << windowsOnly;
    }
}

}  // namespace
