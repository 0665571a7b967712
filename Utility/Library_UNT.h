#pragma once

#include <QString>

// The folder that holds all data of the program, with a trailing "/": the
// program's folder when it holds a folder named "Data" in any letter case,
// otherwise the per-user data folder + "NIREL CO/Tarkeen/". Not created here.
QString GetDataPath();

// The rule of GetDataPath for the given program and per-user data folders.
QString ResolveDataPath(const QString &ProgramFolder, const QString &UserDataFolder);

// Points the data root at Root (tests; every data file of the program then
// lives there). An empty Root restores the rule above.
void OverrideDataPath(const QString &Root);

// The folder of the program's executable, with a trailing "/".
QString GetProgramFolder();

// Name as it exists inside Parent when a folder or file of that name exists
// there in any letter case, otherwise Name itself.
QString ExistingNameNoCase(const QString &Parent, const QString &Name);

// 1 Windows XP, 2 Vista, 3 Windows 7, 4 Windows 8, 0 anything else (so
// always 0 here; the messages choose their advice by it).
int GetWindowsVersionCode();

// True when the program runs with administrator rights: as root, or as a
// member of the administrators' group (sudo, wheel or admin).
bool IsAdministrator();
