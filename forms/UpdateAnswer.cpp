#include "forms/UpdateAnswer.h"

#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/WebService_Thread_UNT.h"

void AnswerVersionQuery(const TWebService_Checker &Worker, bool Automatic, const QString &RunningVersion,
                        const std::function<void(const UpdateStructureNew &Offer)> &Open)
{
    // The wait window of a manual check has closed with the job; a check the
    // user cancelled leaves the window as it was.
    if (Worker.Cancelled)
        return;
    if (Worker.Offline) {
        if (!Automatic)
            ShowMessageOK(QStringLiteral("عدم دسترسي به اينترنت"),
                          QStringLiteral("کاربر گرامي به منظور دريافت اطلاعات بايد به اينترنت متصل باشيد."), mkWarning);
        return;
    }
    if (!Worker.Result_ErrorMsg.isEmpty()) {
        if (!Automatic)
            ShowMessageOK(QStringLiteral("خطا"), QStringLiteral("خطا در برقراری ارتباط با سرویس دهنده رخ داده است."),
                          mkWarning, Worker.Result_ErrorMsg);
        return;
    }
    const UpdateStructureNew offer = Worker.UpdateInfo;
    // Versions are compared as texts, character by character.
    if (QString::compare(offer.Version(), RunningVersion, Qt::CaseSensitive) > 0) {
        if (AskYesNo(QStringLiteral("بروزرسانی"),
                     QStringLiteral("نگارش %1 در تاریخ %2 ارائه شده است، آیا مایل به دریافت فایل بروزرسانی هستید؟")
                         .arg(offer.Version(), offer.PublishedDate()),
                     offer.Description())
            && Open)
            Open(offer);
        return;
    }
    if (!Automatic)
        ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("شما در حال استفاده از آخرین نسخه نرم افزار می باشد."),
                      mkInformation);
}
