#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/report/GridPrinter.h"

// Report templates in the prints folder: written out of the database, backed
// up, their own description lines, and the company header of printed lists.

// The template file of a report: the prints folder + Name + ".fr3".
QString GetReportFileName(const QString &Name);
// Whether Name can stand for a template of the prints folder: not empty, no
// folder part, no "." or "..".
bool IsValidReportName(const QString &Name);

// Writes the template of row ID of PrintFiles to the prints folder unless its
// file is there already and came from the row as it is now (an edited template
// is kept while its row is unchanged); a file from another version of the row
// is moved to a backup name and the row written again. FileName receives the
// row's FileName. False, with a message, when there is no such row, and false
// when the file cannot be written.
bool ExtractPrintFile(int ID, QString &FileName);

// The description lines of the template FileName; nothing when it cannot be loaded.
std::optional<QStringList> GetReportDescription(const QString &FileName);

// Moves the template FileName (a template name, or the path of an existing
// file) to the first free backup name of the prints folder, so the next
// print writes the shipped template again. False when the move failed.
bool BackupReportFile(const QString &FileName);
// The prints folder + Name + "_" + n + ".fr3" for the first n from Index on
// whose file does not exist.
QString GetBackupFileName(const QString &Name, int Index);
bool ReportFileExists(const QString &Name);

// The company's name (or a note that none is registered), a line feed and a
// carriage return, then its address and telephone when given.
QString GetCompanyHeader();

// The page texts of a printed grid list: the company header above the
// columns, today's date and the time at the foot.
void FillGridPrintTexts(Tarkeen::GridPrintOptions &Options);
