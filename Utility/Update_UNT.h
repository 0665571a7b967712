#pragma once

#include <QStringList>

#include <QString>

// The start-up check of the schema version: compares the program's version,
// the highest version that ran here (registry) and the database's, and
// upgrades an older database after asking. True: the program may go on.
bool CheckDatabaseVersion();
// Runs every step above DatabaseVersion, each with its Version row in one
// transaction. A version that is no number ("2.x": no Version table) counts
// as older than every step. True when all succeeded.
bool UpgradeDatabase(const QString &DatabaseVersion);
// Creates Version when missing and adds a row for Version.
void AddVersionRecord(const QString &Version);
// Makes Version anew with one row: the version the check read.
void RebuildVersionTable();
// Writes the program's version to the registry value "Version".
void SaveVersionToRegistry();
// Moves the forms' stored layouts to the trash and says so.
void ResetFormSettings();
