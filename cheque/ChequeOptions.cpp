/*
 * Keeps the cheque form's options in one table and derives the rest from it: building the
 * controls, loading them from a settings record, saving changes and filling ChequeInput for the
 * layout. A row ties a setting code to a control, its place on a page and the fields it reads and
 * feeds. Rows may share a code, and are then saved together, or share a control, and then the
 * language tab can decide between them. Build must run before Load, Connect, Save or Read, which
 * work on the controls it creates. Loading can set off change handlers, so Connect takes a Quiet
 * callback that holds back saving.
 */
#include "cheque/ChequeOptions.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "cheque/ChequeFormWidgets.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartComboControl_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

namespace {

using W = TChequeOptionWidgets;
using S = TSettingOption;
using C = TOptionControl;
using P = TOptionPage;
constexpr ChequeLanguage Fa = ChequeLanguage::Persian, En = ChequeLanguage::English, Ar = ChequeLanguage::Arabic;

// Puts a control's value into the input field at the end of Path.
template <auto... Path>
void Into(ChequeInput &In, const TOptionValue &Value)
{
    // The fold applies the member pointers from left to right, so closingDate followed by count
    // reaches In.closingDate.count. The result is bound by reference; a copy would leave the input
    // unchanged.
    auto &field = (In .* ... .* Path);
    using T = std::remove_cvref_t<decltype(field)>;
    // The field's type, not the row's control, picks which part of the value is used. The fill
    // counts are stored as text but land in int fields, so they take Number. A field that is
    // neither bool nor int must accept a QString.
    if constexpr (std::is_same_v<T, bool>)
        field = Value.On;
    else if constexpr (std::is_same_v<T, int>)
        field = Value.Number;
    else
        field = Value.Text;
}

// Row order carries meaning. Build creates a control from its first row, and Load and Connect take
// the first row that applies to the tab, so for FillCharacter_CHK code 36 comes before 37. Rows
// that share a control, such as the three for BeforePrice_EDT, should agree on place and length,
// because the later ones are skipped when building. The unit name rows have no Input, so
// ReadChequeOptions leaves unitName and hundredthName alone.
std::vector<TChequeOption> MakeTable()
{
    const QString margin = QStringLiteral("حاشیه از ");
    // Codes 36 and 37 both list FillCharacter_CHK, so saving either one stores the state of the
    // box along with that code's own count. The closing codes 31 to 33 have three rows each:
    // switch, character and count.
    return {
        // The features page: boxes in columns of four.
        {.Code = 0, .Name = "IsToman_CHK", .Widget = &W::IsToman_CHK, .Caption = QStringLiteral("چاپ مبلغ به تومان"),
         .Row = 0, .Column = 0, .Input = Into<&ChequeInput::toman>},
        {.Code = 8, .Name = "WithoutDate_CHK", .Widget = &W::WithoutDate_CHK, .Caption = QStringLiteral("بدون تاریخ"),
         .Row = 1, .Column = 0, .Input = Into<&ChequeInput::withoutDate>},
        {.Code = 30, .Name = "DayName_CHK", .Widget = &W::DayName_CHK, .Caption = QStringLiteral("چاپ نام روز هفته"),
         .Row = 2, .Column = 0, .Input = Into<&ChequeInput::dayName>},
        {.Code = 10, .Name = "IsPrintFor_CHK", .Widget = &W::IsPrintFor_CHK, .Caption = QStringLiteral("چاپ بابت"),
         .Row = 3, .Column = 0, .Input = Into<&ChequeInput::printFor>},
        {.Code = 2, .Name = "IsWordWrap_CHK", .Widget = &W::IsWordWrap_CHK, .Caption = QStringLiteral("چاپ چند خطی"),
         .Row = 0, .Column = 1, .Input = Into<&ChequeInput::wordWrap>},
        {.Code = 3, .Name = "AutoFill_CHK", .Widget = &W::AutoFill_CHK, .Caption = QStringLiteral("چاپ پرکننده سطر"),
         .Row = 1, .Column = 1, .Input = Into<&ChequeInput::autoFill>},
        {.Code = 11, .Name = "ImagePreview_CHK", .Widget = &W::ImagePreview_CHK,
         .Caption = QStringLiteral("تصویر در پیش نمایش"), .Row = 2, .Column = 1, .Input = Into<&ChequeInput::imagePreview>},
        {.Code = 5, .Name = "IsNegativePrice_CHK", .Widget = &W::IsNegativePrice_CHK,
         .Caption = QStringLiteral("چاپ نگاتیو مبلغ"), .Row = 3, .Column = 1, .Input = Into<&ChequeInput::negativePrice>},
        {.Code = 9, .Name = "IsNegativeDate_CHK", .Widget = &W::IsNegativeDate_CHK,
         .Caption = QStringLiteral("چاپ نگاتیو تاریخ"), .Row = 0, .Column = 2, .Input = Into<&ChequeInput::negativeDate>},
        {.Code = 7, .Name = "IsNegativePerferazh_CHK", .Widget = &W::IsNegativePerferazh_CHK,
         .Caption = QStringLiteral("چاپ نگاتیو پرفراژ"), .Row = 1, .Column = 2,
         .Input = Into<&ChequeInput::negativePerferazh>},

        // Which items print.
        {.Code = 101, .Name = "IsVisibleDate_CHK", .Widget = &W::IsVisibleDate_CHK,
         .Caption = QStringLiteral("چاپ تاریخ عددی"), .Page = P::Display, .Row = 0, .Column = 0,
         .Input = Into<&ChequeInput::showDate>},
        {.Code = 102, .Name = "IsVisibleAlphabeticDate_CHK", .Widget = &W::IsVisibleAlphabeticDate_CHK,
         .Caption = QStringLiteral("چاپ تاریخ حروفی"), .Page = P::Display, .Row = 1, .Column = 0,
         .Input = Into<&ChequeInput::showAlphabeticDate>},
        {.Code = 103, .Name = "IsVisiblePrice_CHK", .Widget = &W::IsVisiblePrice_CHK,
         .Caption = QStringLiteral("چاپ مبلغ عددی"), .Page = P::Display, .Row = 2, .Column = 0,
         .Input = Into<&ChequeInput::showPrice>},
        {.Code = 104, .Name = "IsVisibleAlphabeticPrice_CHK", .Widget = &W::IsVisibleAlphabeticPrice_CHK,
         .Caption = QStringLiteral("چاپ مبلغ حروفی"), .Page = P::Display, .Row = 3, .Column = 0,
         .Input = Into<&ChequeInput::showAlphabeticPrice>},
        {.Code = 105, .Name = "IsVisibleToName_CHK", .Widget = &W::IsVisibleToName_CHK,
         .Caption = QStringLiteral("چاپ در وجه"), .Page = P::Display, .Row = 0, .Column = 1,
         .Input = Into<&ChequeInput::showToName>},
        {.Code = 106, .Name = "IsVisibleLine_CHK", .Widget = &W::IsVisibleLine_CHK,
         .Caption = QStringLiteral("چاپ عدم حواله کرد"), .Page = P::Display, .Row = 1, .Column = 1,
         .Input = Into<&ChequeInput::showLine>},
        {.Code = 107, .Name = "IsVisiblePerferazh", .Widget = &W::IsVisiblePerferazh, .Caption = QStringLiteral("چاپ پرفراژ"),
         .Page = P::Display, .Row = 2, .Column = 1, .Input = Into<&ChequeInput::showPerferazh>},
        {.Code = 108, .Name = "IsVisibleDescription_CHK", .Widget = &W::IsVisibleDescription_CHK,
         .Caption = QStringLiteral("چاپ توضیحات ثابت"), .Page = P::Display, .Row = 3, .Column = 1,
         .Input = Into<&ChequeInput::showDescription>},

        // The print page: millimetres added to the margins, the sheet and the printer.
        {.Code = 12, .Control = C::Number, .Name = "Top_Margin_EDT", .Widget = &W::Top_Margin_EDT,
         .Caption = margin + QStringLiteral("بالا :"), .Page = P::Print, .Row = 0, .Column = 0, .MaxLength = 3,
         .Width = 60, .Number = &S::MarginTop, .Input = Into<&ChequeInput::marginTop>},
        {.Code = 13, .Control = C::Number, .Name = "Buttom_Margin_EDT", .Widget = &W::Buttom_Margin_EDT,
         .Caption = margin + QStringLiteral("پایین :"), .Page = P::Print, .Row = 1, .Column = 0, .MaxLength = 3,
         .Width = 60, .Number = &S::MarginBottom, .Input = Into<&ChequeInput::marginBottom>},
        {.Code = 14, .Control = C::Number, .Name = "Right_Margin_EDT", .Widget = &W::Right_Margin_EDT,
         .Caption = margin + QStringLiteral("راست :"), .Page = P::Print, .Row = 2, .Column = 0, .MaxLength = 3,
         .Width = 60, .Number = &S::MarginRight, .Input = Into<&ChequeInput::marginRight>},
        {.Code = 15, .Control = C::Number, .Name = "Left_Margin_EDT", .Widget = &W::Left_Margin_EDT,
         .Caption = margin + QStringLiteral("چپ :"), .Page = P::Print, .Row = 3, .Column = 0, .MaxLength = 3,
         .Width = 60, .Number = &S::MarginLeft, .Input = Into<&ChequeInput::marginLeft>},
        {.Code = 20, .Control = C::List, .Name = "Orientation_CMB", .Widget = &W::Orientation_CMB,
         .Caption = QStringLiteral("جهت کاغذ :"), .Page = P::Print, .Row = 0, .Column = 2,
         .Items = {QStringLiteral("لبه افقی (Landscape)"), QStringLiteral("لبه عمودی (Portrait)")},
         .Number = &S::PrintOrientation, .Input = Into<&ChequeInput::orientation>},
        {.Code = 21, .Control = C::List, .Name = "Position_CMB", .Widget = &W::Position_CMB,
         .Caption = QStringLiteral("محل چک در کاغذ :"), .Page = P::Print, .Row = 1, .Column = 2,
         .Items = {QStringLiteral("بالا وسط - پیش فرض"), QStringLiteral("بالا راست"), QStringLiteral("بالا چپ"),
                   QStringLiteral("پایین وسط"), QStringLiteral("پایین راست"), QStringLiteral("پایین چپ"),
                   QStringLiteral("اتوماتیک - Auto Sence")},
         .Number = &S::PrintPosition, .Input = Into<&ChequeInput::position>},
        {.Code = 22, .Name = "DotMatrixPrinter_CHK", .Widget = &W::DotMatrixPrinter_CHK,
         .Caption = QStringLiteral("چاپگر سوزنی"), .Page = P::Print, .Row = 2, .Column = 3,
         .Input = Into<&ChequeInput::dotMatrix>},
        {.Code = 35, .Name = "SwapParer_CHK", .Widget = &W::SwapParer_CHK, .Caption = QStringLiteral("تطبیق اندازه کاغذ"),
         .Page = P::Print, .Row = 3, .Column = 3, .Input = Into<&ChequeInput::swapPaper>},

        // The currency's names for the English and Arabic words.
        {.Code = 46, .Control = C::Text, .Name = "Unit1_EDT", .Widget = &W::Unit1_EDT, .Caption = QStringLiteral("واحد پول :"),
         .Page = P::Units, .Row = 0, .Column = 0, .Language = En, .MaxLength = 50, .Text = &S::Unit1_EN},
        {.Code = 47, .Control = C::Text, .Name = "Unit1_EDT", .Widget = &W::Unit1_EDT, .Caption = QStringLiteral("واحد پول :"),
         .Page = P::Units, .Row = 0, .Column = 0, .Language = Ar, .MaxLength = 50, .Text = &S::Unit1_AR},
        {.Code = 48, .Control = C::Text, .Name = "Unit2_EDT", .Widget = &W::Unit2_EDT,
         .Caption = QStringLiteral("واحد پول (جزء) :"), .Page = P::Units, .Row = 1, .Column = 0, .Language = En,
         .MaxLength = 50, .Text = &S::Unit2_EN},
        {.Code = 49, .Control = C::Text, .Name = "Unit2_EDT", .Widget = &W::Unit2_EDT,
         .Caption = QStringLiteral("واحد پول (جزء) :"), .Page = P::Units, .Row = 1, .Column = 0, .Language = Ar,
         .MaxLength = 50, .Text = &S::Unit2_AR},

        // The fill characters. Their box only enables the two counts; a count writes both rows.
        {.Code = 25, .Control = C::Text, .Name = "FillCharacter_EDT", .Widget = &W::FillCharacter_EDT,
         .Caption = QStringLiteral("کاراکتر پرکننده :"), .Page = P::Fill, .Row = 0, .Column = 0, .MaxLength = 1,
         .Text = &S::FillCharacter, .Input = Into<&ChequeInput::fillCharacter>},
        {.Code = 36, .Name = "FillCharacter_CHK", .Widget = &W::FillCharacter_CHK,
         .Caption = QStringLiteral("تعداد کاراکتر پرکننده :"), .Page = P::Fill, .Row = 1, .Column = 0, .Span = 2,
         .Input = Into<&ChequeInput::fixedFill>, .SavesOnChange = false},
        {.Code = 36, .Control = C::Number, .Name = "FillCharacter_ToName_EDT", .Widget = &W::FillCharacter_ToName_EDT,
         .Caption = QStringLiteral("در وجه :"), .Page = P::Fill, .Row = 2, .Column = 0, .MaxLength = 3,
         .Text = &S::FillToName_Char, .Input = Into<&ChequeInput::fillToNameCount>, .SavesOnChange = false},
        {.Code = 37, .Name = "FillCharacter_CHK", .Widget = &W::FillCharacter_CHK,
         .Caption = QStringLiteral("تعداد کاراکتر پرکننده :"), .Page = P::Fill, .Row = 1, .Column = 0, .Span = 2,
         .Input = Into<&ChequeInput::fixedFill>, .SavesOnChange = false},
        {.Code = 37, .Control = C::Number, .Name = "FillCharacter_Price_EDT", .Widget = &W::FillCharacter_Price_EDT,
         .Caption = QStringLiteral("مبلغ حروفی :"), .Page = P::Fill, .Row = 3, .Column = 0, .MaxLength = 3,
         .Text = &S::FillAlphabeticPrice_Char, .Input = Into<&ChequeInput::fillPriceCount>, .SavesOnChange = false},

        // The closing characters: box, character and count make one row.
        {.Code = 31, .Name = "ClosingAlphabeticDate_CHK", .Widget = &W::ClosingAlphabeticDate_CHK,
         .Caption = QStringLiteral("تاریخ حروفی با کاراکتر :"), .Page = P::Closing, .Row = 0, .Column = 0,
         .Input = Into<&ChequeInput::closingDate, &ChequeClosing::on>},
        {.Code = 31, .Control = C::Text, .Name = "ClosingAlphabeticDate_EDT", .Widget = &W::ClosingAlphabeticDate_EDT,
         .Page = P::Closing, .Row = 0, .Column = 1, .MaxLength = 1, .Width = 40, .Text = &S::ClosingAlphabeticDate_Char,
         .Input = Into<&ChequeInput::closingDate, &ChequeClosing::character>},
        {.Code = 31, .Control = C::Number, .Name = "ClosingAlphabeticDateNum_EDT",
         .Widget = &W::ClosingAlphabeticDateNum_EDT, .Page = P::Closing, .Row = 0, .Column = 2, .MaxLength = 3,
         .Width = 50, .Number = &S::ClosingAlphabeticDate_Count,
         .Input = Into<&ChequeInput::closingDate, &ChequeClosing::count>},
        {.Code = 32, .Name = "ClosingAlphabeticPrice_CHK", .Widget = &W::ClosingAlphabeticPrice_CHK,
         .Caption = QStringLiteral("مبلغ حروفی با کاراکتر :"), .Page = P::Closing, .Row = 1, .Column = 0,
         .Input = Into<&ChequeInput::closingPrice, &ChequeClosing::on>},
        {.Code = 32, .Control = C::Text, .Name = "ClosingAlphabeticPrice_EDT", .Widget = &W::ClosingAlphabeticPrice_EDT,
         .Page = P::Closing, .Row = 1, .Column = 1, .MaxLength = 1, .Width = 40, .Text = &S::ClosingAlphabeticPrice_Char,
         .Input = Into<&ChequeInput::closingPrice, &ChequeClosing::character>},
        {.Code = 32, .Control = C::Number, .Name = "ClosingAlphabeticPriceNum_EDT",
         .Widget = &W::ClosingAlphabeticPriceNum_EDT, .Page = P::Closing, .Row = 1, .Column = 2, .MaxLength = 3,
         .Width = 50, .Number = &S::ClosingAlphabeticPrice_Count,
         .Input = Into<&ChequeInput::closingPrice, &ChequeClosing::count>},
        {.Code = 33, .Name = "ClosingToName_CHK", .Widget = &W::ClosingToName_CHK,
         .Caption = QStringLiteral("در وجه با کاراکتر :"), .Page = P::Closing, .Row = 2, .Column = 0,
         .Input = Into<&ChequeInput::closingToName, &ChequeClosing::on>},
        {.Code = 33, .Control = C::Text, .Name = "ClosingToName_EDT", .Widget = &W::ClosingToName_EDT,
         .Page = P::Closing, .Row = 2, .Column = 1, .MaxLength = 1, .Width = 40, .Text = &S::ClosingToName_Char,
         .Input = Into<&ChequeInput::closingToName, &ChequeClosing::character>},
        {.Code = 33, .Control = C::Number, .Name = "ClosingToNameNum_EDT", .Widget = &W::ClosingToNameNum_EDT,
         .Page = P::Closing, .Row = 2, .Column = 2, .MaxLength = 3, .Width = 50, .Number = &S::ClosingToName_Count,
         .Input = Into<&ChequeInput::closingToName, &ChequeClosing::count>},

        // The marks around the amount and the perforation amount, one set per language tab.
        {.Code = 26, .Control = C::Text, .Name = "BeforePrice_EDT", .Widget = &W::BeforePrice_EDT,
         .Caption = QStringLiteral("علامت قبل از مبلغ :"), .Page = P::Marks, .Row = 0, .Column = 2, .Language = Fa,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePrice, .Input = Into<&ChequeInput::beforePrice>},
        {.Code = 38, .Control = C::Text, .Name = "BeforePrice_EDT", .Widget = &W::BeforePrice_EDT,
         .Caption = QStringLiteral("علامت قبل از مبلغ :"), .Page = P::Marks, .Row = 0, .Column = 2, .Language = En,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePrice_EN, .Input = Into<&ChequeInput::beforePrice>},
        {.Code = 42, .Control = C::Text, .Name = "BeforePrice_EDT", .Widget = &W::BeforePrice_EDT,
         .Caption = QStringLiteral("علامت قبل از مبلغ :"), .Page = P::Marks, .Row = 0, .Column = 2, .Language = Ar,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePrice_AR, .Input = Into<&ChequeInput::beforePrice>},
        {.Code = 27, .Control = C::Text, .Name = "AfterPrice_EDT", .Widget = &W::AfterPrice_EDT,
         .Caption = QStringLiteral("علامت بعد از مبلغ :"), .Page = P::Marks, .Row = 1, .Column = 2, .Language = Fa,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPrice, .Input = Into<&ChequeInput::afterPrice>},
        {.Code = 39, .Control = C::Text, .Name = "AfterPrice_EDT", .Widget = &W::AfterPrice_EDT,
         .Caption = QStringLiteral("علامت بعد از مبلغ :"), .Page = P::Marks, .Row = 1, .Column = 2, .Language = En,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPrice_EN, .Input = Into<&ChequeInput::afterPrice>},
        {.Code = 43, .Control = C::Text, .Name = "AfterPrice_EDT", .Widget = &W::AfterPrice_EDT,
         .Caption = QStringLiteral("علامت بعد از مبلغ :"), .Page = P::Marks, .Row = 1, .Column = 2, .Language = Ar,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPrice_AR, .Input = Into<&ChequeInput::afterPrice>},
        {.Code = 28, .Control = C::Text, .Name = "BeforePerferazh_EDT", .Widget = &W::BeforePerferazh_EDT,
         .Caption = QStringLiteral("علامت قبل از پرفراژ :"), .Page = P::Marks, .Row = 2, .Column = 2, .Language = Fa,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePerferazh, .Input = Into<&ChequeInput::beforePerferazh>},
        {.Code = 40, .Control = C::Text, .Name = "BeforePerferazh_EDT", .Widget = &W::BeforePerferazh_EDT,
         .Caption = QStringLiteral("علامت قبل از پرفراژ :"), .Page = P::Marks, .Row = 2, .Column = 2, .Language = En,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePerferazh_EN, .Input = Into<&ChequeInput::beforePerferazh>},
        {.Code = 44, .Control = C::Text, .Name = "BeforePerferazh_EDT", .Widget = &W::BeforePerferazh_EDT,
         .Caption = QStringLiteral("علامت قبل از پرفراژ :"), .Page = P::Marks, .Row = 2, .Column = 2, .Language = Ar,
         .MaxLength = 5, .Width = 70, .Text = &S::BeforePerferazh_AR, .Input = Into<&ChequeInput::beforePerferazh>},
        {.Code = 29, .Control = C::Text, .Name = "AfterPerferazh_EDT", .Widget = &W::AfterPerferazh_EDT,
         .Caption = QStringLiteral("علامت بعد از پرفراژ :"), .Page = P::Marks, .Row = 3, .Column = 2, .Language = Fa,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPerferazh, .Input = Into<&ChequeInput::afterPerferazh>},
        {.Code = 41, .Control = C::Text, .Name = "AfterPerferazh_EDT", .Widget = &W::AfterPerferazh_EDT,
         .Caption = QStringLiteral("علامت بعد از پرفراژ :"), .Page = P::Marks, .Row = 3, .Column = 2, .Language = En,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPerferazh_EN, .Input = Into<&ChequeInput::afterPerferazh>},
        {.Code = 45, .Control = C::Text, .Name = "AfterPerferazh_EDT", .Widget = &W::AfterPerferazh_EDT,
         .Caption = QStringLiteral("علامت بعد از پرفراژ :"), .Page = P::Marks, .Row = 3, .Column = 2, .Language = Ar,
         .MaxLength = 5, .Width = 70, .Text = &S::AfterPerferazh_AR, .Input = Into<&ChequeInput::afterPerferazh>},
    };
}

const QString kDotMatrixNote =
    QStringLiteral("چک ها همیشه به صورت گرافیکی و از راه انداز (درایور) چاپگر چاپ می شوند؛ این گزینه روش چاپ را تغییر نمی دهد.");

// The rows of Code that the language tab writes.
template <typename Visit>
void ForRowsOf(int Code, ChequeLanguage Tab, Visit &&Each)
{
    // One code can match several rows, visited in table order: code 31 gives the box, the
    // character and the count. A code that belongs to another language tab matches none, which
    // SaveChequeOption takes as nothing to do.
    for (const TChequeOption &o : ChequeOptions())
        if (o.Code == Code && o.AppliesTo(Tab))
            Each(o);
}

}  // namespace

const std::vector<TChequeOption> &ChequeOptions()
{
    // Built once, on the first call, and handed out as const, so references to its rows stay valid
    // while the program runs.
    static const std::vector<TChequeOption> table = MakeTable();
    return table;
}

// Reads a row's value from a settings record rather than from a control. The switch is looked up
// by code, so rows that share a code report the same On. Number and Text stay at their defaults
// where the row names no field for them.
TOptionValue StoredOption(const TSettingOption &Record, const TChequeOption &Option)
{
    TOptionValue v;
    v.On = Record.Tarkeen.Has(Option.Code);
    if (Option.Number)
        v.Number = Record.*Option.Number;
    if (Option.Text)
        v.Text = Record.*Option.Text;
    return v;
}

// Gathers the rows of one code into a single stored setting and updates the global SettingOption
// on the way, so the record in memory follows the stored one. For code 31 the box gives on, the
// character edit gives text and the count edit gives number, and SaveSetting runs once. ValueOf
// supplies the current value of a row, so the caller decides where values come from.
void SaveChequeOption(int Code, ChequeLanguage Tab, const std::function<TOptionValue(const TChequeOption &)> &ValueOf)
{
    TSettingOption &o = SettingOption;
    bool any = false;
    // Stays true for codes without a check box, such as the margins 12 to 15, so those are
    // recorded as switched on.
    bool on = true;
    // Each stays an invalid QVariant when no row of the code has such a field, which is different
    // from passing 0 or an empty text.
    QVariant number, text;
    ForRowsOf(Code, Tab, [&](const TChequeOption &row) {
        any = true;
        const TOptionValue v = ValueOf(row);
        if (row.Control == TOptionControl::Check)
            on = v.On;
        if (row.Number) {
            number = v.Number;
            o.*row.Number = v.Number;
        }
        if (row.Text) {
            text = v.Text;
            o.*row.Text = v.Text;
        }
    });
    // A code with no row for this tab, for example 46 outside the English tab, changes neither the
    // record nor the stored setting.
    if (!any)
        return;
    if (on)
        o.Tarkeen.Include(Code);
    else
        o.Tarkeen.Exclude(Code);
    SaveSetting(7, Code, on, number, text);
}

void ReadChequeOptions(ChequeInput &In, ChequeLanguage Tab,
                       const std::function<TOptionValue(const TChequeOption &)> &ValueOf)
{
    // Rows of other tabs are passed over, so beforePrice is filled from code 26, 38 or 42
    // according to the tab. Input fields that no row feeds keep what they had.
    for (const TChequeOption &o : ChequeOptions())
        if (o.Input && o.AppliesTo(Tab))
            o.Input(In, ValueOf(o));
}

int WholeNumberOf(const TSmartEdit_NRL *Edit)
{
    // The clamp keeps the cast within int, and trunc drops the fraction toward zero: 12.9 gives
    // 12, -2.7 gives -2 and 5e12 gives 1000000000.
    return int(std::trunc(std::clamp<long double>(Edit->Value(), -1e9L, 1e9L)));
}

// ---- The controls

TSmartExpander_NRL *TChequeOptionControls::BuildPanel(QWidget *Parent)
{
    TChequeOptionWidgets &w = m_widgets;
    w.Options_EXP = new TSmartExpander_NRL(Parent);
    w.Options_EXP->setObjectName(QStringLiteral("Options_EXP"));
    w.Options_EXP->SetCollapsedText(QStringLiteral("اطلاعات بیشتر"));
    w.Options_EXP->SetExpandedText(QStringLiteral("اطلاعات کمتر"));
    auto *layout = new QVBoxLayout(w.Options_EXP);
    layout->setContentsMargins(0, 0, 0, 0);
    w.Options_PGC = new QTabWidget(w.Options_EXP);
    w.Options_PGC->setObjectName(QStringLiteral("Options_PGC"));
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    w.Options_PGC->addTab(BuildPage(w.Features_TS, "Features_TS", TOptionPage::Features), QStringLiteral("امکانات "));
    w.Options_PGC->addTab(BuildPage(w.Display_TS, "Display_TS", TOptionPage::Display), QStringLiteral("تنظیمات نمایشی"));
    w.Options_PGC->addTab(BuildPrintPage(), QStringLiteral("تنظیمات چاپ"));
    w.Options_PGC->addTab(BuildGeneralPage(), QStringLiteral("تنظیمات عمومی"));
    w.Options_PGC->addTab(BuildOtherPage(), QStringLiteral("سایر"));
    layout->addWidget(w.Options_PGC);
    // Expanded, the height is a fixed 190 plus the margins; collapsed, it is the header alone. The
    // expander pointer is copied into the closure because OnExpand keeps the lambda and can run it
    // after this method has returned.
    const auto fit = [expander = w.Options_EXP] {
        const QMargins m = expander->contentsMargins();
        expander->setFixedHeight(expander->Expanded() ? m.top() + 190 + m.bottom() : expander->HeaderHeight());
    };
    w.Options_EXP->OnExpand = fit;
    // The callback is in place before the first collapse. fit also runs directly, so the starting
    // height does not depend on whether SetExpanded calls OnExpand.
    w.Options_EXP->SetExpanded(false);
    fit();
    return w.Options_EXP;
}

// Page is a reference to the pointer in m_widgets, so the new widget is recorded there as well as
// returned. The grid is created with the page as its parent, which Build relies on to find where
// the controls belong.
QWidget *TChequeOptionControls::BuildPage(QWidget *&Page, const char *Name, TOptionPage Options)
{
    Page = new QWidget;
    Page->setObjectName(QLatin1String(Name));
    Build(Options, new QGridLayout(Page));
    return Page;
}

QWidget *TChequeOptionControls::BuildPrintPage()
{
    TChequeOptionWidgets &w = m_widgets;
    w.PrintSetting_TS = new QWidget;
    w.PrintSetting_TS->setObjectName(QStringLiteral("PrintSetting_TS"));
    auto *grid = new QGridLayout(w.PrintSetting_TS);
    // Must come before the tooltip is set below, because DotMatrixPrinter_CHK does not exist until
    // Build has run. The table's rows use columns 0 to 3 here, which leaves column 4 for the note.
    Build(TOptionPage::Print, grid);
    // The option is kept with the others, but printing has one road only.
    auto *dotMatrixNote = Caption(kDotMatrixNote, w.PrintSetting_TS);
    dotMatrixNote->setObjectName(QStringLiteral("DotMatrixNote_LBL"));
    dotMatrixNote->setWordWrap(true);
    w.DotMatrixPrinter_CHK->setToolTip(kDotMatrixNote);
    // Two rows high: its three lines do not fit one.
    grid->addWidget(dotMatrixNote, 2, 4, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    return w.PrintSetting_TS;
}

QWidget *TChequeOptionControls::BuildGeneralPage()
{
    TChequeOptionWidgets &w = m_widgets;
    w.General_TS = new QWidget;
    w.General_TS->setObjectName(QStringLiteral("General_TS"));
    auto *grid = new QGridLayout(w.General_TS);

    w.Unit_PNL = new TSmartPanel_NRL(w.General_TS);
    w.Unit_PNL->setObjectName(QStringLiteral("Unit_PNL"));
    auto *units = new QGridLayout(w.Unit_PNL);
    units->setContentsMargins(0, 0, 0, 0);
    Build(TOptionPage::Units, units);
    // Spans two rows, so that it stands beside the two drop-downs placed in rows 0 and 1 of
    // columns 2 and 3.
    grid->addWidget(w.Unit_PNL, 0, 0, 2, 2);

    // The fill characters and the closing characters, each in the drop-down of a combo control.
    const struct {
        // A reference to the pointer in m_widgets, so assigning through d.Combo in the loop fills
        // the record even though d itself is const.
        TSmartComboControl_NRL *&Combo;
        const char *ComboName, *PanelName;
        int Width;
        TOptionPage Options;
        QString Text;
    } dropDowns[] = {
        {w.FillCharacter_CMB, "FillCharacter_CMB", "FillCharacter_PNL", 260, TOptionPage::Fill,
         QStringLiteral("کاراکتر پرکننده :")},
        {w.Closing_CMB, "Closing_CMB", "Closing_PNL", 300, TOptionPage::Closing, QStringLiteral("کاراکتر ابتدای متن :")},
    };
    int row = 0;
    for (const auto &d : dropDowns) {
        d.Combo = new TSmartComboControl_NRL(w.General_TS);
        d.Combo->setObjectName(QLatin1String(d.ComboName));
        d.Combo->SetDropDownWidth(d.Width);
        auto *panel = new TSmartPanel_NRL;
        panel->setObjectName(QLatin1String(d.PanelName));
        Build(d.Options, new QGridLayout(panel));
        // Taken after Build, since the size hint counts the controls in the grid; read earlier, it
        // would be that of an empty panel.
        panel->setFixedHeight(panel->sizeHint().height());
        d.Combo->SetControl(panel);
        grid->addWidget(Caption(d.Text, w.General_TS), row, 2);
        grid->addWidget(d.Combo, row++, 3);
    }
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 1);
    return w.General_TS;
}

QWidget *TChequeOptionControls::BuildOtherPage()
{
    TChequeOptionWidgets &w = m_widgets;
    w.Other_TS = new QWidget;
    w.Other_TS->setObjectName(QStringLiteral("Other_TS"));
    auto *grid = new QGridLayout(w.Other_TS);
    // These two edits, the two boxes and the sample label are not rows of the option table, so
    // Load, Connect, Save and Read do not reach them. Code that uses them has to set and read them
    // through m_widgets.
    w.DateCharSpace_EDT = NumberEdit("DateCharSpace_EDT", 3, w.Other_TS);
    w.PriceCharSpace_EDT = NumberEdit("PriceCharSpace_EDT", 3, w.Other_TS);
    w.DateCharSpace_EDT->setFixedWidth(60);
    w.PriceCharSpace_EDT->setFixedWidth(60);
    w.IsVisiblePoint_CHK = Check("IsVisiblePoint_CHK", QStringLiteral("چاپ تاریخ بدون ممیز"), w.Other_TS);
    w.IsVisibleDecimalSeperator_CHK =
        Check("IsVisibleDecimalSeperator_CHK", QStringLiteral("چاپ مبلغ بدون جداکننده"), w.Other_TS);
    w.PriceSample_LBL = Caption(QStringLiteral("12,000,000"), w.Other_TS);
    w.PriceSample_LBL->setObjectName(QStringLiteral("PriceSample_LBL"));
    grid->addWidget(Caption(QStringLiteral("فاصله بین اعداد تاریخ :"), w.Other_TS), 0, 0);
    grid->addWidget(w.DateCharSpace_EDT, 0, 1);
    grid->addWidget(Caption(QStringLiteral("فاصله بین اعداد مبلغ :"), w.Other_TS), 1, 0);
    grid->addWidget(w.PriceCharSpace_EDT, 1, 1);
    grid->addWidget(w.IsVisiblePoint_CHK, 2, 0, 1, 2);
    grid->addWidget(w.IsVisibleDecimalSeperator_CHK, 3, 0);
    grid->addWidget(w.PriceSample_LBL, 3, 1);
    // Puts the mark edits into the same grid, with captions in column 2 and edits in column 3 of
    // rows 0 to 3, beside the controls placed by hand in columns 0 and 1.
    Build(TOptionPage::Marks, grid);
    grid->setColumnStretch(4, 1);
    return w.Other_TS;
}


// Widget is a variant of member pointers; visit picks the alternative it holds and returns that
// control as a QObject. The result is null while the control has not been created, and Build, Load
// and Connect use this as their test.
QObject *TChequeOptionControls::ControlOf(const TChequeOption &Option) const
{
    return std::visit([this](auto Member) -> QObject * { return m_widgets.*Member; }, Option.Widget);
}

// Reads a control according to its actual class and leaves the parts that class has nothing for at
// their defaults. A control that is not built yet matches no cast and gives a default value.
TOptionValue TChequeOptionControls::ValueOf(const TChequeOption &Option) const
{
    TOptionValue v;
    QObject *control = ControlOf(Option);
    if (auto *box = qobject_cast<TSmartCheckBox_NRL *>(control)) {
        v.On = box->isChecked();
    } else if (auto *list = qobject_cast<TSmartComboBox_NRL *>(control)) {
        v.Number = list->currentIndex();
    } else if (auto *edit = qobject_cast<TSmartEdit_NRL *>(control)) {
        v.Text = edit->text();
        // A number edit delivers both parts: Text for settings stored as text, such as the fill
        // counts, and Number for those stored as numbers and for int input fields.
        if (Option.Control == TOptionControl::Number)
            v.Number = WholeNumberOf(edit);
    }
    return v;
}

// Creates the controls of one page from the table. The grid must already be installed on a widget,
// since parentWidget would otherwise give null and the controls would have no parent. A row whose
// control exists is skipped, so Unit1_EDT is made once, from code 46, and serves 47 too.
void TChequeOptionControls::Build(TOptionPage Page, QGridLayout *Grid)
{
    QWidget *parent = Grid->parentWidget();
    for (const TChequeOption &o : ChequeOptions()) {
        if (o.Page != Page || ControlOf(o))
            continue;  // another tab's row of a control already built
        QWidget *control = nullptr;
        // The alternative held in Widget must match Control: std::get throws
        // std::bad_variant_access when, say, a Number row points at a combo box. The assignments
        // store the new control in m_widgets and also keep it as a plain widget for the shared
        // steps below.
        switch (o.Control) {
        case TOptionControl::Check:
            control = m_widgets.*std::get<TSmartCheckBox_NRL *W::*>(o.Widget) = Check(o.Name, o.Caption, parent);
            break;
        case TOptionControl::List: {
            auto *list = new TSmartComboBox_NRL(parent);
            list->addItems(o.Items);
            m_widgets.*std::get<TSmartComboBox_NRL *W::*>(o.Widget) = list;
            control = list;
            break;
        }
        case TOptionControl::Number:
            control = m_widgets.*std::get<TSmartEdit_NRL *W::*>(o.Widget) = NumberEdit(o.Name, o.MaxLength, parent);
            break;
        case TOptionControl::Text:
            control = m_widgets.*std::get<TSmartEdit_NRL *W::*>(o.Widget) = TextEdit(o.Name, o.MaxLength, parent);
            break;
        }
        // Repeats the name for the kinds made by the helpers; the combo box gets its name here
        // alone.
        control->setObjectName(QLatin1String(o.Name));
        if (o.Width > 0)
            control->setFixedWidth(o.Width);
        // A caption takes the cell at Column and pushes its control one cell on, so
        // Orientation_CMB with Column 2 has its label in 2 and its list in 3. Check boxes carry
        // their own caption and stay put. The closing edits have no caption, so box, character and
        // count fill columns 0, 1 and 2.
        int column = o.Column;
        if (o.Control != TOptionControl::Check && !o.Caption.isEmpty())
            Grid->addWidget(Caption(o.Caption, parent), o.Row, column++);
        Grid->addWidget(control, o.Row, column, 1, o.Span);
    }
}

// Shows a record's values in the controls for one language tab. With LanguageRowsOnly just the
// rows bound to a language are refreshed, which leaves the other options as they stand on screen.
// Setting a control can fire the handlers from Connect, so Quiet has to report true meanwhile, or
// loaded values are saved back.
void TChequeOptionControls::Load(const TSettingOption &Record, ChequeLanguage Tab, bool LanguageRowsOnly)
{
    // Stops a second row from overwriting a control: FillCharacter_CHK shows the switch of code
    // 36, and the row for 37 is passed over.
    QList<QObject *> shown;
    for (const TChequeOption &o : ChequeOptions()) {
        QObject *control = ControlOf(o);
        if (!control || !o.AppliesTo(Tab) || (LanguageRowsOnly && !o.Language) || shown.contains(control))
            continue;
        shown << control;
        const TOptionValue v = StoredOption(Record, o);
        if (auto *box = qobject_cast<TSmartCheckBox_NRL *>(control)) {
            box->setChecked(v.On);
        } else if (auto *list = qobject_cast<TSmartComboBox_NRL *>(control)) {
            // An index outside the list, such as a stored 9 for the two orientations, is pulled to
            // the nearest end, here 1.
            list->SetItemIndex(std::clamp(v.Number, 0, list->count() - 1));
        } else if (auto *edit = qobject_cast<TSmartEdit_NRL *>(control)) {
            // Rows with a text field show the stored text, even in a number edit such as the fill
            // counts, where an empty text becomes 0. Rows without one show Number.
            if (o.Text)
                edit->setText(o.Control == TOptionControl::Number && v.Text.isEmpty() ? QStringLiteral("0") : v.Text);
            else
                edit->SetValue(v.Number);
        }
    }
}

// Wires each control once, however many rows it has. Tab and Quiet are called at the time of a
// change, not here, so one connection serves all three language tabs. Changed runs after the
// saving, and also when Quiet holds the saving back.
void TChequeOptionControls::Connect(QObject *Context, std::function<ChequeLanguage()> Tab, std::function<bool()> Quiet,
                                    std::function<void(QObject *Control)> Changed)
{
    QList<QObject *> connected;
    for (const TChequeOption &o : ChequeOptions()) {
        QObject *control = ControlOf(o);
        if (!control || connected.contains(control))
            continue;
        connected << control;
        // The callbacks are captured by copy because the closure outlives this call. The object
        // itself is captured as a bare pointer, so it must live as long as the controls can report
        // changes.
        const auto changed = [this, control, Tab, Quiet, Changed] {
            if (!Quiet()) {
                const ChequeLanguage tab = Tab();
                // Finds the first row for this control in the current tab and saves its whole
                // code, not that row alone: a new count in ClosingToNameNum_EDT writes switch,
                // character and count of code 33. Rows with SavesOnChange off are left for a call
                // to Save.
                for (const TChequeOption &row : ChequeOptions())
                    if (ControlOf(row) == control && row.AppliesTo(tab)) {
                        if (row.SavesOnChange)
                            SaveChequeOption(row.Code, tab, [this](const TChequeOption &r) { return ValueOf(r); });
                        break;
                    }
            }
            Changed(control);
        };
        if (auto *box = qobject_cast<TSmartCheckBox_NRL *>(control))
            QObject::connect(box, &QAbstractButton::toggled, Context, changed);
        else if (auto *list = qobject_cast<TSmartComboBox_NRL *>(control))
            QObject::connect(list, &QComboBox::currentIndexChanged, Context, [changed](int Index) {
                // Qt reports -1 when nothing is selected, for instance after the list is cleared;
                // that is not a choice to store.
                if (Index >= 0)
                    changed();
            });
        else if (auto *edit = qobject_cast<TSmartEdit_NRL *>(control))
            edit->OnChange = changed;
    }
}

// Saves codes on demand, including those that Connect does not save on change. Passing 36 and 37
// stores both fill counts, each with the state of the shared box and through its own SaveSetting
// call.
void TChequeOptionControls::Save(std::initializer_list<int> Codes, ChequeLanguage Tab) const
{
    for (int code : Codes)
        SaveChequeOption(code, Tab, [this](const TChequeOption &r) { return ValueOf(r); });
}

// Takes the values straight from the controls, so In reflects what is on screen even where nothing
// has been saved yet.
void TChequeOptionControls::Read(ChequeInput &In, ChequeLanguage Tab) const
{
    ReadChequeOptions(In, Tab, [this](const TChequeOption &r) { return ValueOf(r); });
}
