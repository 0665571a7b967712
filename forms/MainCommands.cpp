/*
 * Supplies the main menu's entries and the action behind each of them. The two functions are tied
 * together by the command number alone: MainMenuCommands gives a number its group, caption and
 * icon, and ProgramCommands gives the same number its action. A new command therefore needs a line
 * in both. Steps that belong to the main window, such as backup or exit, come in through
 * TMainWindowSteps, while the other actions open forms or call helpers directly.
 */
#include "forms/MainCommands.h"

#include "cheque/Description_List_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "cheque/Templete_Installer_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "forms/About_UNT.h"
#include "forms/Account_Info_List_UNT.h"
#include "forms/CashPrint_UNT.h"
#include "forms/ChequeAverage_List_UNT.h"
#include "forms/CompanyInfo_UNT.h"
#include "forms/DepositPrint_List_UNT.h"
#include "forms/Indorse_List_UNT.h"
#include "forms/PaymentOrder_Cash_Print_UNT.h"
#include "forms/PaymentOrder_Tarkeen_UNT.h"
#include "forms/PhoneBook_List_UNT.h"
#include "forms/PromissoryNote_Print_UNT.h"
#include "forms/Setting_Tarkeen_UNT.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/MakerSite.h"

// The list is built at the first call and then kept for the life of the program, so the returned
// reference stays valid and callers share one copy.
const std::vector<TMenuCommand> &MainMenuCommands()
{
    static const std::vector<TMenuCommand> commands = [] {
        // The first number puts the entry in a group, 0 to 2, and the second is the command
        // number. The entries are not in numeric order: 408 stands before 404. Keys in brackets
        // are part of the caption, and nothing here binds them.
        std::vector<TMenuCommand> list{
            {0, 501, QStringLiteral("راهنما [F1]"), {}},
            {0, 502, QStringLiteral("بروزرسانی اینترنتی"), {}},
            {0, 504, QStringLiteral("ابزار پشتیبانی از راه دور"), {}},
            {0, 505, QStringLiteral("درباره ما"), {}},
            {0, 506, QStringLiteral("وب سایت نیرل"), {}},
            {0, 507, QStringLiteral("خروج از برنامه"), {}},
            {1, 401, QStringLiteral("تنظیمات"), {}},
            {1, 402, QStringLiteral("ایجاد فایل پشتیبان"), {}},
            {1, 403, QStringLiteral("بازیابی فایل پشتیبان"), {}},
            {1, 405, QStringLiteral("اطلاعات شرکت"), {}},
            {1, 408, QStringLiteral("دفتر تلفن"), {}},
            {1, 404, QStringLiteral("بهینه سازی پایگاه داده"), {}},
            {2, 301, QStringLiteral("مدیریت قالب های چک [F2]"), {}},
            {2, 302, QStringLiteral("چاپ چک [F3]"), {}},
            {2, 315, QStringLiteral("چاپ چک دسته ای"), {}},
            {2, 303, QStringLiteral("چاپ دستور پرداخت چک [F4]"), {}},
            {2, 304, QStringLiteral("چاپ رسید پرداخت چک [F5]"), {}},
            {2, 312, QStringLiteral("چاپ رسید دریافت چک"), {}},
            {2, 310, QStringLiteral("چاپ رسید نقدی"), {}},
            {2, 305, QStringLiteral("پشت نویسی چک [F6]"), {}},
            {2, 306, QStringLiteral("تعریف حساب [F7]"), {}},
            {2, 307, QStringLiteral("شرح های آماده [F8]"), {}},
            {2, 308, QStringLiteral("نصب کننده قالب اینترنتی [F9]"), {}},
            {2, 309, QStringLiteral("چاپ سفته"), {}},
            {2, 311, QStringLiteral("چاپ فیش خواباندن چک به حساب"), {}},
            {2, 313, QStringLiteral("راس گیری"), {}},
            {2, 314, QStringLiteral("چاپ فیش واریز نقدی"), {}},
        };
        // The icon path is derived from the number, so 501 gets ":/menu/Command_501". A new
        // command needs an image resource with that name.
        for (auto &c : list)
            c.Icon = QStringLiteral(":/menu/Command_%1").arg(c.Id);
        return list;
    }();
    return commands;
}

// The steps are copied into the table and into the lambdas that use them, so the caller's Steps
// need not outlive the call. Later changes to it do not reach the table.
TCommandTable ProgramCommands(const TMainWindowSteps &Steps)
{
    // Two pairs of commands share a function and differ only in its argument: 302 and 315 open the
    // cheque form with "0" and "1", and 304 and 312 print a receipt with "0" for payment and "1"
    // for receipt. List forms are opened with fmList, most others with fmNone.
    return {
        {402, Steps.Backup},
        {403, Steps.Restore},
        {301, [] { ExecuteForm(Templete_List_FRM, [](TTemplete_List_FRM &f) { f.init(fmList, QString()); }); }},
        {302, [] { OpenChequeForm({QStringLiteral("0")}); }},
        {315, [] { OpenChequeForm({QStringLiteral("1")}); }},
        {308, [] { ExecuteForm(Templete_Installer_FRM, [](TTemplete_Installer_FRM &f) { f.init(fmNone, QString()); }); }},
        {303, [] { ExecuteForm(PaymentOrder_Tarkeen_FRM, [](TPaymentOrder_Tarkeen_FRM &f) { f.init(fmNone, QString()); }); }},
        {304, [] { ExecuteReceiptPrint(QStringLiteral("0")); }},
        {309, [] { ExecuteForm(PromissoryNote_Print_FRM, [](TPromissoryNote_Print_FRM &f) { f.init(fmNone, QString()); }); }},
        {310,
         [] {
             ExecuteForm(PaymentOrder_Cash_Print_FRM, [](TPaymentOrder_Cash_Print_FRM &f) { f.init(fmNone, QString()); });
         }},
        {311, [] { ExecuteForm(DepositPrint_List_FRM, [](TDepositPrint_List_FRM &f) { f.init(fmList, QString()); }); }},
        {312, [] { ExecuteReceiptPrint(QStringLiteral("1")); }},
        {314, [] { ExecuteForm(CashPrint_FRM, [](TCashPrint_FRM &f) { f.init(fmList, QString()); }); }},
        {313, [] { ExecuteForm(ChequeAverage_List_FRM, [](TChequeAverage_List_FRM &f) { f.init(fmList, QString()); }); }},
        {305, [] { ExecuteForm(Indorse_List_FRM, [](TIndorse_List_FRM &f) { f.init(fmList, QString()); }); }},
        {306, [] { ExecuteForm(Account_Info_List_FRM, [](TAccount_Info_List_FRM &f) { f.init(fmList, QString()); }); }},
        {307, [] { ExecuteForm(Description_List_FRM, [](TDescription_List_FRM &f) { f.init(fmList, QString()); }); }},
        {405,
         [Steps] {
             ExecuteForm(CompanyInfo_FRM, [](TCompanyInfo_FRM &f) { f.init(fmNone, QString()); });
             // Follows the form so that the main window's header shows company data changed there.
             // It runs however the form was closed, since no result is checked.
             Steps.RefreshCompanyHeader();
         }},
        {408, [] { ExecuteForm(PhoneBook_List_FRM, [](TPhoneBook_List_FRM &f) { f.init(fmList, QString()); }); }},
        {404, [] { CompactDatabaseWithMessage(); }},
        {401,
         [Steps] {
             ExecuteForm(Setting_Tarkeen_FRM, [](TSetting_Tarkeen_FRM &f) { f.init(fmNone, QString()); });
             // The settings form is followed by the same refresh as the company form, again
             // without asking whether anything was saved.
             Steps.RefreshCompanyHeader();
         }},
        {502, Steps.CheckForUpdate},
        {504, Steps.RemoteSupport},
        {505, [] { ExecuteForm(About_FRM, [](TAbout_FRM &f) { f.init(fmNone, QString()); }); }},
        {501, [] { ShowHelp(QStringLiteral("Index")); }},
        {506, [] { OpenMakerSite(); }},
        {507, Steps.Exit},
    };
}
