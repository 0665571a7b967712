#pragma once

#include <QString>

// The texts of the template list, the package routines and the install form.
namespace TempleteTexts {

inline const QString NoValue = QStringLiteral(" ــــ ");
inline const QString ListTitle = QStringLiteral("قالب های چک");
inline const QString ListPanelCaption = QStringLiteral("لیست قالب های چک");
inline const QString CodeColumn = QStringLiteral("کد");
inline const QString NameColumn = QStringLiteral("نام قالب");
inline const QString EmptyGrid = QStringLiteral("<داده ای برای نمایش وجود ندارد>");
inline const QString SearchCaption = QStringLiteral("جستجو");
inline const QString NewCaption = QStringLiteral("جديد F4");
inline const QString EditCaption = QStringLiteral("ويرايش F5");
inline const QString DeleteCaption = QStringLiteral("حذف F6");
inline const QString SelectCaption = QStringLiteral("انتخاب Enter");
inline const QString InstallerCaption = QStringLiteral("نصب کننده قالب Ctrl+F4");
inline const QString CloseCaption = QStringLiteral("خروج Esc");
inline const QString InstallTitle = QStringLiteral("نصب کننده قالب چک");
inline const QString PathCaption = QStringLiteral("مسیر فایل قالب :");
inline const QString InfoGroupCaption = QStringLiteral(" اطلاعات فایل قالب ");
inline const QString CountCaption = QStringLiteral("تعداد قالب :");
inline const QString VersionCaption = QStringLiteral("نگارش فایل قالب :");
inline const QString DescriptionCaption = QStringLiteral("توضیحات :");
inline const QString WebSiteCaption = QStringLiteral("دریافت قالب های چک جدید از وب سایت");
inline const QString HelpCaption = QStringLiteral("راهنما");
inline const QString InstallCaption = QStringLiteral("نصب قالب F2");
inline const QString UnzipFailed = QStringLiteral("خطایی در انجام عملیات رخ داده است، ادامه عملیات امکان پذیر نیست");
inline const QString InvalidPackage = QStringLiteral("فایل قالب معتبر نیست.");
inline const QString UnzipAdvice = QStringLiteral("فایل را از حالت فشرده خارج کنید و دوباره امتحان کنید.");
inline const QString MessageInstruction = QStringLiteral("پیفام");
inline const QString InstallErrorInstruction = QStringLiteral("خطا در نصب قالب");
inline const QString InstallErrorContent = QStringLiteral("مشکلي در انجام عمليات رخ داده است.");
inline const QString FixedDescription = QStringLiteral("چک فاقد هر گونه قلم خوردگی می باشد.");
inline const QString InstalledText = QStringLiteral("[%s] با موفقیت نصب گردید.");
inline const QString InstalledInstruction = QStringLiteral("نصب قالب");
inline const QString InstalledContent = QStringLiteral("قالب انتخابی با موفقیت نصب گردید.");
inline const QString FailedText = QStringLiteral("نصب [%s] با خطا مواجه شد. %s");
inline const QString FileFilter = QStringLiteral("Nirel Templete Files|*.zip;*.tdb|Nirel Templete|*.tdb|Nirel Templete Zip|*.zip");
inline const QString FileDialogTitle = QStringLiteral("Select Nirel Templete File");
inline const QString PackageFileName = QStringLiteral("فايل قالب چک");
inline const QString VersionMismatchInstruction = QStringLiteral("ناسازگاري نگارش");
inline const QString VersionMismatchContent = QStringLiteral("نگارش فايل قالب با اين برنامه ناسازگار است.");
inline const QString DownloadPage = QStringLiteral("/Download.aspx");
inline const QString HelpBalloonText = QStringLiteral("به منظور دريافت قالب هاي جديد و بروز به وب سايت ما مراجعه نماييد.");

}  // namespace TempleteTexts
