/*
 * Runs the signing tool's commands from the README as a maker would, then hands what they produced
 * to the program's own checks. The commands are cut out of the README text and run in order
 * through bash in a temporary folder with its own HOME. The signed files then go through
 * verification and import, and the payloads are compared with the input. The same files are tried
 * again under a second key pair and after small changes, and must be refused. The public key the
 * program checks against is process-wide state, so its override is reset when a test ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TemplatePackageSupport.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/ProductSignature.h"
#include "cheque/Installer_UNT.h"
#include "cheque/TemplateCatalogue.h"
#include "platform/sign/SignedProgram.h"

namespace {

using namespace PackageSupport;

// The maker's commands as the README gives them under "Publishing templates and updates".
QStringList ReadmeCommands()
{
    QFile readme(QStringLiteral(TARKEEN_SOURCE_DIR "/README.md"));
    // An unreadable README gives an empty list, which the minimum count in the test turns into a
    // failure.
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## Publishing templates and updates"));
    // The section ends at the next second-level heading. A deeper heading such as "### Keys" does
    // not end it, because the pattern wants a space after the second #.
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    QStringList commands;
    // Takes only lines indented by four spaces, the README's code lines, so a mention of the tool
    // in running text is not executed. The README's order is kept.
    for (const QString &line : text.mid(start, end - start).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("    scripts/tarkeen-sign ")))
            commands << line.trimmed();
    return commands;
}

// Fixture with a program database and a temporary work folder laid out so that the README's
// relative paths work unchanged.
class MakerTool : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // The home folder has to exist before the first command, since the key pair is written
        // below it.
        ASSERT_TRUE(QDir().mkpath(Home()));
        // The link lets "scripts/tarkeen-sign" resolve from the work folder while the output stays
        // out of the source tree.
        ASSERT_TRUE(QFile::link(QStringLiteral(TARKEEN_SOURCE_DIR "/scripts"), work.filePath(QStringLiteral("scripts"))));
    }
    void TearDown() override
    {
        // The override would otherwise outlive this fixture and reach later tests in the same
        // process.
        OverrideProductPublicKey({});
        ProgramDatabase::TearDown();
    }
    QString Home() const { return work.filePath(QStringLiteral("home")); }
    QString File(const QString &Name) const { return work.filePath(Name); }
    // Runs Command through bash in the work folder with its own home; the exit code.
    int Shell(const QString &Command, QString *Output = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With HOME replaced, "~/tarkeen-keys" in a command expands to a folder inside work and
        // the real home folder is not touched.
        env.insert(QStringLiteral("HOME"), Home());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        // Error output is merged in, so a failure message built from Output also shows what the
        // tool complained about.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), Command});
        const bool ended = p.waitForFinished(60000);
        if (Output)
            *Output = QString::fromLocal8Bit(p.readAll());
        // A timeout after 60 seconds, a failed start or a crash gives -1 and so cannot be taken
        // for exit code 0.
        return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // The raw public key of a PEM file the tool wrote.
    QByteArray PublicKey(const QString &Pem)
    {
        QString out;
        EXPECT_EQ(Shell(QStringLiteral("openssl pkey -pubin -in '%1' -outform DER -out key.der").arg(Pem), &out), 0)
            << out.toStdString();
        // In DER form the key bytes come last, after a header naming the algorithm, so the last 32
        // bytes are the raw key.
        return ReadAll(File(QStringLiteral("key.der"))).right(32);
    }
    static Tarkeen::Sign::TPublicKey Key(const QByteArray &Raw)
    {
        // Raw must fit into TPublicKey because std::copy checks no bounds; a shorter Raw leaves
        // the remaining bytes zero.
        Tarkeen::Sign::TPublicKey key{};
        std::copy(Raw.begin(), Raw.end(), key.begin());
        return key;
    }

    QTemporaryDir work;
};

}  // namespace

// Goes from the maker's input through the README commands to the program's checks: first under the
// right key, then under a foreign one, then with changed content.
TEST_F(MakerTool, TheReadmeCommandsMakeWhatTheProgramInstallsAndStartsAndNothingElse)
{
    // What the maker brings: a package database, a slip template and two programs.
    MakeTemplateDatabase(File(QStringLiteral("melli.tdb")),
                         {{TemplateRow(QStringLiteral("ملی ۱")), TemplateRow(QStringLiteral("ملی ۲"), 1)}});
    // The input names must be the ones the README commands use, since those commands run as they
    // stand.
    WriteAll(File(QStringLiteral("deposit.fr3")), SlipTemplate(QStringLiteral("واگذاری")));
    // Two different payloads, so a mix-up between the update and the tool would show in the byte
    // comparison below.
    const QByteArray update("#!/bin/sh\necho update 4.06\n");
    const QByteArray tool("#!/bin/sh\necho remote support\n");
    WriteAll(File(QStringLiteral("Tarkeen-4.06")), update);
    WriteAll(File(QStringLiteral("RemoteSupport")), tool);
    // A catalogue as an editor on another system may leave it: carriage returns and a blank line.
    const QStringList catalogue{
        QStringLiteral("1^قالب چک^7^ملی^1.0^1403/01/02^Download\\templete\\melli.zip^12"),
        QStringLiteral("2^قالب فيش واگذاري چک^8^واگذاری^1.0^1403/01/02^templete\\deposit.zip^3")};
    // The carriage returns and the blank line must not come back: the verified lines are later
    // compared with the two clean items.
    WriteAll(File(QStringLiteral("catalogue.txt")), (catalogue[0] + QStringLiteral("\r\n\r\n") + catalogue[1]).toUtf8());

    const QStringList commands = ReadmeCommands();
    // Guards the loop below, which would pass without running anything if the section were renamed
    // and no command found.
    ASSERT_GE(commands.size(), 9);
    for (const char *verb : {"keygen", "package", "program", "catalogue", "check"})
        EXPECT_TRUE(commands.filter(QStringLiteral("tarkeen-sign %1 ").arg(QLatin1String(verb))).size() > 0) << verb;
    // Later commands work on files that earlier ones left in the same folder, so the order
    // matters.
    for (const QString &command : commands) {
        QString out;
        EXPECT_EQ(Shell(command, &out), 0) << command.toStdString() << "\n" << out.toStdString();
    }

    const QString keys = Home() + QStringLiteral("/tarkeen-keys/");
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // Not one group or other permission bit may be set on the secret key.
    EXPECT_FALSE(QFile::permissions(keys + QStringLiteral("product-secret.pem")) & others)
        << "the secret key is the owner's alone";
    const QByteArray product = PublicKey(keys + QStringLiteral("product-public.pem"));
    ASSERT_EQ(product.size(), 32);
    QString out;
    // A second key pair that signs none of the files; it plays the stranger's key further down.
    ASSERT_EQ(Shell(QStringLiteral("scripts/tarkeen-sign keygen other"), &out), 0) << out.toStdString();
    const QByteArray other = PublicKey(File(QStringLiteral("other/product-public.pem")));

    const QString melli = File(QStringLiteral("site/ftp/templete/melli.zip"));
    const QString deposit = File(QStringLiteral("site/ftp/templete/deposit.zip"));
    const QString updateFile = File(QStringLiteral("site/ftp/Tarkeen-4.06"));
    const QString toolFile = File(QStringLiteral("site/www/Downloads/Tools/RemoteSupport.exe"));
    const QString catalogueFile = File(QStringLiteral("site/catalogue.txt"));
    // The signed catalogue as the web service answers it: one item a line.
    const QStringList answer = QString::fromUtf8(ReadAll(catalogueFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList lines;

    // The program's own checks take them under the maker's key ...
    OverrideProductPublicKey(product);
    QString reason;
    EXPECT_TRUE(CheckTemplatePackageSignature(melli, pkChequeTemplates, reason)) << reason.toStdString();
    EXPECT_TRUE(CheckTemplatePackageSignature(deposit, pkDepositSlip, reason)) << reason.toStdString();
    // Counted first because the table may already hold rows; the package adds exactly its two
    // templates.
    const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")).toInt();
    QString text;
    EXPECT_TRUE(ImportChequeTemplates(melli, QString(), text, 0, false, nullptr, true)) << text.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")).toInt(), before + 2);
    EXPECT_TRUE(ImportDepositSlipTemplate(deposit, QStringLiteral("واگذاری"), text, 900, true)) << text.toStdString();
    // VerifiedProgram gives back the payload without its signature. A refusal becomes an empty
    // array here and fails as a plain mismatch.
    EXPECT_EQ(Tarkeen::Sign::VerifiedProgram(ReadAll(updateFile), Key(product)).value_or(QByteArray()), update);
    EXPECT_EQ(Tarkeen::Sign::VerifiedProgram(ReadAll(toolFile), Key(product)).value_or(QByteArray()), tool);
    // The answer carries signature data besides the items, while lines must hold just the two
    // items.
    EXPECT_TRUE(VerifyCatalogueLines(answer, lines, reason)) << reason.toStdString();
    EXPECT_EQ(lines, catalogue);

    // ... and refuse them under any other key, as the tool's own check does.
    OverrideProductPublicKey(other);
    EXPECT_FALSE(CheckTemplatePackageSignature(melli, pkChequeTemplates, reason));
    EXPECT_FALSE(ImportChequeTemplates(melli, QString(), text, 0, false, nullptr, true));
    // A refused import leaves the row count where the accepted one put it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")).toInt(), before + 2);
    EXPECT_FALSE(CheckTemplatePackageSignature(deposit, pkDepositSlip, reason));
    EXPECT_FALSE(Tarkeen::Sign::VerifiedProgram(ReadAll(updateFile), Key(other)).has_value());
    EXPECT_FALSE(Tarkeen::Sign::VerifiedProgram(ReadAll(toolFile), Key(other)).has_value());
    EXPECT_FALSE(VerifyCatalogueLines(answer, lines, reason));
    // The list still held two items from the accepted call, so this shows that a refusal empties
    // it.
    EXPECT_TRUE(lines.isEmpty());
    for (const QString &signed_ : {melli, deposit, updateFile, toolFile, catalogueFile})
        EXPECT_NE(Shell(QStringLiteral("scripts/tarkeen-sign check other/product-public.pem '%1'").arg(signed_)), 0)
            << signed_.toStdString();

    // A changed byte fails the tool's check too.
    QByteArray changed = ReadAll(updateFile);
    // Flips the lowest bit of one byte and leaves the length as it was.
    changed[3] = char(changed[3] ^ 1);
    WriteAll(File(QStringLiteral("changed")), changed);
    EXPECT_NE(Shell(QStringLiteral("scripts/tarkeen-sign check ~/tarkeen-keys/product-public.pem changed")), 0);
    // Back to the right key, so the refusal below comes from the changed text and not from the
    // key.
    OverrideProductPublicKey(product);
    QStringList renamed = answer;
    // Changes one letter of a name and leaves the rest of the answer as signed.
    renamed[0].replace(QStringLiteral("ملی"), QStringLiteral("ملت"));
    WriteAll(File(QStringLiteral("renamed.txt")), renamed.join(QLatin1Char('\n')).toUtf8());
    EXPECT_FALSE(VerifyCatalogueLines(renamed, lines, reason));
    EXPECT_NE(Shell(QStringLiteral("scripts/tarkeen-sign check ~/tarkeen-keys/product-public.pem renamed.txt")), 0);
    // The tool never writes over a key pair.
    EXPECT_NE(Shell(QStringLiteral("scripts/tarkeen-sign keygen other")), 0);
}
