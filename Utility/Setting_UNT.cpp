/*
 * Moves the program's settings between the table Settings and the global record SettingOption.
 * LoadSettings first has InitDefaultSettings carry the values of the ini files into the table,
 * which happens once, then fills a fresh record with defaults, lays the table's rows over it
 * through ApplyRow and assigns the result to SettingOption. The SaveSetting functions go through
 * TryWriteSetting to WriteSetting, which changes the table and leaves SettingOption alone. A row
 * is identified by Category, Code, Type and User_ID, and a setting that is switched off has no
 * row.
 */
#include "Utility/Setting_UNT.h"

#include <QDir>
#include <QLocale>
#include <cmath>

#include "Utility/Application_Info_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

using Tarkeen::Db::Error;

// Gets its defaults and stored values from LoadSettings, so that has to run before the settings
// are read.
TSettingOption SettingOption;

namespace {

// Categories 1 and 9 hold machine-wide rows.
bool IsMachineWide(int Category)
{
    // WriteSetting stores these categories with Type 1 and User_ID 0, the others with Type 2 and
    // User_ID 1. The query in LoadSettings names 1 and 9 again, so a change here has to be made
    // there too, or rows are written where they are not read.
    return Category == 1 || Category == 9;
}

// Filters categories 6 and 7 only; ApplyRow skips a row refused here entirely. Code 30 of category
// 7 passes, code 24 does not. A new code in either category has to be added here before its row
// has any effect on loading.
bool KnownCode(int Category, int Code)
{
    if (Category == 7)
        return Code == 0 || Code == 2 || Code == 3 || Code == 5 || (Code >= 7 && Code <= 15)
               || (Code >= 20 && Code <= 22) || (Code >= 25 && Code <= 49) || (Code >= 101 && Code <= 108);
    if (Category == 6)
        return Code >= 0 && Code <= 9;
    return true;
}

// The pointer leads into o and is valid as long as o is. Null for categories without a set, such
// as 0, whose row (0, 0) only marks the finished migration.
TOptionSet *SetOf(TSettingOption &o, int Category)
{
    switch (Category) {
    case 1: return &o.GeneralOption;
    case 2: return &o.UserInterfaceOption;
    case 3: return &o.TransactionOption;
    case 4: return &o.ReminderOption;
    case 5: return &o.SmsOption;
    case 6: return &o.MessageOption;
    case 7: return &o.Tarkeen;
    case 8: return &o.OtherOption;
    case 9: return &o.NotificationService;
    case 10: return &o.TaxCharge;
    case 11: return &o.PayOperation;
    case 12: return &o.ReciveOperation;
    case 13: return &o.BuyInvoice;
    case 14: return &o.SaleInvoice;
    case 15: return &o.Good;
    default: return nullptr;
    }
}

// Text is read with the C locale, so the decimal point is a dot whatever the user's regional
// settings. Fractions are rounded, halves away from zero: "12.5" gives 13. Null, empty or
// unreadable values give 0.
int Number(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? QLocale::c().toDouble(v.toString().trimmed(), &ok)
                                                      : (ok = true, v.toDouble());
    return ok ? int(std::lround(d)) : 0;
}

// Keeps the fraction that Number would round away: "9.5" stays 9.5. Null or unreadable text gives
// 0.
double NumberText(const QVariant &v)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    return ok ? d : 0;
}

template <typename Enum>
Enum EnumAt(int Position, int Count)
{
    // A stored position outside 0 to Count - 1 falls back to the first value, so a bad row cannot
    // produce an enum value that no code expects. With Count 2, positions 0 and 1 pass, while 2
    // and -1 both give 0. Count has to grow along with the enum.
    return Enum(Position >= 0 && Position < Count ? Position : 0);
}

QDateTime ReadDateTime(const QString &Text)
{
    // Each format has to match the whole text, so the forms are tried in turn until one fits.
    // "2020/01/02" fails the three forms with a time and matches the fourth, which gives midnight.
    for (const char *format : {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd H:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(Text.trimmed(), QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // The same moment SetDefaultSettingOption uses, so unreadable text acts like a setting that
    // was never stored.
    return QDateTime(GetInitialUpdateDate(), QTime(0, 0));
}

// Copies the values of one row into the record.
void ApplyRow(TSettingOption &o, int Category, int Code, const QVariant &Value2, const QVariant &Value3)
{
    // Leaves both the option set and the value fields as the defaults made them.
    if (!KnownCode(Category, Code))
        return;
    if (TOptionSet *set = SetOf(o, Category)) {
        // LoadSettings selects only rows with Value1 <> 0, so the mere arrival of a row means that
        // the option is on.
        set->Include(Code);
        // Codes 2, 3 and 4 of category 14 exclude one another. Should the table hold rows for two
        // of them, the one applied last stays.
        if (Category == 14 && Code >= 2 && Code <= 4)
            for (int other = 2; other <= 4; ++other)
                if (other != Code)
                    set->Exclude(other);
    }
    const int n = Number(Value2);
    const QString text = Value3.toString();
    // The key joins both numbers: category 14 with code 4 gives 14004. It stays unambiguous while
    // codes are below 1000. A code without a case here has its effect through the option set
    // alone.
    switch (Category * 1000 + Code) {
    case 1000: o.PayerName = text; break;
    case 2000: o.AppSkinIndex = n; break;
    case 3001: o.PersonTransaction = EnumAt<TSortDirection>(n, 2); break;
    case 3002: o.BankTransaction = EnumAt<TSortDirection>(n, 2); break;
    case 3003: o.CashTransaction = EnumAt<TSortDirection>(n, 2); break;
    case 4000:
        o.RemindarChequeDay = n;
        // This row uses both value columns: the days come from Value2, the kind of reminder from
        // Value3, where 0 to 3 are accepted.
        o.ChequeReminderType = EnumAt<TChequeReminderSetting>(Number(Value3), 4);
        break;
    case 4003: o.RemindarDay = n; break;
    case 5001: o.SmsUserName = text; break;
    case 5002: o.SmsPassword = text; break;
    case 5003: o.SmsLineNumber = text; break;
    case 5004: o.SmsAPINumber = text; break;
    case 6009: o.SMS_ScheduleReminderDay = n; break;
    case 7012: o.MarginTop = n; break;
    case 7013: o.MarginBottom = n; break;
    case 7014: o.MarginRight = n; break;
    case 7015: o.MarginLeft = n; break;
    case 7020: o.PrintOrientation = n; break;
    case 7021: o.PrintPosition = n; break;
    case 7025: o.FillCharacter = text; break;
    case 7026: o.BeforePrice = text; break;
    case 7027: o.AfterPrice = text; break;
    case 7028: o.BeforePerferazh = text; break;
    case 7029: o.AfterPerferazh = text; break;
    // Here Value3 holds the character and Value2 the count that goes with it; the next two cases
    // work the same way.
    case 7031: o.ClosingAlphabeticDate_Char = text; o.ClosingAlphabeticDate_Count = n; break;
    case 7032: o.ClosingAlphabeticPrice_Char = text; o.ClosingAlphabeticPrice_Count = n; break;
    case 7033: o.ClosingToName_Char = text; o.ClosingToName_Count = n; break;
    case 7036: o.FillToName_Char = text; break;
    case 7037: o.FillAlphabeticPrice_Char = text; break;
    case 7038: o.BeforePrice_EN = text; break;
    case 7039: o.AfterPrice_EN = text; break;
    case 7040: o.BeforePerferazh_EN = text; break;
    case 7041: o.AfterPerferazh_EN = text; break;
    case 7042: o.BeforePrice_AR = text; break;
    case 7043: o.AfterPrice_AR = text; break;
    case 7044: o.BeforePerferazh_AR = text; break;
    case 7045: o.AfterPerferazh_AR = text; break;
    case 7046: o.Unit1_EN = text; break;
    case 7047: o.Unit1_AR = text; break;
    case 7048: o.Unit2_EN = text; break;
    case 7049: o.Unit2_AR = text; break;
    case 8000: o.AutoBackupPath = text; break;
    case 8003: o.LastTemplateUpdate = ReadDateTime(text); break;
    case 8004: o.NirelNotificationLastMsg = text; break;
    case 8005: o.LastXLSPath = text; break;
    case 8007: o.StringSearch = EnumAt<TContainsOptions>(n, 3); break;
    case 9000: o.NotificationService_RemindarChequeDay = n; break;
    case 9002: o.NotificationService_RemindarDay = n; break;
    // Percentages are taken from the text in Value3, since n is already rounded to a whole number.
    case 10001: o.TaxPercent = NumberText(Value3); break;
    case 10002: o.ChargePercent = NumberText(Value3); break;
    case 11000: o.Pay_DefaultCash = n; break;
    case 12000: o.Recive_DefaultCash = n; break;
    case 13000: o.BuyInvoice_DeliveryDay = n; break;
    case 14000: o.SaleInvoice_DeliveryDay = n; break;
    case 14004: o.SaleInvoice_SelectDefualtPerson = n; break;
    case 14006: o.SaleInvoice_SaleMenuButtonHeight = n; break;
    case 14007: o.SaleInvoice_SaleMenuButtonWight = n; break;
    case 14008: o.SaleInvoice_MaxRowCount = n; break;
    default: break;
    }
}

}  // namespace

// Only adds options and sets fields, and clears no option set. It therefore needs a fresh record,
// and has to run before ApplyRow, whose values it would otherwise overwrite.
void SetDefaultSettingOption(TSettingOption &o)
{
    o.StringSearch = coAnywhere;
    o.UserInterfaceOption.Include(0);
    o.AppSkinIndex = 1;
    for (int code : {1, 2, 3})
        o.TransactionOption.Include(code);
    o.PersonTransaction = o.BankTransaction = o.CashTransaction = sdAsc;
    o.ReminderOption.Include(0);
    o.RemindarChequeDay = 5;
    o.RemindarDay = 5;
    o.ChequeReminderType = crsBoth;
    o.SmsAPINumber = QStringLiteral("5");
    o.MarginTop = o.MarginBottom = o.MarginLeft = o.MarginRight = 0;
    o.PrintOrientation = o.PrintPosition = 0;
    o.BeforePrice = QStringLiteral("/");
    o.AfterPrice = QStringLiteral("--/");
    o.BeforePerferazh = QStringLiteral("#");
    o.AfterPerferazh = QStringLiteral("RLS");
    o.FillCharacter = QStringLiteral("*");
    o.BeforePrice_EN = QStringLiteral("--/");
    o.AfterPrice_EN = QStringLiteral("/");
    o.BeforePerferazh_EN = QStringLiteral("#");
    o.AfterPerferazh_EN = QStringLiteral("$");
    o.BeforePrice_AR = QStringLiteral("/");
    o.AfterPrice_AR = QStringLiteral("--/");
    o.BeforePerferazh_AR = QStringLiteral("#");
    o.AfterPerferazh_AR = QStringLiteral("DHM");
    o.Unit1_EN = QStringLiteral("Dollars");
    o.Unit2_EN = QStringLiteral("Cents");
    o.Unit1_AR = QStringLiteral("درهماً إماراتياً");
    o.Unit2_AR = QStringLiteral("فلساً");
    o.ClosingAlphabeticDate_Char = o.ClosingAlphabeticPrice_Char = o.ClosingToName_Char = QStringLiteral("*");
    o.ClosingAlphabeticDate_Count = o.ClosingAlphabeticPrice_Count = o.ClosingToName_Count = 0;
    o.LastTemplateUpdate = QDateTime(GetInitialUpdateDate(), QTime(0, 0));
    o.LastXLSPath = QStringLiteral(".");
    o.NotificationService.Include(0);
    o.NotificationService_RemindarChequeDay = 5;
    o.NotificationService.Include(2);
    o.NotificationService_RemindarDay = 5;
    o.SMS_ScheduleReminderDay = 1;
    o.SaleInvoice.Include(8);
    o.SaleInvoice_MaxRowCount = 0;
}

// Replaces the row of one setting. With Value1 false the old row is deleted and none is inserted,
// so Value2 and Value3 are dropped. Database errors leave as exceptions; TryWriteSetting turns
// them into a result.
void WriteSetting(int Category, int Code, bool Value1, const QVariant &Value2, const QVariant &Value3)
{
    Tarkeen::Db::Connection &c = ProgramConnection();
    const int type = IsMachineWide(Category) ? 1 : 2;
    const int user = IsMachineWide(Category) ? 0 : 1;
    // Delete and insert are committed together, so a failing insert does not cost the user the old
    // value. Deleting first also keeps a repeated save from piling up rows for the same key.
    Tarkeen::Db::Transaction t(c);
    c.Exec(QStringLiteral("DELETE FROM Settings WHERE Category = ? AND Code = ? AND Type = ? AND User_ID = ?"),
           QVariantList{Category, Code, type, user});
    // tmp is written as 0 because LoadSettings reads only such rows.
    if (Value1)
        c.Exec(QStringLiteral("INSERT INTO Settings (Category, Code, tmp, Value1, Value2, Value3, Type, User_ID) "
                              "VALUES (?, ?, 0, 1, ?, ?, ?, ?)"),
               QVariantList{Category, Code, Value2, Value3, type, user});
    t.Commit();
}

namespace {

// WriteSetting with its failure written to the log; Error receives the reason.
bool TryWriteSetting(int Category, int Code, bool Value1, const QVariant &Value2, const QVariant &Value3,
                     QString &Error)
{
    // The exception ends here, so a caller with several settings to write can go on after one
    // fails. Error is changed only on failure.
    try {
        WriteSetting(Category, Code, Value1, Value2, Value3);
        return true;
    } catch (const std::exception &e) {
        Error = QString::fromUtf8(e.what());
    }
    WriteLog(QStringLiteral("SaveSetting (%1,%2) -- %3").arg(Category).arg(Code).arg(Error));
    return false;
}

void MsgSettingNotSaved(const QString &Details)
{
    ShowMessageOK(QStringLiteral("ذخیره تنظیمات"),
                  QStringLiteral("تغییر تنظیمات ذخیره نشد و مقدار قبلی آن به جای خود باقی ماند."), mkError, Details);
}

}  // namespace

// Shows the failure itself, so callers need no message of their own and can use the answer to
// restore their controls. Code that writes many settings in a row calls TryWriteSetting instead,
// to avoid one box for each failure.
bool SaveSetting(int Category, int Code, bool Value1, const QVariant &Value2, const QVariant &Value3)
{
    QString error;
    if (TryWriteSetting(Category, Code, Value1, Value2, Value3, error))
        return true;
    MsgSettingNotSaved(error);
    return false;
}

bool SaveSettingBool(int Category, int Code, bool On)
{
    return SaveSetting(Category, Code, On);
}

bool SaveSettingInt(int Category, int Code, int Number)
{
    // Value1 is fixed at true, so the number 0 is stored as a row and does not remove the setting.
    return SaveSetting(Category, Code, true, Number);
}

bool SaveSettingStr(int Category, int Code, const QString &Text)
{
    // Text belongs in Value3, where ApplyRow looks for it. Empty text is stored too and on loading
    // replaces a default such as "*".
    return SaveSetting(Category, Code, true, QVariant(), Text);
}

bool SaveSettingBoolInt(int Category, int Code, bool On, int Number)
{
    // Switching off deletes the row, and Number is lost with it.
    return SaveSetting(Category, Code, On, Number);
}

bool SaveSettingBoolStr(int Category, int Code, bool On, const QString &Text)
{
    return SaveSetting(Category, Code, On, QVariant(), Text);
}

void InitDefaultSettings()
{
    // The row (0, 0) is the mark that the migration has run. It is looked up under the Type and
    // User_ID that WriteSetting gives to category 0.
    const QVariant done = ProgramConnection().Scalar(
        QStringLiteral("SELECT count(*) FROM Settings WHERE Category = 0 AND Code = 0 AND Type = 2 AND User_ID = 1"));
    if (done.toInt() > 0)
        return;
    // Every step is tried; the user hears once of the steps that failed.
    QString failure;
    // Keeps the first reason only; TryWriteSetting has logged every one.
    const auto Migrate = [&failure](int Category, int Code, bool Value1, const QVariant &Value2 = {},
                                    const QVariant &Value3 = {}) {
        QString error;
        if (!TryWriteSetting(Category, Code, Value1, Value2, Value3, error) && failure.isEmpty())
            failure = error;
    };
    const TSmartINI configuration(QStringLiteral("Configuration.ini"));
    const TSmartINI lastValues(QStringLiteral("Setting.dat"));
    // Only the word "true", in any letter case, switches a flag on. The fallback applies when the
    // key is missing.
    const auto flag = [&](const char *key, const char *fallback) {
        return configuration.ReadString(QStringLiteral("General"), QLatin1String(key), QLatin1String(fallback))
                   .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    Migrate(2, 1, flag("SaveFromSetting", "false"));
    Migrate(4, 3, true);
    Migrate(8, 0, true, QVariant(),
            configuration.ReadString(QStringLiteral("General"), QStringLiteral("BackupPath"),
                                     GetDataPath() + QStringLiteral("Backup")));
    const int windows = GetWindowsVersionCode();
    if (windows >= 2 && windows <= 4)
        Migrate(8, 1, flag("AutoCompletion", "true"));
    Migrate(3, 0, true);
    for (int code : {0, 7, 8})
        Migrate(6, code, true);
    for (int code : {30, 2, 3, 103, 104, 101, 102, 105, 107, 108})
        Migrate(7, code, true);
    // The codes are those ApplyRow reads into the margins, PrintOrientation and PrintPosition. A
    // missing key gives 0, which is also the default of these fields.
    const struct { int code; const char *section; const char *key; } numbers[] = {
        {12, "Margin", "Top"}, {13, "Margin", "Buttom"}, {14, "Margin", "Right"}, {15, "Margin", "Left"},
        {20, "PrintSetting", "Orientation"}, {21, "PrintSetting", "Position"}};
    for (const auto &n : numbers)
        Migrate(7, n.code, true, lastValues.ReadInteger(QLatin1String(n.section), QLatin1String(n.key), 0));
    Migrate(7, 34, true);
    Migrate(11, 0, true, 1);
    Migrate(12, 0, true, 1);
    // Last, so that an interrupted migration runs again at the next start.
    Migrate(0, 0, true);
    if (!failure.isEmpty())
        MsgSettingNotSaved(failure);
}

void LoadSettings()
{
    // Filled apart from SettingOption, so an exception from the query leaves the settings in use
    // as they were.
    TSettingOption record;
    InitDefaultSettings();
    Tarkeen::Db::Query q(&ProgramConnection());
    // The two halves mirror how WriteSetting files its rows. A row whose Type or User_ID does not
    // suit its category is passed over.
    q.SetSQL(QStringLiteral(
        "SELECT Category, Code, Value2, Value3 FROM Settings "
        "WHERE Value1 <> 0 AND tmp = 0 AND Type = 2 AND User_ID = 1 AND Category NOT IN (1, 9) "
        "UNION ALL "
        "SELECT Category, Code, Value2, Value3 FROM Settings "
        "WHERE Value1 <> 0 AND tmp = 0 AND Type = 1 AND User_ID = 0 AND Category IN (1, 9)"));
    q.Open();
    // Defaults come first, so a field without a stored row keeps its default and a stored value
    // wins.
    SetDefaultSettingOption(record);
    for (q.First(); !q.Eof(); q.Next())
        ApplyRow(record, q.FieldByName(QStringLiteral("Category")).AsInteger(),
                 q.FieldByName(QStringLiteral("Code")).AsInteger(), q.FieldByName(QStringLiteral("Value2")).Value(),
                 q.FieldByName(QStringLiteral("Value3")).Value());
    SettingOption = record;
}

// The configuration is read at each call, so a changed folder name counts from the next call on.
// The name is appended to the data path; without an entry the folder is "Prints" there.
QString GetPrintsFolder()
{
    const TSmartINI configuration(QStringLiteral("Configuration.ini"));
    QString folder = GetDataPath()
                     + configuration.ReadString(QStringLiteral("Configuration.ini"), QStringLiteral("Prints"),
                                                QStringLiteral("Prints"));
    // GetReportFileName appends the name directly, so without the closing slash "Prints" and "A"
    // would become "PrintsA.fr3" beside the folder.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
