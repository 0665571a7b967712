/*
 * Keeps the wording of the template list, the package installer and the template designer in one
 * place, as constants with no logic of their own. Being inline, each constant is a single object
 * however many source files include the header, and QStringLiteral builds the characters in at
 * compile time. Some texts are not complete as they stand: they carry %s placeholders, a filter
 * syntax or a path without a host, and the code using them has to finish them. Both the Arabic and
 * the Persian form of the letter yeh occur, so a comparison or search must use the same form as
 * the constant.
 */
#pragma once

#include <QString>

// The texts of the template list, the designer, the package routines and the install form.
namespace TempleteTexts {

// Blanks around a drawn stroke, so the text is visible and isEmpty() is false for it; compare with
// this constant to detect a missing value.
inline const QString NoValue = QStringLiteral(" ــــ ");
inline const QString ListTitle = QStringLiteral("قالب های چک");
inline const QString ListPanelCaption = QStringLiteral("لیست قالب های چک");
inline const QString CodeColumn = QStringLiteral("کد");
inline const QString NameColumn = QStringLiteral("نام قالب");
// The angle brackets belong to the visible text and are not markup.
inline const QString EmptyGrid = QStringLiteral("<داده ای برای نمایش وجود ندارد>");
inline const QString SearchCaption = QStringLiteral("جستجو");
// The key name in this and the following captions is only text. Nothing here binds the key, so a
// changed shortcut needs its caption changed by hand.
inline const QString NewCaption = QStringLiteral("جديد F4");
inline const QString EditCaption = QStringLiteral("ويرايش F5");
inline const QString DeleteCaption = QStringLiteral("حذف F6");
inline const QString SelectCaption = QStringLiteral("انتخاب Enter");
inline const QString InstallerCaption = QStringLiteral("نصب کننده قالب Ctrl+F4");
inline const QString CloseCaption = QStringLiteral("خروج Esc");
inline const QString InstallTitle = QStringLiteral("نصب کننده قالب چک");
inline const QString PathCaption = QStringLiteral("مسیر فایل قالب :");
// The blanks at both ends are part of the caption and keep the words clear of whatever is drawn
// beside them.
inline const QString InfoGroupCaption = QStringLiteral(" اطلاعات فایل قالب ");
inline const QString CountCaption = QStringLiteral("تعداد قالب :");
inline const QString VersionCaption = QStringLiteral("نگارش فایل قالب :");
inline const QString DescriptionCaption = QStringLiteral("توضیحات :");
inline const QString WebSiteCaption = QStringLiteral("دریافت قالب های چک جدید از وب سایت");
inline const QString HelpCaption = QStringLiteral("راهنما");
inline const QString InstallCaption = QStringLiteral("نصب قالب F2");
inline const QString UnzipFailed = QStringLiteral("خطایی در انجام عملیات رخ داده است، ادامه عملیات امکان پذیر نیست");
inline const QString InvalidPackage = QStringLiteral("فایل قالب معتبر نیست.");
inline const QString TempFolderFull = QStringLiteral("پوشه موقت سیستم پر است؛ فضای دیسک را آزاد کنید و دوباره امتحان کنید.");
inline const QString UnzipAdvice = QStringLiteral("فایل را از حالت فشرده خارج کنید و دوباره امتحان کنید.");
inline const QString MessageInstruction = QStringLiteral("پیفام");
inline const QString InstallErrorInstruction = QStringLiteral("خطا در نصب قالب");
inline const QString InstallErrorContent = QStringLiteral("مشکلي در انجام عمليات رخ داده است.");
inline const QString FixedDescription = QStringLiteral("چک فاقد هر گونه قلم خوردگی می باشد.");
// The placeholder is in printf style. QString::arg looks for %1 and would leave %s standing in the
// message.
inline const QString InstalledText = QStringLiteral("[%s] با موفقیت نصب گردید.");
inline const QString InstalledInstruction = QStringLiteral("نصب قالب");
inline const QString InstalledContent = QStringLiteral("قالب انتخابی با موفقیت نصب گردید.");
// Takes two values in a fixed order: first the one shown in brackets, then a closing text after
// the sentence, such as a reason. Swapping them still gives a message, but a misleading one.
inline const QString FailedText = QStringLiteral("نصب [%s] با خطا مواجه شد. %s");
// Label and patterns alternate, split by "|", with ";" between patterns: three pairs, for both
// types, for .tdb alone and for .zip alone. Qt's own file dialogs expect "Label (*.zip *.tdb)"
// entries joined by ";;", so the text must be converted before one of them can use it.
inline const QString FileFilter = QStringLiteral("Nirel Templete Files|*.zip;*.tdb|Nirel Templete|*.tdb|Nirel Templete Zip|*.zip");
inline const QString FileDialogTitle = QStringLiteral("Select Nirel Templete File");
inline const QString PackageFileName = QStringLiteral("فايل قالب چک");
inline const QString VersionMismatchInstruction = QStringLiteral("ناسازگاري نگارش");
inline const QString VersionMismatchContent = QStringLiteral("نگارش فايل قالب با اين برنامه ناسازگار است.");
// Only the path of the page; its leading slash means a site address has to go in front.
inline const QString DownloadPage = QStringLiteral("/Download.aspx");
inline const QString HelpBalloonText = QStringLiteral("به منظور دريافت قالب هاي جديد و بروز به وب سايت ما مراجعه نماييد.");

// The template designer.
inline const QString LineHint = QStringLiteral("موقعيت خطي که روي حواله کرد قرار مي گيرد");
inline const QString LineColumn = QStringLiteral("حواله کرد");
inline const QString DateHint = QStringLiteral("موقعيت تاريخ عددي بر روي چک");
inline const QString DateColumn = QStringLiteral("تاریخ عددی");
// A fixed sample for a day in 1389, not a result of SpellSolarDate, which would also put the
// joiner after the thousand and after the three hundred.
inline const QString AlphabeticDateSample = QStringLiteral("یکم مهرماه يک هزار سيصد هشتاد و نه");
inline const QString AlphabeticDateHint = QStringLiteral("موقعيت تاريخ حروفي بر روي چک");
inline const QString AlphabeticDateColumn = QStringLiteral("تاریخ حروفی");
// Reads 122 million rials. The currency word is part of this sample, whereas SpellAmount returns
// the number words alone.
inline const QString AlphabeticPriceSample = QStringLiteral("صد و بيست و دو ميليون ريال");
inline const QString AlphabeticPriceHint = QStringLiteral("موقعيت مبلغ حروفي بر روي چک");
inline const QString AlphabeticPriceColumn = QStringLiteral("مبلغ حروفی");
inline const QString PriceHint = QStringLiteral("موقعيت مبلغ عددي بر روي چک");
inline const QString PriceColumn = QStringLiteral("مبلغ عددی");
inline const QString PerferazhHint = QStringLiteral("موقعيت پرفراژ بر روي چک");
inline const QString PerferazhColumn = QStringLiteral("پرفراژ");
inline const QString ToNameSample = QStringLiteral("نیرل");
inline const QString ToNameHint = QStringLiteral("موقعيت در وجه بر روي چک");
inline const QString ToNameColumn = QStringLiteral("در وجه");
inline const QString DescriptionSample = QStringLiteral("عبارت توضیحی ثابت");
inline const QString DescriptionHint = QStringLiteral("موقعيت توضيحات بر روي چک");
inline const QString DescriptionColumn = QStringLiteral("توضیحات 1");
inline const QString NationalCodeSample = QStringLiteral("کد ملی");
inline const QString Description1Sample = QStringLiteral("عبارت توضیحی متغییر");
// The visible number runs one ahead of the constant's name: Description is shown as 1 and
// Description1 as 2.
inline const QString Description1Column = QStringLiteral("توضیحات 2");
inline const QString NameCaption = QStringLiteral("نام قالب :");
inline const QString HeightCaption = QStringLiteral("ارتفاع :");
// The two leading blanks are part of the caption and make it longer than the bare word; trimming
// it changes how it lines up.
inline const QString WidthCaption = QStringLiteral("  عرض :");
inline const QString Millimetre = QStringLiteral("میلیمتر");
inline const QString PictureTab = QStringLiteral("تنظیمات تصویری");
inline const QString NumbersTab = QStringLiteral("تنظیمات عددی");
inline const QString ChangeAllFontHint = QStringLiteral("تغییر قلم همه ایتم ها از جعبه فونت");
inline const QString SelectFontHint = QStringLiteral("انتخاب از جعبه فونت");
inline const QString ChoosePictureHint = QStringLiteral("انتخاب تصوير پشت زمينه");
inline const QString RemovePictureHint = QStringLiteral("حذف تصوير پشت زمينه");
inline const QString TopRow = QStringLiteral("فاصله از بالا :");
inline const QString LeftRow = QStringLiteral("فاصله از چپ :");
// Speaks of the width of a phrase, while WidthCaption says just "width", so the two are not
// interchangeable.
inline const QString WidthRow = QStringLiteral("عرض عبارت :");
inline const QString ConstDescriptionCaption = QStringLiteral("توضیحات ثابت :");
inline const QString MillimetreNote = QStringLiteral("تمامی مقادیر به میلیمتر می باشد");
inline const QString SaveCaption = QStringLiteral("ذخیره F3");
inline const QString HeaderTitle = QStringLiteral("تنظیمات قالب چک");
inline const QString TemplateWord = QStringLiteral("قالب چک");
inline const QString TemplateNameWord = QStringLiteral("نام قالب چک");
inline const QString NameWord = QStringLiteral("نام قالب");
// The bare noun, without the colon that HeightCaption carries, so it can stand inside a sentence.
inline const QString HeightWord = QStringLiteral("ارتفاع");
inline const QString WidthWord = QStringLiteral("عرض");
inline const QString SavedNotice = QStringLiteral("اطلاعات قالب با موفقيت به ثبت رسيد");
// Copies the sample so that both show the same words. It has to stay below NationalCodeSample,
// because these variables are initialised in the order of their definition.
inline const QString NationalCodeColumn = NationalCodeSample;
// Stored in visual order for a left-to-right paragraph: the full stop comes first and the half
// about holding the key comes last. There the line reads correctly from the right; in a
// right-to-left paragraph the two halves would change places.
inline const QString SurfaceHint = QStringLiteral(" .مي توانيد اندازه عبارات را تغيير دهيد \"Ctrl \" با نگه داشتن کليد");

// A chosen picture that cannot be used.
inline const QString PictureRefused = QStringLiteral("تصویر انتخاب شده قابل استفاده نیست");
// Covers two cases at once: a file that cannot be read and one whose content gives no picture.
inline const QString PictureUnreadable = QStringLiteral("فایل تصویر خوانده نشد یا تصویر آن قابل نمایش نیست.");
// Speaks of the size of the file, not of the picture's width and height.
inline const QString PictureTooLarge = QStringLiteral("اندازه فایل تصویر بیش از حد مجاز است.");

}  // namespace TempleteTexts
