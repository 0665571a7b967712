/*
 * Creates a template database in a temporary data root and inspects it from outside the program,
 * through the sqlcipher shell. The first read has to be refused; the later ones open the file and
 * compare its start rows, its table names and the picture stored in the standard cheque template
 * with fixed expectations.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include <QImage>

TEST(TemplateDatabase, HoldsTheFirstStartRowsAndIsKeyed)
{
    DataRootScope root;
    const QString file = root.FilePath(QStringLiteral("t.db"));
    ASSERT_TRUE(WriteTemplateDatabase(file));

    EXPECT_TRUE(SqlcipherShell(file, QStringLiteral("SELECT count(*) FROM Settings;\n"), QString())
                    .contains(QLatin1String("not a database")));

    // The nine subqueries return one row joined by '|', so a single string comparison covers them
    // in order: 27 settings, 15 versions, highest name 4.03 and so on. In the Info check, || with
    // a NULL operand gives NULL and coalesce turns that into 'x', so the row counts only if its
    // seven columns are empty strings and not NULL.
    const QString counts = SqlcipherShell(file, QStringLiteral(
        "SELECT (SELECT count(*) FROM Settings WHERE tmp=0 AND Value1=1 AND Type=2 AND User_ID=1),"
        " (SELECT count(*) FROM Version), (SELECT max(Name) FROM Version),"
        " (SELECT count(*) FROM Info WHERE coalesce(Code||Name||Tel||Address||ImageAddress||EconomicIssue||PostalCode,'x')=''),"
        " (SELECT group_concat(ID||':'||Name) FROM Description_Groups),"
        " (SELECT count(*) FROM Descriptions WHERE Group_ID=1),"
        " (SELECT min(CHQ_ID) FROM Cheques_Print), (SELECT count(*) FROM PrintFiles),"
        " (SELECT group_concat(FileName) FROM PrintFiles WHERE PartCode = 210 AND length(File) > 0);\n"));
    EXPECT_EQ(counts.trimmed(), QStringLiteral("27|15|4.03|1|1:\u067e\u06cc\u0634 \u0641\u0631\u0636|2|100|1|DP_2101"));

    // The inner query sorts before group_concat joins, and the NOT LIKE filter drops SQLite's own
    // tables, such as sqlite_sequence.
    const QString tables = SqlcipherShell(file, QStringLiteral(
        "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='table' "
        "AND name NOT LIKE 'sqlite%' ORDER BY name);\n"));
    EXPECT_EQ(tables.trimmed(), QStringLiteral("Account_Info,ChequeAverage,Cheques_Print,DepositCheques,"
                                               "Description_Groups,Descriptions,Indorse,Info,PhoneBook,"
                                               "PhoneNumber,PrintFiles,Settings,Version"));
    // The standard template: a 170 x 85 mm page and a picture of that size at 96 dpi.
    const QString cheque = SqlcipherShell(file, QStringLiteral(
        "SELECT CHQ_W_Page, CHQ_H_Page, CHQ_ImageExt, hex(CHQ_Image) FROM Cheques_Print WHERE CHQ_ID=100;\n"));
    const QStringList parts = cheque.trimmed().split(QLatin1Char('|'));
    // Hex text holds no '|', so a good row splits into exactly four parts. Stopping here protects
    // parts.at(3), and left(200) keeps the picture's hex out of the failure message.
    ASSERT_EQ(parts.size(), 4) << cheque.left(200).toStdString();
    EXPECT_EQ(parts.mid(0, 3), (QStringList{"170", "85", ".JPG"}));
    const QImage picture = QImage::fromData(QByteArray::fromHex(parts.at(3).toLatin1()), "JPG");
    // At 25.4 mm to the inch, 170 / 25.4 * 96 = 642.5, rounded to 643, and 85 / 25.4 * 96 = 321.3,
    // rounded to 321.
    EXPECT_EQ(picture.size(), QSize(643, 321));
}
