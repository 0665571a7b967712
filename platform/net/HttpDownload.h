#pragma once

#include <QString>

namespace Tarkeen::Net {

// Downloads an http(s) address into localFile with libcurl on the calling
// thread, which must be a background job's worker (Tarkeen::Jobs): the body
// streams into localFile + ".part" (owner-only) and takes the name only when
// complete, so at most a buffer of it is ever in memory. A body above maxBytes
// (0: no bound), any error, or a cancel of the running job removes the ".part"
// and leaves localFile as it was. Progress goes to the running job. False with
// a reason naming the host, the file and what failed.
bool DownloadToFile(const QString &address, const QString &localFile, qint64 maxBytes, QString *error);

// The reason given for a body above the bound.
QString TooLargeReason(qint64 maxBytes);

}  // namespace Tarkeen::Net
