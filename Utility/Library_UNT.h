#pragma once

#include <QString>
#include <QFont>

#include "platform/color/Color.h"

class QLabel;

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

// The system folder, with a trailing "/".
QString GetWindowsFolder();

// Writes the program's resource ResourceName (":/" + ResourceName unless it
// is a resource path already) to FileName, overwriting it; the file is
// readable and writable by the user only. False on any error.
bool SaveResourceToFile(const QString &FileName, const QString &ResourceName);

// Moves a file or folder (with its contents) to the trash; false on any error.
bool DeleteToRecycleBin(const QString &Path);

// Address with "http://" put in front unless it begins, ignoring case, with
// "http://" or "https://".
QString UrlWithScheme(const QString &Address);
// Opens the address in the default browser.
void OpenURL(const QString &Address);

// Bytes a download may have unless its caller says otherwise.
constexpr qint64 DownloadBoundBytes = 64LL * 1024 * 1024;

// Downloads an http(s) address into FileName. Runs inside a background job
// (Tarkeen::Jobs), never on the GUI thread: the body streams into FileName +
// ".part", which takes the name only when complete; an error, a body above
// MaxBytes or a cancel of the job leaves no ".part" behind. False with the
// reason in *Error, naming the host, the file and what failed.
bool DownloadFile(const QString &Address, const QString &FileName, QString *Error = nullptr,
                  qint64 MaxBytes = DownloadBoundBytes);

// True when the maker's web host answers a connection probe within
// InternetProbeBoundMs (name lookup included). Runs inside a background job,
// never on the GUI thread; a cancel of the job ends it at once (false).
bool IsInternetConnected();
constexpr int InternetProbeBoundMs = 700;

// "#.## bytes" up to 1024 bytes, then KB up to 1 MB, MB up to 1 GB, then GB.
QString FormatFileSize(qint64 Bytes);

// Scales the picture control to fit the box keeping the picture's aspect
// ratio, centred across the other direction; no picture: unchanged.
void FitImageInBox(QLabel *Image, int BoxHeight, int BoxWidth, int BoxTop, int BoxLeft);

// Makes the input language English (0) or Persian (1) by locking the XKB
// group whose layout is "us" or "ir", when one is configured.
void SwitchKeyboardLayout(int Language);
// The group of the layout for Language in the X server's rule names
// (rules, model, layouts, variants, options, each ended by a NUL); -1 when none.
int KeyboardLayoutGroup(const QByteArray &RuleNames, int Language);

// Font style bits of a font text.
enum TFontStyleBits : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as stored in a font text: "name,charset,colour,size,style", for
// example "Nirel,178,-16777208,10,1".
struct TStoredFont
{
    QString Name = QStringLiteral("Tahoma");
    int Charset = 1;  // the default character set
    TColor Color = clWindowText;
    int Size = 8;     // points
    int Style = 0;    // TFontStyleBits

    QFont ToQFont() const;
    bool operator==(const TStoredFont &) const = default;
};

QString FontToString(const TStoredFont &Font);
// Never fails: an empty text, one without a comma or a bad one gives the main
// window's font; a part that is empty or not a number keeps the default.
TStoredFont StringToFont(const QString &Text);
// The main window's (the application's) font.
TStoredFont MainWindowFont();

// Millimetres and pixels at 96 pixels per inch.
double PixelToMM(double Pixels);
double MMToPixel(double Millimetres);
