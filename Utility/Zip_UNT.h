#pragma once

#include <QString>

// Packs FileName into an archive beside it named like it with the extension
// ".zip" (the entry is the bare file name, maximum compression). An existing
// archive of that name is replaced only by a complete new one. The file is
// deleted once it is packed and kept when packing failed. False on any error.
bool ZipFile(const QString &FileName);

// Extracts the entries of Archive whose names match Mask ("*.db") into
// Folder. An empty Folder becomes a new private temporary folder, returned
// with a trailing "/". A file named like the archive with the extension
// ".tdb" is removed from the folder first. Archives with an entry that is a
// link, has an absolute name or a ".." part are refused whole, as is one whose
// entry unpacks to more than MaxEntrySize bytes (what an entry already wrote
// is removed). False with ErrorText on any error.
bool UnzipFile(const QString &Archive, const QString &Mask, QString &Folder, QString &ErrorText,
               qint64 MaxEntrySize = qint64(4) << 30);

// A new private (0700) temporary folder for unpacked or copied files, named
// with this process's id so that a later start can tell one whose process
// is gone. Empty with ErrorText when it cannot be made.
QString MakePrivateTempFolder(QString &ErrorText);
// The private temporary folders of processes that no longer run.
QStringList DeadPrivateTempFolders();
