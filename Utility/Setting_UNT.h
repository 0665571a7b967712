#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <bitset>

#include "controls/SearchCollectionItem_UNT.h"

enum TSortDirection { sdAsc, sdDesc };
enum TChequeReminderSetting { crsBoth, crsReceipt, crsPayment, crsNone };

// The codes of one category that are on.
class TOptionSet
{
public:
    explicit TOptionSet(int HighestCode = 7) : FHighest(HighestCode) {}
    bool Has(int Code) const { return Code >= 0 && Code <= FHighest && FBits.test(std::size_t(Code)); }
    void Include(int Code) { if (Code >= 0 && Code <= FHighest) FBits.set(std::size_t(Code)); }
    void Exclude(int Code) { if (Code >= 0 && Code <= FHighest) FBits.reset(std::size_t(Code)); }
    void Clear() { FBits.reset(); }
    bool IsEmpty() const { return FBits.none(); }
    int HighestCode() const { return FHighest; }
    bool operator==(const TOptionSet &o) const = default;

private:
    int FHighest;
    std::bitset<112> FBits;
};

// Every program option; rows of the table Settings by category and code.
struct TSettingOption
{
    TOptionSet GeneralOption{7};          // category 1
    QString PayerName;                    // (1,0)
    TOptionSet UserInterfaceOption{7};    // 2
    int AppSkinIndex = 0;                 // (2,0)
    TOptionSet TransactionOption{7};      // 3
    TSortDirection PersonTransaction = sdAsc;  // (3,1)
    TSortDirection BankTransaction = sdAsc;    // (3,2)
    TSortDirection CashTransaction = sdAsc;    // (3,3)
    TOptionSet ReminderOption{7};         // 4
    int RemindarChequeDay = 0;            // (4,0)
    int RemindarDay = 0;                  // (4,3)
    TChequeReminderSetting ChequeReminderType = crsBoth;  // (4,0) Value3
    TOptionSet SmsOption{7};              // 5
    QString SmsUserName, SmsPassword, SmsLineNumber, SmsAPINumber;  // (5,1)-(5,4)
    TOptionSet MessageOption{15};         // 6
    TOptionSet Tarkeen{111};              // 7, the cheque options
    QString FillCharacter;                // (7,25)
    QString BeforePrice, AfterPrice, BeforePerferazh, AfterPerferazh;              // (7,26)-(7,29)
    QString BeforePrice_EN, AfterPrice_EN, BeforePerferazh_EN, AfterPerferazh_EN;  // (7,38)-(7,41)
    QString BeforePrice_AR, AfterPrice_AR, BeforePerferazh_AR, AfterPerferazh_AR;  // (7,42)-(7,45)
    QString Unit1_EN, Unit2_EN;           // (7,46), (7,48)
    QString Unit1_AR, Unit2_AR;           // (7,47), (7,49)
    int MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;  // (7,12), (7,13), (7,15), (7,14)
    int PrintOrientation = 0, PrintPosition = 0;                           // (7,20), (7,21)
    QString ClosingAlphabeticDate_Char;   // (7,31)
    int ClosingAlphabeticDate_Count = 0;
    QString ClosingAlphabeticPrice_Char;  // (7,32)
    int ClosingAlphabeticPrice_Count = 0;
    QString ClosingToName_Char;           // (7,33)
    int ClosingToName_Count = 0;
    QString FillToName_Char, FillAlphabeticPrice_Char;  // (7,36), (7,37)
    TOptionSet OtherOption{7};            // 8
    QString AutoBackupPath;               // (8,0)
    QDateTime LastTemplateUpdate;         // (8,3)
    QString NirelNotificationLastMsg;     // (8,4)
    QString LastXLSPath;                  // (8,5)
    TContainsOptions StringSearch = coAnywhere;  // (8,7)
    TOptionSet NotificationService{7};    // 9
    int NotificationService_RemindarChequeDay = 0, NotificationService_RemindarDay = 0;  // (9,0), (9,2)
    TOptionSet TaxCharge{7};              // 10
    double TaxPercent = 0, ChargePercent = 0;  // (10,1), (10,2)
    TOptionSet PayOperation{7};           // 11
    int Pay_DefaultCash = 0;              // (11,0)
    TOptionSet ReciveOperation{7};        // 12
    int Recive_DefaultCash = 0;           // (12,0)
    TOptionSet BuyInvoice{7};             // 13
    int BuyInvoice_DeliveryDay = 0;       // (13,0)
    TOptionSet SaleInvoice{15};           // 14
    int SaleInvoice_DeliveryDay = 0, SaleInvoice_SelectDefualtPerson = 0, SaleInvoice_SaleMenuButtonHeight = 0,
        SaleInvoice_SaleMenuButtonWight = 0, SaleInvoice_MaxRowCount = 0;  // (14,0), (14,4), (14,6), (14,7), (14,8)
    int SMS_ScheduleReminderDay = 0;      // (6,9)
    TOptionSet Good{7};                   // 15
};

// The one record of the running program.
extern TSettingOption SettingOption;

// Fills SettingOption from the table (after the first-run migration);
// database errors raise Tarkeen::Db::Error.
void LoadSettings();
// Moves the options that older versions kept in INI files into the table;
// does nothing once the row (0,0) exists.
void InitDefaultSettings();
// The built-in defaults.
void SetDefaultSettingOption(TSettingOption &Option);

// Replaces the option's row in one transaction: removes it, then writes it
// again when Value1 is on. An invalid QVariant stores null. A failure keeps
// the old row, writes a log line and tells the user; the answer is false
// then, so the form can show the stored value again.
bool SaveSetting(int Category, int Code, bool Value1, const QVariant &Value2 = {}, const QVariant &Value3 = {});
// The same, raising Tarkeen::Db::Error (for steps that must fail whole).
void WriteSetting(int Category, int Code, bool Value1, const QVariant &Value2 = {}, const QVariant &Value3 = {});
bool SaveSettingBool(int Category, int Code, bool On);
bool SaveSettingInt(int Category, int Code, int Number);
bool SaveSettingStr(int Category, int Code, const QString &Text);
bool SaveSettingBoolInt(int Category, int Code, bool On, int Number);
bool SaveSettingBoolStr(int Category, int Code, bool On, const QString &Text);

// The folder of the report templates, with a trailing "/".
QString GetPrintsFolder();
