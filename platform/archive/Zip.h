#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Zip archives: one file packed into a new archive, and the entries of an
// archive read one by one. What may be unpacked, and where, is the caller's
// rule.
namespace Tarkeen::Archive {

// Writes a new archive at ArchivePath (which must not exist yet) holding
// the file Source as the entry EntryName, at the best compression. A write
// that fails removes the archive it began. False on any error.
bool ZipOneFile(const QString &Source, const QString &EntryName, const QString &ArchivePath);

// An archive opened for reading, checked for consistency at open.
class ZipReader
{
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // False with ErrorText ("<reason>: <Path>") when Path is no readable archive.
    bool Open(const QString &Path, QString &ErrorText);

    int Count() const;
    // The entry's name as stored (either slash; a folder ends with one).
    QString Name(int Index) const;
    // True for a symbolic link, and for an entry whose attributes cannot be read.
    bool IsLink(int Index) const;
    // The unpacked size the archive states for the entry, when it states one.
    std::optional<quint64> StatedSize(int Index) const;

    // Hands the entry's unpacked bytes to Sink piece by piece until the entry
    // ends or Sink answers false. False with ErrorText when the entry cannot
    // be read; a stop asked by Sink is not an error.
    bool Read(int Index, const std::function<bool(const char *Data, qint64 Size)> &Sink, QString &ErrorText) const;

private:
    struct Archive;
    std::unique_ptr<Archive> m_archive;
};

}  // namespace Tarkeen::Archive
