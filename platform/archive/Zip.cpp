#include "platform/archive/Zip.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <zip.h>

namespace Tarkeen::Archive {

bool ZipOneFile(const QString &Source, const QString &EntryName, const QString &ArchivePath)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(ArchivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(Source).constData(), 0, -1);
    bool ok = source != nullptr;
    if (ok) {
        const zip_int64_t index = zip_file_add(archive, EntryName.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            ok = false;
        } else {
            ok = zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0;
        }
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        QFile::remove(ArchivePath);
        return false;
    }
    return true;
}

struct ZipReader::Archive
{
    zip_t *zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

bool ZipReader::Open(const QString &Path, QString &ErrorText)
{
    m_archive.reset();
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(Path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        ErrorText = QString::fromLocal8Bit(zip_error_strerror(&e)) + QStringLiteral(": ") + Path;
        zip_error_fini(&e);
        return false;
    }
    m_archive = std::make_unique<Archive>();
    m_archive->zip = zip;
    return true;
}

int ZipReader::Count() const
{
    return m_archive ? int(std::max<zip_int64_t>(zip_get_num_entries(m_archive->zip, 0), 0)) : 0;
}

QString ZipReader::Name(int Index) const
{
    return QString::fromUtf8(zip_get_name(m_archive->zip, zip_uint64_t(Index), ZIP_FL_ENC_GUESS));
}

bool ZipReader::IsLink(int Index) const
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive->zip, zip_uint64_t(Index), 0, &system, &attributes) != 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

std::optional<quint64> ZipReader::StatedSize(int Index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive->zip, zip_uint64_t(Index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        return quint64(stat.size);
    return std::nullopt;
}

bool ZipReader::Read(int Index, const std::function<bool(const char *, qint64)> &Sink, QString &ErrorText) const
{
    zip_file_t *entry = zip_fopen_index(m_archive->zip, zip_uint64_t(Index), 0);
    if (!entry) {
        ErrorText = QString::fromLocal8Bit(zip_strerror(m_archive->zip));
        return false;
    }
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0)
        if (!Sink(buffer, read))
            break;
    bool ok = true;
    if (read < 0) {
        ErrorText = QString::fromLocal8Bit(zip_file_strerror(entry));
        ok = false;
    }
    zip_fclose(entry);
    return ok;
}

}  // namespace Tarkeen::Archive
