/*
 * Gives report templates a set of callable functions. A constant table describes them,
 * registration turns each row into a registry entry, and the entry's callback leads back to a
 * single dispatcher that picks the work by name. The dispatcher first brings its arguments to text
 * or to Currency through the local helpers, then hands them to the date, number and text
 * utilities. Nothing is kept between calls. A new function needs both a table row, which makes it
 * known to templates, and a branch in the dispatcher, which gives it a value.
 */
#include "Utility/FastReport_Function_UNT.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>

#include "Utility/SmartDate_UNT.h"
#include "Utility/String_Utility_UNT.h"
#include "Utility/UConvert.h"
#include "platform/db/Currency.h"
#include "platform/report/ReportExpression.h"

using Tarkeen::Db::Currency;

namespace {

struct FunctionInfo
{
    const char *Name;
    // Serves as both the least and the greatest number of arguments, so no function here has
    // optional ones.
    int Args;
    const char *Declaration;
    const char *Description;
};

// Register and Unregister both walk this table, so what is added and what is removed cannot drift
// apart. Names are read as Latin-1 and must stay ASCII; descriptions are read as UTF-8.
const FunctionInfo Functions[] = {
    {"NowShamsiDate", 0, "function NowShamsiDate : String", "تاریخ شمسی امروز"},
    {"ConvertDate", 1, "function ConvertDate(Value:String) : String", "تبدیل تاریخ شمسی به حروف"},
    {"AddComma", 1, "function AddComma(Value:String) : String", "جداسازی سه رقم سه رقم"},
    {"DeleteComma", 1, "function DeleteComma(Value:String) : String", "حذف سه رقم سه رقم"},
    {"FileExists", 1, "function FileExists(FileName:String) : Boolean", "بررسی وجود فایل"},
    {"Convert", 1, "function Convert(Value:String) : String", "تبدیل ارقام به حروف"},
    {"StandardDate", 1, "function StandardDate(Value:String) : String", "استاندارد کردن فرمت تاریخ شمسی"},
    {"GetDenotaion", 1, "function GetDenotaion(Value:Currency) : String", "نمایش ماهیت حساب"},
    {"StrToCurr", 1, "function StrToCurr(Value:String) : Currency", "تبدیل حروف به عدد"},
    {"CurrToStr", 1, "function CurrToStr(Value:Extended) : String", "تبدیل عدد به حروف"},
    {"ReadProperty", 3, "function ReadProperty(ASection:String;AName:String;ADefault:String) : String;",
     "خواندن اطلاعات از فایل"},
};

std::optional<Currency> AsAmount(const QVariant &Value)
{
    // The exact type is tested first because value<Currency>() on an unrelated type would answer a
    // default Currency, which looks like a real amount.
    if (Value.metaType() != QMetaType::fromType<Currency>())
        return std::nullopt;
    return Value.value<Currency>();
}

// An amount reaches a function as its plain text ("12500.25"), as a number does.
QString TextOf(const QVariant &Value)
{
    const auto amount = AsAmount(Value);
    return amount ? amount->ToString() : Tarkeen::ReportValueText(Value);
}

QString Text(const QVariantList &Params, int Index)
{
    // An argument that was not passed reads as an empty text instead of indexing past the list.
    return Index < Params.size() ? TextOf(Params[Index]) : QString();
}

// Tells by stored type, not by content: the text "12" is not a number here and takes the callers'
// parsing path.
bool IsNumber(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Currency holds about 922 trillion; beyond that a value is not an amount.
std::optional<Currency> CurrencyOf(double Value)
{
    // NaN has to be caught by isfinite, since its comparison with the limit would be false and let
    // it through. The limit of 9.2e14 stays just under what Currency can hold.
    if (!std::isfinite(Value) || std::abs(Value) >= 9.2e14)
        return std::nullopt;
    return Currency::FromDouble(Value);
}

// An amount argument: a number as it is, a text with "." as its decimal point
// (and "," between thousands, as amounts are printed).
std::optional<Currency> Amount(const QVariant &Value)
{
    // A Currency is answered before the number test, so it never takes a detour through double.
    if (const auto amount = AsAmount(Value))
        return amount;
    if (IsNumber(Value))
        return CurrencyOf(Value.toDouble());
    return Currency::Parse(Tarkeen::ReportValueText(Value).trimmed());
}

// A number written by the program's number format: "." decimal point and no
// thousands separator.
std::optional<double> PlainNumber(const QVariant &Value)
{
    if (IsNumber(Value))
        return Value.toDouble();
    bool ok = false;
    // The C locale keeps the reading independent of the regional settings of the machine.
    const double v = QLocale::c().toDouble(Tarkeen::ReportValueText(Value).trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

QString ReportFunctionCategory()
{
    return QStringLiteral("توابع نیرل");
}

QVariant TFunctions::CallMethod(const QString &Name, const QVariantList &Params)
{
    // Templates may write a name in any case; the branches below compare with capitals only.
    const QString name = Name.toUpper();
    if (name == QLatin1String("NOWSHAMSIDATE"))
        return GetTodayPersianDate(QStringLiteral("/"));
    if (name == QLatin1String("CONVERTDATE"))
        return DateToWords(Text(Params, 0), false);
    if (name == QLatin1String("ADDCOMMA"))
        return FormatThousands(Text(Params, 0));
    if (name == QLatin1String("DELETECOMMA"))
        return RemoveThousandSeparators(Text(Params, 0));
    if (name == QLatin1String("FILEEXISTS")) {
        const QString file = Text(Params, 0);
        // A folder answers false, as does an empty name.
        return !file.isEmpty() && QFileInfo(file).isFile();
    }
    if (name == QLatin1String("CONVERT"))
        return NumberToWords(Text(Params, 0));
    if (name == QLatin1String("STANDARDDATE"))
        return NormalizePersianDate(Text(Params, 0));
    if (name == QLatin1String("GETDENOTAION")) {
        // value(0) answers an invalid QVariant for an empty list, where operator[] would need the
        // element to exist.
        const auto amount = Amount(Params.value(0));
        return amount ? QVariant(GetBalanceStatus(amount->ToDouble())) : QVariant();
    }
    if (name == QLatin1String("STRTOCURR")) {
        // Read as the program reads amounts it is given as text: no thousands separators.
        const QString text = Text(Params, 0).trimmed();
        // Parse alone would accept grouped digits, so a comma is refused beforehand: "1250.5"
        // gives 1250.5, "1,250.5" gives an invalid value.
        const auto amount = text.contains(QLatin1Char(',')) ? std::nullopt : Currency::Parse(text);
        return amount ? QVariant(amount->ToDouble()) : QVariant();
    }
    if (name == QLatin1String("CURRTOSTR")) {
        if (const auto amount = AsAmount(Params.value(0)))
            return amount->ToString();
        // Anything but a Currency must pass two tests, being a plain number and lying within
        // Currency's range; failing either leaves the answer invalid.
        const auto number = PlainNumber(Params.value(0));
        const auto amount = number ? CurrencyOf(*number) : std::nullopt;
        return amount ? QVariant(amount->ToString()) : QVariant();
    }
    if (name == QLatin1String("READPROPERTY"))
        return QString();
    return {};
}

void TFunctions::Register(Tarkeen::ReportFunctionRegistry &Registry)
{
    for (const FunctionInfo &f : Functions) {
        Tarkeen::ReportFunction function;
        function.name = QLatin1String(f.Name);
        function.declaration = QString::fromUtf8(f.Declaration);
        function.description = QString::fromUtf8(f.Description);
        function.category = ReportFunctionCategory();
        function.minArgs = function.maxArgs = f.Args;
        // The name is captured as a copy because the callback outlives this loop's local, which is
        // moved into the registry on the next line.
        function.call = [name = function.name](const QVariantList &Params) { return CallMethod(name, Params); };
        Registry.add(std::move(function));
    }
}

void TFunctions::Unregister(Tarkeen::ReportFunctionRegistry &Registry)
{
    for (const FunctionInfo &f : Functions)
        Registry.remove(QLatin1String(f.Name));
}
