#pragma once

#include <QString>

// One INI-format file (sections in brackets, "key=value" lines), read and
// written as UTF-8. Nothing is cached: every read looks at the file and every
// write reaches it at once. Section and key names are matched without case,
// as INI files have always been read. Write errors are swallowed (the writes
// answer false); a missing file or key gives the caller's default.
class TSmartINI
{
public:
    // The file FileName under the data root.
    explicit TSmartINI(const QString &FileName);
    // The file Path + "/" + FileName.
    TSmartINI(const QString &Path, const QString &FileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;

    bool WriteString(const QString &Section, const QString &Ident, const QString &Value);
    bool WriteInteger(const QString &Section, const QString &Ident, int Value);
    bool WriteBool(const QString &Section, const QString &Ident, bool Value);

    bool DeleteKey(const QString &Section, const QString &Ident);
    // Removes the section and all its keys; true when it is gone.
    bool EraseSection(const QString &Section);

private:
    QString FFileName;
};
