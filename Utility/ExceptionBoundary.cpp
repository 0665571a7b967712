#include "Utility/ExceptionBoundary.h"

#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

void HandleApplicationException(const QString &FormName, const QString &Message)
{
    if (!Message.contains(QLatin1String("Cannot Focus a disabled or invisible window"), Qt::CaseInsensitive))
        ShowMessageOK(QStringLiteral("هشدار"),
                      QStringLiteral("خطای مدیریت نشده در برنامه رخ داده است، لطفا در اولین فرصت مورد را به واحد "
                                     "پشتیبانی اطلاع دهید."),
                      mkError, Message);
    WriteLog(FormName + QStringLiteral(" -- ") + Message);
}

bool Guarded(const QString &FormName, const std::function<void()> &Step) noexcept
{
    try {
        Step();
        return true;
    } catch (const std::exception &e) {
        try {
            HandleApplicationException(FormName, QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            HandleApplicationException(FormName, QStringLiteral("Unknown error"));
        } catch (...) {
        }
    }
    return false;
}
