#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Programs the maker publishes (updates, the remote-support tool) are one file:
// the program bytes, then the marker "TRKSIG01", then a 64-byte Ed25519
// signature over the program bytes. Only a file signed with the product key,
// which is compiled in, is ever started.
namespace Tarkeen::Sign {

inline constexpr char Marker[] = "TRKSIG01";
inline constexpr int MarkerSize = 8;
inline constexpr int SignatureSize = 64;

using TPublicKey = std::array<unsigned char, 32>;

// The product's public key.
const TPublicKey &ProductKey();

// The program bytes of File when it carries a valid signature by Key;
// nothing otherwise, with the reason in Reason.
std::optional<QByteArray> VerifiedProgram(const QByteArray &File, const TPublicKey &Key, QString *Reason = nullptr);

// Checks a downloaded program and starts exactly the bytes it checked: the file
// is read once, verified in memory, and the program bytes are written to a new
// owner-only file in a fresh private folder, which is what starts. A file that
// fails the check is removed.
class TSignedProgramRunner
{
public:
    enum TResult { rsStarted, rsMissing, rsBadSignature, rsCannotCopy, rsCannotStart };

    TSignedProgramRunner();

    TResult Run(const QString &FileName, const QStringList &Arguments = {});

    // The key checked against (tests put their own here).
    TPublicKey Key;
    // Starts the private copy; a detached process unless replaced.
    std::function<bool(const QString &Program, const QStringList &Arguments)> Launch;
    // Where private folders are made; the system's temporary folder when empty.
    QString PrivateParent;

    // The private copy of the last run that got that far, and why the last run failed.
    QString StartedCopy() const { return FStartedCopy; }
    QString Error() const { return FError; }

private:
    QString WritePrivateCopy(const QString &FileName, const QByteArray &Program);

    QString FStartedCopy;
    QString FError;
};

}  // namespace Tarkeen::Sign
