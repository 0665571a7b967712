/*
 * Checks reading and writing of INI files through TSmartINI, each test in its own temporary folder
 * that is removed afterwards. Values are checked through the class itself, through the raw bytes
 * on disk, and through Python's configparser in both directions. A second object on the same file
 * shows that a write is visible elsewhere without closing the writer. The Python tests need
 * /usr/bin/python3.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Utility/INI_Utility.h"

namespace {

const QString Persian = QString::fromUtf8("گروه نرم افزاری نیرل، چاپ چک");

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a script under Debian's python with the file as its argument.
QString RunPython(const QString &script, const QString &fileName)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, fileName});
    // A failed run returns its error output as the result, so the caller's comparison fails and
    // shows the reason. A missing interpreter also ends here, since waitForFinished() then returns
    // false.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return "python failed: " + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(SmartINI, MissingFileOrKeyGivesDefault)
{
    QTemporaryDir dir;
    TSmartINI ini(dir.path(), "none.ini");
    EXPECT_EQ(ini.ReadString("config", "Lang", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("config", "Lang", 7), 7);
    EXPECT_TRUE(ini.ReadBool("config", "Lang", true));
    // Creates the file, so the reads below meet two other cases: a section without the key, and a
    // key that exists only in another section.
    ASSERT_TRUE(ini.WriteString("config", "Other", "1"));
    EXPECT_EQ(ini.ReadInteger("config", "Lang", -1), -1);
    EXPECT_EQ(ini.ReadInteger("general", "Other", -1), -1);
}

TEST(SmartINI, EveryWriteReachesTheFileAtOnce)
{
    QTemporaryDir dir;
    TSmartINI writer(dir.path(), "a.ini");
    ASSERT_TRUE(writer.WriteBool("config", "Lang", true));
    // Booleans are stored as 1 and 0. The exact bytes are compared, so spaces around the equals
    // sign or a byte order mark would fail.
    EXPECT_EQ(ReadAll(dir.filePath("a.ini")), "[config]\nLang=1\n");
    // Stays open during the later writes, so each read through it shows that no stale copy of the
    // file is used.
    TSmartINI reader(dir.path(), "a.ini");
    EXPECT_TRUE(reader.ReadBool("config", "Lang", false));
    ASSERT_TRUE(writer.WriteBool("config", "Lang", false));
    EXPECT_FALSE(reader.ReadBool("config", "Lang", true));
    ASSERT_TRUE(writer.WriteInteger("General", "Copies", -12));
    ASSERT_TRUE(writer.WriteString("config", "Name", Persian));
    // A rewritten key keeps its place, a new key joins its own section although another was added
    // in between, and a blank line parts the sections. Text is plain UTF-8 without quotes.
    EXPECT_EQ(ReadAll(dir.filePath("a.ini")),
              "[config]\nLang=0\nName=" + Persian.toUtf8() + "\n\n[General]\nCopies=-12\n");
    // Sections and keys are found regardless of case, although the file keeps the spelling of the
    // first write.
    EXPECT_EQ(reader.ReadInteger("general", "COPIES", 0), -12);
    ASSERT_TRUE(writer.DeleteKey("CONFIG", "lang"));
    EXPECT_EQ(reader.ReadString("config", "Lang", "gone"), "gone");
    EXPECT_EQ(reader.ReadString("config", "Name", ""), Persian);
}

TEST(SmartINI, NonNumbersReadAsDefaultAndLineBreaksStayInTheValue)
{
    QTemporaryDir dir;
    TSmartINI ini(dir.path(), "a.ini");
    ASSERT_TRUE(ini.WriteString("s", "N", "12x"));
    // Text that only begins with digits is not read as 12; the whole value must be a number.
    EXPECT_EQ(ini.ReadInteger("s", "N", 5), 5);
    EXPECT_FALSE(ini.ReadBool("s", "N", false));
    // A value cannot plant a section or key of its own.
    ASSERT_TRUE(ini.WriteString("s", "Payee", "a\r\n[x]\nLang=1"));
    // Each line break becomes one space, and the pair \r\n counts as a single break.
    EXPECT_EQ(ini.ReadString("s", "Payee", ""), "a [x] Lang=1");
    EXPECT_EQ(ini.ReadString("x", "Lang", "none"), "none");
}

TEST(SmartINI, UnwritableFileAnswersFalseAndKeepsNothingHalfWritten)
{
    QTemporaryDir dir;
    // A plain file takes the place of the folder, so the path cannot be created. Unlike removed
    // permissions, this also stops a test run by root.
    QFile blocker(dir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSmartINI ini(dir.filePath("folder"), "a.ini");
    EXPECT_FALSE(ini.WriteString("s", "k", "v"));
    EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
}

TEST(SmartINI, PythonReadsWhatWeWrite)
{
    QTemporaryDir dir;
    TSmartINI ini(dir.path(), "Configuration.ini");
    ASSERT_TRUE(ini.WriteString("General", "Payee", Persian));
    ASSERT_TRUE(ini.WriteBool("config", "Lang", true));
    ASSERT_TRUE(ini.WriteInteger("General", "Copies", 3));
    // RawConfigParser lower-cases key names but not section names, hence 'payee' under 'General'.
    // The output goes out as UTF-8 bytes, so the locale's encoding cannot spoil the Persian text.
    const QString script =
        "import configparser, sys, json\n"
        "c = configparser.RawConfigParser()\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "out = json.dumps([c['General']['payee'], c.getboolean('config', 'lang'),"
        " c.getint('General', 'copies')], ensure_ascii=False)\n"
        "sys.stdout.buffer.write(out.encode('utf-8'))\n";
    EXPECT_EQ(RunPython(script, ini.FileName()), "[\"" + Persian + "\", true, 3]");
}

TEST(SmartINI, WeReadWhatPythonWrites)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("History.dat");
    // Setting optionxform to str keeps the case of the keys. Python writes "key = value" with
    // spaces around the sign, which the reader must drop.
    const QString script =
        "import configparser, sys\n"
        "c = configparser.RawConfigParser()\n"
        "c.optionxform = str\n"
        "c['CP17'] = {'Payee': '" + Persian + "', 'Amount': '1250000', 'Keep': '1'}\n"
        "c['General'] = {'DepositPrintCopiesCount': '4'}\n"
        "with open(sys.argv[1], 'w', encoding='utf-8') as f:\n"
        "    c.write(f)\n";
    // The script prints nothing on success, so any text here is an error and the reads below would
    // be pointless.
    ASSERT_EQ(RunPython(script, fileName), "");
    TSmartINI ini(dir.path(), "History.dat");
    EXPECT_EQ(ini.ReadString("CP17", "Payee", ""), Persian);
    EXPECT_EQ(ini.ReadInteger("CP17", "Amount", 0), 1250000);
    EXPECT_TRUE(ini.ReadBool("CP17", "Keep", false));
    EXPECT_EQ(ini.ReadInteger("General", "DepositPrintCopiesCount", 1), 4);
    // Our write keeps Python's other lines and Python still reads the file.
    ASSERT_TRUE(ini.WriteInteger("General", "DepositPrintCopiesCount", 2));
    // This parser lower-cases the keys again. Besides the new 2, the untouched amount in the other
    // section must still be there.
    EXPECT_EQ(RunPython("import configparser, sys\n"
                        "c = configparser.RawConfigParser()\n"
                        "c.read(sys.argv[1], encoding='utf-8')\n"
                        "print(c['General']['depositprintcopiescount'], c['CP17']['amount'])\n",
                        fileName),
              "2 1250000");
}

}  // namespace
