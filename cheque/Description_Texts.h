/*
 * Holds the Persian captions, column titles and message texts of the description forms as
 * constants. Each is an inline QString, so every source that includes the header shares one object
 * per text.
 */
#pragma once

#include <QString>

// The texts the description forms share.
namespace DescriptionTexts {
inline const QString DescriptionTitle = QStringLiteral("شرح های آماده");
inline const QString DescriptionWord = QStringLiteral("شرح");
inline const QString DescriptionColumn = QStringLiteral("شــــرح");
inline const QString GroupNameWord = QStringLiteral("نام گروه");
inline const QString NameWord = QStringLiteral("نام");
inline const QString CodeWord = QStringLiteral("کد");
inline const QString GroupWord = QStringLiteral("گروه");
inline const QString GroupsTitle = QStringLiteral("گروه توضیحات");
inline const QString GroupTitleColumn = QStringLiteral("عنوان گروه");
inline const QString GroupDialogTitle = QStringLiteral("اطلاعات گروه توضیحات");
inline const QString NotChosen = QStringLiteral("انتخاب نشده");
inline const QString SearchCaption = QStringLiteral("جستجو");
inline const QString EmptyGroupList = QStringLiteral("<داده ای برای نمایش وجود ندارد>");
inline const QString LastGroupInstruction = QStringLiteral("هشدار");
// Pairs with LastGroupInstruction: the constant named Instruction is the heading and the one named
// Content the body, as with NoGroupInstruction and NoGroupContent.
inline const QString LastGroupContent = QStringLiteral("امکان حذف این سطر وجود ندارد، حداقل باید یک گروه وجود داشته باشد");
inline const QString NoGroupInstruction = QStringLiteral("پيام");
inline const QString NoGroupContent = QStringLiteral("هيچ گروهي در سيستم ايجاد نشده است، لطفا گروه مناسب را ايجاد نماييد.");
// FeatureSql::GroupColumn puts this text between single quotes inside an SQL statement, so it must
// hold no quote.
inline const QString AllGroups = QStringLiteral("کليه گروه ها");
}  // namespace DescriptionTexts
