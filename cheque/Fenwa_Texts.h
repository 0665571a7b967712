/*
 * Holds the Persian texts of the scanned cheques: preview captions, download messages and refusals
 * of a scan. Most are only displayed, but Unidentified also travels through the code as a value.
 * Texts named Instruction and Content form the heading and body of one message box.
 */
#pragma once

#include <QString>

// The texts of the scanned cheques of the client firm, shared by the routines,
// the preview and the cheque form.
namespace FenwaTexts {

// GetFenwaIndexTitle hands this out in place of a name when a fresh index does not help, and
// IsFenwaNameIdentified refuses it. Both must keep using this one constant, or the text could pass
// as a real payee.
inline const QString Unidentified = QStringLiteral("عدم شناسایی");
inline const QString PreviewTitle = QStringLiteral("اطلاعات چک");
inline const QString DateCaption = QStringLiteral("تاریخ :");
inline const QString PriceCaption = QStringLiteral("مبلغ :");
inline const QString BankNameCaption = QStringLiteral("نام بانک :");
inline const QString BankBranchCaption = QStringLiteral("کد شعبه :");
inline const QString BankAccountCaption = QStringLiteral("شماره حساب :");
inline const QString PreSerialCaption = QStringLiteral("شماره سری :");
inline const QString SerialCaption = QStringLiteral("شماره سریال :");
inline const QString ToNameCaption = QStringLiteral("در وجه : ");
inline const QString AgentCodeCaption = QStringLiteral("کد نمایندگی :");
inline const QString NationalCodeCaption = QStringLiteral("شماره ملی :");
inline const QString CloseCaption = QStringLiteral("خروج Esc");
inline const QString NoInternetInstruction = QStringLiteral("عدم دسترسي به اينترنت");
inline const QString NoInternetContent = QStringLiteral("کاربر گرامی به منظور دانلود فایل می بایست به اینترنت دسترسی داشته باشید.");
inline const QString DownloadWait = QStringLiteral("در حال دانلود فایل فهرست");
inline const QString DownloadErrorInstruction = QStringLiteral("خطای دانلود فایل");
// The message box adds a line break and the download address after this text.
inline const QString DownloadErrorContent = QStringLiteral("دانلود فایل فهرست با خطا مواجه شد.");
// Heads two refusals of the scanner: a malformed text and a payee that was not identified.
inline const QString InvalidInputInstruction = QStringLiteral("ورودی نامعتبر");
inline const QString InvalidInputContent = QStringLiteral("مقدار ورودی مطابق استاندارد تعریف شده نیست!");
inline const QString ScannedNotice = QStringLiteral("کاربر گرامی؛ به دلیل استفاده از بارکد دوبعدی امکان تغییر اطلاعات وجود نخواهد داشت.");
inline const QString DuplicateDate = QStringLiteral("تاریخ چک تکراری می باشد؛ امکان ثبت اطلاعات وجود ندارد.");

}  // namespace FenwaTexts
