#pragma once

#include <QDate>
#include <QString>

// The program's identity, fixed per build.

// "4.05"; with Full false a version of two or more points is cut before its last point.
QString GetAppVersion(bool Full = true);
// The Persian date of the build.
QString GetReleaseDate();
// Written into the Release column of version rows.
QString GetReleaseFlag();
// Application type sent with every web-service call.
int GetAppID();
// The application title and the caption of the report preview.
QString GetAppTitle();
// Default of the last template-catalogue update.
QDate GetInitialUpdateDate();
// True in a test build (which shows a tag in the main window).
bool IsTestVersion();

// The highest program version that has run (registry value "Version"), empty when missing.
QString GetRegistryVersion();

// The support telephone text (registry value "SupportTel", or the built-in
// number when it is empty), every ";" replaced by Separator. Never empty.
QString ReadSupportTel(const QString &Separator);

// True when the system's default language is Persian.
bool IsPersianSystemLanguage();
// The rule of IsPersianSystemLanguage for one language name.
bool IsPersianLanguageName(const QString &Name);
// Makes IsPersianSystemLanguage judge Name instead of the system's language
// (tests); an empty Name restores the system's.
void OverrideSystemLanguageName(const QString &Name);

// Creates the folder "Setting" under the data root when missing; errors are ignored.
void CreateSettingFolder();
