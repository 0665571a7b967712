#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The catalogue of templates the maker offers for download: one row per
// package, from the web service, from the cached file Offline.dat or from the
// catalogue the program carries. All of it comes from outside, so every row
// is checked before it is kept.

struct TCatalogueRow
{
    int Row = 0;         // running number from 1 in the order received
    int ID = 0;          // the package's id at the maker
    QString Name;
    QString Capacity;    // kilobytes
    QString Version;
    QString LastUpdate;  // "yyyy/mm/dd"
    QString GroupName;
    int GroupID = 0;     // 1 cheque templates, 2 deposit slips, 3 cash slips
    QString URL;         // folder "\" file name, on the download account

    bool operator==(const TCatalogueRow &) const = default;
};

// The local package file of a catalogue URL: the data root's "Files" folder,
// the URL's folder and its file name. Empty unless the URL is exactly a plain
// folder name and a plain file name ("templete\a.zip" or "templete/a.zip").
QString GetLocalFileName(const QString &URL);

// Checks a row as it came: a known group, a URL that names a local file, and
// texts that Offline.dat keeps as they are (no character XML cannot hold), so
// a row reads the same online and offline. False with the reason otherwise.
bool CheckCatalogueRow(const TCatalogueRow &Row, QString &Reason);

// One answer line of the web service: eight fields separated by "^"
// (GroupID, GroupName, ID, Name, Version, LastUpdate, URL, Capacity), every
// "Download\" removed from the URL. False with the reason when the line is
// not a row to keep.
bool ParseServerTemplateLine(const QString &Line, int RowNumber, TCatalogueRow &Row, QString &Reason);

// The web service's answer carries the maker's signature as its last line:
// "TRKSIG01" and the base64 of the product key's Ed25519 signature over the
// UTF-8 of the lines before it, each ended by a line feed. Lines gets those
// lines when the signature checks; false with the reason otherwise.
bool VerifyCatalogueLines(const QStringList &Answer, QStringList &Lines, QString &Reason);

// The catalogue as the client-dataset XML packet of Offline.dat, in UTF-8.
QByteArray CatalogueToPacket(const QList<TCatalogueRow> &Rows);
// The rows of a packet; a packet that is not one gives false with the reason,
// rows that do not pass CheckCatalogueRow are left out with their reasons in
// Skipped.
bool CatalogueFromPacket(const QByteArray &Packet, QList<TCatalogueRow> &Rows, QString &Reason,
                         QStringList *Skipped = nullptr);

// Whether the catalogue should be fetched again: more than 30 days after Last
// (an unknown Last counts as long ago).
bool CatalogueIsStale(const QDateTime &Last, const QDateTime &Now);

// The rows whose name (Field 0) or last update (Field 1) contains Text, its
// blanks trimmed and its letter case aside; every row for an empty text.
// Wildcards and quotes are plain characters.
QList<TCatalogueRow> FilterCatalogue(const QList<TCatalogueRow> &Rows, int Field, const QString &Text);

// The size column's text: the capacity and " کيلوبايت".
QString CatalogueSizeText(const TCatalogueRow &Row);

// Installs the packages of Rows, in order, from their local files: cheque
// templates from the next free template id on, slips from the next free slip
// id on, each under the row's name. Every package must carry the product's
// signature. A cheque package moves the template id on by the ids it used, a
// failed one by 1; each slip moves the slip id by 1. Each result line goes to
// Log.
void InstallCataloguePackages(const QList<TCatalogueRow> &Rows, const std::function<void(const QString &)> &Log);
