/*
 * Shows the program's recurring messages and questions in fixed Persian wording, with names,
 * versions and error texts filled in by Format. Box messages and Yes/No questions pass through
 * small helpers to ShowMessageBox; validation hints go through Balloon to a control, or to a
 * screen point for a grid cell. The routines only inform or ask: deleting, saving, upgrading or
 * ending the program is left to the caller, who acts on the returned answer. A question counts as
 * agreed only when the box returns mrYes.
 */
#include "Utility/SpecialMessages_UNT.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"

namespace {

const QString BalloonTitle = QStringLiteral("اعتبارسنجي");
const QString NewLine = QStringLiteral("\n");
const QString UpgradeRestartHint =
    QStringLiteral("با پاسخ «خير» برنامه بسته می شود؛ برنامه را دوباره اجرا کنید و به این پرسش پاسخ «بله» دهید.");

// Puts the arguments in place of the "%s" marks, in order. The arguments are
// inserted as they are: a "%" inside one is not a mark.
QString Format(const QString &text, std::initializer_list<QString> args)
{
    // The search position moves through the original text, not the result, so an inserted "%s" is
    // never filled in. Surplus arguments are dropped and surplus marks stay visible: "%s, %s" with
    // the single argument A gives "A, %s".
    QString result;
    qsizetype from = 0;
    for (const QString &arg : args) {
        const qsizetype mark = text.indexOf(QLatin1String("%s"), from);
        if (mark < 0)
            break;
        result += text.mid(from, mark - from) + arg;
        from = mark + 2;
    }
    return result + text.mid(from);
}

// The common path for boxes without a check box. It returns the code of the chosen button, which
// Question reduces to a bool and AskSaveChanges passes on unchanged.
int Box(int kind, int buttonSet, const QString &instruction, const QString &content,
        const QString &details = QString())
{
    // ShowMessageBox takes a variable for its check box state; with the check box turned off, the
    // value is ignored.
    bool unused = false;
    return ShowMessageBox(MakerGroupTitle, instruction, content, details, buttonSet, kind, false, unused);
}

void OkBox(int kind, const QString &instruction, const QString &content, const QString &details = QString())
{
    Box(kind, bsOk, instruction, content, details);
}

// Any result other than mrYes counts as a refusal, so callers can put the risky step behind a
// plain true.
bool Question(const QString &instruction, const QString &content, const QString &details = QString(),
              int kind = mkQuestion)
{
    return Box(kind, bsNoYes, instruction, content, details) == mrYes;
}

// The caller's own variable goes to the box by reference, so the check box state travels
// separately from the Yes/No answer. Remembering it for the next time is the caller's task.
bool QuestionWithCheckBox(const QString &instruction, const QString &content, bool &dontAskAgain)
{
    return ShowMessageBox(MakerGroupTitle, instruction, content, QString(), bsNoYes, mkQuestion, true,
                          dontAskAgain)
           == mrYes;
}

void Balloon(QWidget *control, const QString &title, const QString &text, bool focus = true)
{
    // The balloon comes first and the focus afterwards. A disabled control is not given the focus,
    // and neither is a missing one.
    ShowControlBalloon(control, mkWarning, title, text);
    if (focus && control && control->isEnabled())
        control->setFocus();
}

}  // namespace

void ShowMessageOK(const QString &Instruction, const QString &Content, int Kind, const QString &Details)
{
    OkBox(Kind, Instruction, Content, Details);
}

bool AskYesNo(const QString &Instruction, const QString &Content, const QString &Details)
{
    return Question(Instruction, Content, Details);
}

void MsgSpecifyValue(const QString &Name, QWidget *Control)
{
    Balloon(Control, BalloonTitle, Format(QStringLiteral("لطفا %s را مشخص نمایید"), {Name}));
}

void MsgInvalidValue(const QString &Name, QWidget *Edit)
{
    Balloon(Edit, BalloonTitle, Format(QStringLiteral("مقدار %s نامعتبر است"), {Name}));
}

void MsgDuplicateValue(const QString &Name, QWidget *Edit)
{
    Balloon(Edit, BalloonTitle, Format(QStringLiteral("مقدار فیلد %s تکراری می باشد"), {Name}));
}

void MsgControlBalloon(const QString &Title, const QString &Text, QWidget *Control, bool Focus)
{
    Balloon(Control, Title, Text, Focus);
}

// Unlike the other balloons, this one is tied to a screen point instead of a widget and leaves the
// focus where it is.
void MsgGridCellBalloon(const QString &Title, const QString &Text, QAbstractItemView *Grid)
{
    QPoint at;
    if (Grid) {
        // visualRect answers in viewport coordinates, so the viewport, not the grid itself, must
        // do the mapping to the screen. Without a current cell the rectangle is invalid and the
        // balloon goes to the viewport's top left corner; without a grid the point stays at (0,
        // 0).
        const QRect cell = Grid->visualRect(Grid->currentIndex());
        at = Grid->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint());
    }
    ShowPointBalloon(at.x(), at.y(), Title, Text, mkWarning);
}

void MsgCodeNotRegistered(const QString &Name, QWidget *ButtonEdit)
{
    const QString text = Format(QStringLiteral("%s با این کد به ثبت نرسیده است"), {Name}) + NewLine
                         + QStringLiteral("برای مشاهده لیستی از کدهای موجود دکمه + را بزنید");
    // The text tells the user to press the + button, which belongs to the edit control. Without a
    // control there is nothing to attach a balloon to, so the same text appears in an error box.
    if (ButtonEdit)
        Balloon(ButtonEdit, BalloonTitle, text);
    else
        OkBox(mkError, QStringLiteral("اعتبارسنجی"), text);
}

// Name is used twice, in the refusal and in the details, which explain that the related
// transactions must be deleted first. Whether such transactions exist must be known before the
// call.
void MsgCannotDelete(const QString &Name)
{
    OkBox(mkError, QStringLiteral("حذف اطلاعات"),
          Format(QStringLiteral("این %s دارای گردش می باشد، امکان حذف وجود ندارد"), {Name}),
          Format(QStringLiteral("به منظور حذف اطلاعات این %s می بایست تمامی تراکنش های مربوط به آن حذف گردد"),
                 {Name}));
}

// Name should be a plain noun, since it is placed both at the end of the heading and inside the
// question.
bool AskIncreaseNumber(const QString &Name)
{
    return Question(QStringLiteral(" افزایش شماره ") + Name,
                    Format(QStringLiteral("آیا مایل به افزایش شماره %s، بعد از چاپ می باشید؟"), {Name}));
}

bool AskExitProgram()
{
    return Question(QStringLiteral("خروج از برنامه"), QStringLiteral("آیا می خواهید خارج شوید؟"));
}

// The only question here with three outcomes, so the raw code is returned. Callers must tell
// mrCancel from mrNo: treating both as "not yes" would drop the user's changes when they only
// wanted to go back. An empty Name selects the general wording.
int AskSaveChanges(const QString &Name)
{
    const QString content =
        Name.isEmpty() ? QStringLiteral("آیا مایل به ذخیره اطلاعات هستید؟")
                       : Format(QStringLiteral("آیا مایل به ذخیره اطلاعات این %s هستید؟"), {Name});
    return Box(mkQuestion, bsCancelNoYes, QStringLiteral("ذخیره سازی اطلاعات"), content);
}

// Only asks; the record is deleted by the caller after true.
bool AskDeleteRecord()
{
    return Question(QStringLiteral("حذف اطلاعات"), QStringLiteral("آیا مایل به حذف اطلاعات رکورد جاری هستید؟"));
}

bool AskInstallTemplate(const QString &Name)
{
    return Question(QStringLiteral("نصب قالب"),
                    Format(QStringLiteral(" نام قالب :[%s] آیا نصب این قالب انجام شود؟"), {Name}));
}

void MsgUpdateError(const QString &ErrorText)
{
    const int version = GetWindowsVersionCode();
    // For version codes 3 and 4 the details begin with the advice to run as administrator, for
    // other codes with a plain heading. ErrorText follows in both cases, so the technical cause is
    // not lost.
    const QString advice = version == 3 || version == 4
                               ? QStringLiteral("روی برنامه راست کلیک کرده و گزینه run as administrator را کلیک کنید")
                               : QStringLiteral("جزئیات خطا ایجاد شده");
    OkBox(mkError, QStringLiteral("خطا در بروزرسانی"),
          QStringLiteral("ادامه اجرا امکان پذیر نیست با پشتیبانی فنی تماس بگیرید."), advice + NewLine + ErrorText);
}

// True means the user wants to go on with the running, older program although a newer one is
// installed. Version is the newer one and appears in the details; the box has the warning kind
// instead of the usual question kind.
bool AskRunOlderVersion(const QString &Version)
{
    return Question(
        QStringLiteral("وجود نگارش جدید تر"),
        QStringLiteral("نگارش جدید این نرم افزار روی سیتم شما نصب شده است، آیا مایل به اجرای نگارش فعلی هستید؟"),
        QStringLiteral("نگارشی جدید تر از نگارش فعلی روی سیستم شما نصب شده است، لطفا نگارش جدید را اجرا نمایید.")
            + NewLine + QStringLiteral("نگارش جدید نصب شده : ") + Version,
        mkWarning);
}

// Version is that of the database, not of the program. There is no choice to offer here, so it is
// an error box with OK only.
void MsgDatabaseVersionMismatch(const QString &Version)
{
    OkBox(mkError, QStringLiteral("ناسازگاری نگارش بانک اطلاعاتی"),
          QStringLiteral("نگارش بانک اطلاعاتی با نگارش نرم افزار فعلی شما سازگاری ندارد.") + NewLine
              + QStringLiteral("برای حل این مشکل نرم افزار خود را به آخرین نسخه بروز رسانی نمایید."),
          Format(QStringLiteral("نگارش بانک اطلاعاتی فعلی %s می باشد که با برنامه کنونی سازگار نیست."), {Version}));
}

// The order of the arguments matters: the first mark takes the present database version, the
// second the version to upgrade to. Swapped, the text would announce a downgrade.
bool AskUpgradeDatabase(const QString &DbVersion, const QString &AppVersion)
{
    return Question(
        QStringLiteral("بروزرسانی بانک اطلاعاتی"), QStringLiteral("آیا مایل به انجام عملیات بروزرسانی هستید؟"),
        // No is the default answer and ends the program: the details say how to go on.
        Format(QStringLiteral("نگارش کنونی بانک اطلاعاتی شما %s می باشد، که باید به نگارش %s ارتقا پیدا کند "),
               {DbVersion, AppVersion})
            + NewLine + UpgradeRestartHint);
}

void MsgSoftwareUpdated()
{
    OkBox(mkInformation, QStringLiteral("بروزرسانی نرم افزار"),
          QStringLiteral("عملیات بروزرسانی نرم افزار با موفقیت به پایان رسید."));
}

// Shows the folder that needs write permission and who owns it, so the user knows whom to ask. The
// text says the program cannot go on, but the routine simply returns after OK; stopping is up to
// the caller.
void MsgPathAccessDenied(const QString &Details, const QString &Folder)
{
    // An empty Folder means the data path. The cleaned path is kept for display, while the search
    // for an owner below works on its own copy.
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(Folder.isEmpty() ? GetDataPath() : Folder));
    // A folder not made yet takes the owner of the nearest folder above it.
    QFileInfo existing(folder);
    // Climbs one level at a time until something exists: for /srv/app/data with only /srv/app
    // present, the owner of /srv/app is shown. The tests for the root and for a path that is its
    // own parent keep the loop from running forever when nothing on the way exists.
    while (!existing.exists() && !existing.isRoot() && existing.absolutePath() != existing.absoluteFilePath())
        existing.setFile(existing.absolutePath());
    // Where the system gives no owner name, the numeric id is shown instead, so the line is not
    // left blank.
    const QString owner = existing.owner().isEmpty() ? QString::number(existing.ownerId()) : existing.owner();
    const QString content =
        QStringLiteral("دسترسی مسیر نرم افزار محدود می باشد، ادامه اجرا امکان پذیر نیست.") + NewLine + NewLine
        + QStringLiteral("راه حل : ") + NewLine
        + QStringLiteral("پوشه زیر باید برای کاربری که برنامه را اجرا می کند قابل نوشتن باشد؛ مالک پوشه یا مدیر "
                         "سیستم می تواند اجازه نوشتن در آن را به این کاربر بدهد یا مالکیت پوشه را به او بسپارد :")
        + NewLine + folder + NewLine + QStringLiteral("مالک پوشه : ") + owner;
    OkBox(mkError, QStringLiteral("اجرای ناموفق برنامه"), content, Details);
}

void MsgStartFailure(const QString &ErrorText)
{
    const int version = GetWindowsVersionCode();
    QString details;
    // With version codes 3 and 4 the advice to run as administrator appears only if the program is
    // not already running that way; otherwise ErrorText stands alone. Other codes get the advice
    // to check access to the program's path.
    if (version == 3 || version == 4)
        details = IsAdministrator()
                      ? ErrorText
                      : QStringLiteral("روی برنامه راست کلیک کرده و گزینه run as administrator را کلیک کنید.")
                            + NewLine + ErrorText;
    else
        details = QStringLiteral("کاربر گرامی دسترسی مسیر برنامه را بررسی نمایید.") + NewLine + ErrorText;
    OkBox(mkError, QStringLiteral("اجرای ناموفق برنامه"),
          QStringLiteral("خطایی در اجرای برنامه رخ داده است، ادامه اجرا امکان پذیر نیست."), details);
}

// Success selects both the kind of box and the sentence, so the two cannot disagree. Details are
// passed on for either outcome.
void MsgOptimizeResult(bool Success, const QString &Details)
{
    OkBox(Success ? mkInformation : mkError, QStringLiteral("بهینه سازی بانک اطلاعاتی"),
          Success ? QStringLiteral("عملیات بهینه سازی با موفقیت انجام پذیرفت.")
                  : QStringLiteral("عملیات بهینه سازی با شکست مواجه شد."),
          Details);
}

// A warning and not an error, since the user can close the other window and repeat the step.
void MsgAnotherWindowOpen(const QString &Details)
{
    OkBox(mkWarning, QStringLiteral("پنجره دیگر برنامه"),
          QStringLiteral("پنجره دیگری از برنامه روی همین اطلاعات باز است؛ ابتدا آن پنجره را ببندید و سپس دوباره امتحان کنید."),
          Details);
}

// Shares its heading with the start failures above, so it fits only where the program could not
// start because of the lock.
void MsgDatabaseLocked(const QString &Details)
{
    OkBox(mkError, QStringLiteral("اجرای ناموفق برنامه"),
          QStringLiteral("بانک اطلاعاتی برنامه در اختیار برنامه دیگری است و قفل شده است؛ آن برنامه را ببندید و دوباره امتحان کنید."),
          Details);
}

// The text promises that the program's data is unchanged. Call it only when nothing was written or
// the whole step has been rolled back.
void MsgDiskFull(const QString &Details)
{
    OkBox(mkError, QStringLiteral("کمبود فضای دیسک"),
          QStringLiteral("فضای خالی دیسک برای انجام این عملیات کافی نیست؛ اطلاعات برنامه تغییری نکرد. پس از آزاد کردن فضای دیسک دوباره امتحان کنید."),
          Details);
}

// Uses the flash box, so there is no button and no answer to wait for. An empty Name gives the
// general sentence instead of one with a gap in it.
void MsgSaved(const QString &Name)
{
    ShowFlashBox(Name.isEmpty() ? QStringLiteral("اطلاعات با موفقیت به ثبت رسید.")
                                : Format(QStringLiteral("اطلاعات این %s با موفقیت به ثبت رسید"), {Name}));
}

// Does not look at the disk itself; the caller must already have found a file of the same name.
bool AskOverwriteFile()
{
    return Question(QStringLiteral("ذخیره فایل"),
                    QStringLiteral("در این مسیر فایلی همنام وجود دارد، آیا مایل به بازنویسی آن هستید؟"));
}

// A last confirmation before the restore, which the caller must not begin until this returns true.
bool AskConfirmRestore()
{
    return Question(QStringLiteral("بازیابی اطلاعات"),
                    QStringLiteral("آیا شروع عملیات بازیابی اطلاعات را تایید می نمایید؟"));
}

void MsgHelpFileMissing()
{
    OkBox(mkWarning, TGlobalResources::MSG_MessageCaption(), QStringLiteral("فایل راهنما در مسیر برنامه وجود ندارد"));
}

void MsgHelpTopicMissing()
{
    OkBox(mkWarning, TGlobalResources::MSG_MessageCaption(), QStringLiteral("راهنما این قسمت در دسترس نیست"));
}

// Both the answer and DontAskAgain matter to the caller: the first decides about this cheque, the
// second whether to ask again.
bool AskConfirmChequeDate(bool &DontAskAgain)
{
    return QuestionWithCheckBox(QStringLiteral("تاییدیه تاریخ چک "),
                                QStringLiteral("آیا صحت تاریخ چک را تایید می نمایید؟"), DontAskAgain);
}

bool AskConfirmTemplate(bool &DontAskAgain)
{
    return QuestionWithCheckBox(QStringLiteral("تاییدیه قالب"),
                                QStringLiteral("آیا صحت قالب انتخابی را تایید می نمایید؟"), DontAskAgain);
}

// An OK box gives the user no way to refuse, so the caller learns nothing from it and carries on
// afterwards.
void MsgExpertReportWarning()
{
    OkBox(mkWarning, QStringLiteral("هشدار"),
          QStringLiteral("کاربر گرامی، این بخش کاملا تخصصی بوده و کاربرانی می توانند از آن استفاده نمایند که آشنایی با مباحث طراحی گزارش و برنامه FastReport را داشته باشند."),
          QStringLiteral("این بخش به منظور ارائه گزارشات بهینه و کاربردی ارائه شده و مسئولیت هرگونه تغییر در آن به عهده خود کاربر می باشد."));
}

// Asks before the chosen print template is replaced by the built-in one; the replacement itself is
// the caller's step.
bool AskResetToDefaultTemplate()
{
    return Question(QStringLiteral("قالب پیش فرض سیستم"),
                    QStringLiteral("آیا قالب چاپ به قالب پیش فرض برنامه تغییر پیدا کند؟"));
}
