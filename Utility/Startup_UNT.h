#pragma once

#include <QString>

// The program's own copy of the template database.
inline const QString DataBaseResource = QStringLiteral(":/DataBase");

// The first preparations of a start, before the database is touched: number
// texts with "." and ",", the data root created, and the Persian-language
// question. False means the user chose not to run without Persian support.
bool PrepareStartup();

// True when the program may go on: the system's language is Persian, the
// question was turned off ("Lang" of section "config" in Configuration.ini),
// or the user answers Yes.
bool CheckPersianLanguage(const QString &Msg, const QString &Details);

// Writes the template database (ResourceName) as DATA/NIREL.db under the
// data root when there is no database there, never over an existing file,
// and creates the folder "Update". Failures are left to the connection step.
void PrepareDataBaseFile(const QString &ResourceName = DataBaseResource);
