/*
 * Checks how report templates are read, written and validated, and how the bracketed expressions
 * in their texts are compiled and evaluated. Template tests pass XML through Parse or a temporary
 * file and compare the result or the error text. Expression tests share a fixture that fills a
 * scope with descriptions, datasets and functions. Its eval() compiles a text against that scope
 * and then evaluates it at a fixed page and a chosen row. Errors are collected while compiling;
 * evaluation reports none.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

using namespace Tarkeen;

namespace {

// Loads a template from memory. The result is empty on failure, with the reason in error.
std::optional<ReportTemplate> Parse(const QByteArray &xml, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return ReportTemplate::load(buffer, error);
}

}  // namespace

TEST(ReportFont, ReadsTheFivePartText)
{
    const auto f = ReportFont::fromText(QStringLiteral("Nirel,178,-16777208,10,1"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, QStringLiteral("Nirel"));
    EXPECT_EQ(f->charset, 178);
    EXPECT_EQ(f->color, clWindowText);
    EXPECT_EQ(f->size, 10);
    EXPECT_EQ(f->style, ReportFont::Bold);
    EXPECT_EQ(f->toText(), QStringLiteral("Nirel,178,-16777208,10,1"));
    EXPECT_TRUE(f->toQFont().bold());

    // A part without a comma behind it is not read; empty parts keep the defaults.
    const auto nameOnly = ReportFont::fromText(QStringLiteral("B Titr,0"));
    ASSERT_TRUE(nameOnly);
    EXPECT_EQ(nameOnly->name, QStringLiteral("B Titr"));
    // The 0 in the text has no comma behind it, so the charset stays at its default of 178.
    EXPECT_EQ(nameOnly->charset, 178);
    const auto commas = ReportFont::fromText(QStringLiteral(",,,,"));
    ASSERT_TRUE(commas);
    EXPECT_EQ(*commas, ReportFont());
    // Without any comma not even the name counts as read, so there is no font at all.
    EXPECT_FALSE(ReportFont::fromText(QStringLiteral("Nirel")));
}

TEST(ReportTemplateFormat, SaveAndLoadKeepEveryProperty)
{
    auto original = ReportTest::SampleTemplate();
    ASSERT_TRUE(original);
    ReportTemplate t = *original;
    t.description = QStringList{QStringLiteral("خط یک"), QStringLiteral("CopiesCount=2")};
    t.pages[0].landscape = true;
    // This reference points into the objects of band 1. The picture is added to band 0 further
    // down, so the reference stays valid until the comparisons at the end.
    ReportObject &o = t.pages[0].bands[1].objects[0];
    o.visible = false;
    o.wordWrap = o.stretch = true;
    o.frame = FrameLeft | FrameBottom;
    o.hAlign = Qt::AlignJustify;
    o.vAlign = Qt::AlignBottom;
    o.expressions = false;
    // The markup characters and the line break must survive the XML escaping both ways.
    o.text = QStringLiteral("a < b & [c]\nسطر دوم");
    ReportObject picture;
    picture.type = ReportObjectType::Picture;
    picture.name = QStringLiteral("Logo");
    picture.fileExpression = QStringLiteral("[frxCompanyInfo.Logo]");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    picture.imageData = png.data();
    t.pages[0].bands[0].objects.push_back(picture);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    ASSERT_TRUE(t.saveFile(path));
    QString error;
    const auto back = ReportTemplate::loadFile(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    // Comparing the XML covers what toXml() writes, but a property it left out would be missing on
    // both sides. The checks below therefore look at the loaded fields themselves.
    EXPECT_EQ(back->toXml(), t.toXml());
    EXPECT_EQ(back->description, t.description);
    const ReportObject &b = back->pages[0].bands[1].objects[0];
    EXPECT_EQ(b.text, o.text);
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(b.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(b.hAlign, Qt::AlignJustify);
    EXPECT_EQ(back->pages[0].bands[0].objects.back().imageData, picture.imageData);
}

TEST(ReportTemplateFormat, RefusesMalformedTemplatesWholly)
{
    // Each template has one fault, and the error must contain the fragment beside it. Margins of
    // 150 and 100 leave no room on the default page, a MasterData band needs a dataset where a
    // Summary does not, and "@@@" is no picture data.
    const struct { const char *xml; const char *why; } cases[] = {
        {"", "line 1"},
        {"<Report><Page>", "line 1"},
        {"<Other/>", "not a report template"},
        {"<Report/>", "no page"},
        {"<Report><Page width='abc'/></Report>", "width"},
        {"<Report><Page left='150' right='100'/></Report>", "margins"},
        {"<Report><Page><Band type='Sideways'/></Page></Report>", "band type"},
        {"<Report><Page><Band type='MasterData'/></Page></Report>", "without a dataset"},
        {"<Report><Page><Band type='Summary'><Text font='Nirel'>x</Text></Band></Page></Report>", "font"},
        {"<Report><Page><Band type='Summary'><Text align='middle'>x</Text></Band></Page></Report>", "align"},
        {"<Report><Page><Band type='Summary'><Text frame='left,inside'>x</Text></Band></Page></Report>", "frame"},
        {"<Report><Page><Band type='Summary'><Picture>@@@</Picture></Band></Page></Report>", "picture"},
        {"<Report><Page><Band type='Summary'><Script>x</Script></Band></Page></Report>", "Script"},
        {"<Report copies='0'><Page/></Report>", "copies"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(Parse(c.xml, &error)) << c.xml;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.xml << " -> " << error.toStdString();
    }
}

// Gives each test a new scope with three description lines, three rows of frxQuery, one row of
// company data and three functions. The scope keeps a pointer to the registry, so both live in the
// fixture.
class ReportExpressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope.description = {QStringLiteral("1403/01/15"), QStringLiteral("علی"), QStringLiteral("CopiesCount=2")};
        scope.setDataset(QStringLiteral("frxQuery"), ReportTest::SampleRows(3));
        // The columns have other names than the expressions use. The alias dataset maps them, so
        // CompanyName reads Name, Telphone reads Tel and Logo reads ImageAddress.
        auto info = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Tel"), QStringLiteral("ImageAddress")},
                                                    std::vector<QVariantList>{{1, QStringLiteral("شرکت نمونه"), QStringLiteral("021-555"), QStringLiteral("/logo.png")}});
        scope.setDataset(QStringLiteral("frxCompanyInfo"), std::make_shared<AliasDataset>(info, CompanyInfoAliases()));
        // The two numbers are the fewest and the most arguments taken: Twice() and Twice(1, 2) are
        // both refused when compiling.
        registry.add({QStringLiteral("Twice"), QStringLiteral("function Twice(Value:String) : String"), {}, {}, 1, 1,
                      [](const QVariantList &a) { return QVariant(a[0].toString() + a[0].toString()); }});
        // An exception while evaluating must not escape: "a[Throws()]b" prints as "ab".
        registry.add({QStringLiteral("Throws"), {}, {}, {}, 0, 0, [](const QVariantList &) -> QVariant { throw std::runtime_error("x"); }});
        registry.add({QStringLiteral("ReadProperty"), {}, {}, {}, 3, 3, [](const QVariantList &) { return QVariant(QString()); }});
        scope.functions = &registry;
    }

    // Evaluates text as on page 2 of 5. The row counts from 0, while the Row column of the sample
    // data starts at 1, so row 2 prints "3".
    QString eval(const QString &text, int row = 0, QStringList *errors = nullptr)
    {
        const ReportText compiled = ReportText::compile(text, scope, true, errors);
        ReportPosition pos;
        pos.page = 2;
        pos.totalPages = 5;
        pos.dataset = scope.dataset(QStringLiteral("frxQuery"));
        pos.row = row;
        return compiled.evaluate(pos);
    }

    ReportScope scope;
    ReportFunctionRegistry registry;
};

TEST_F(ReportExpressions, EvaluateNamesOfTheScope)
{
    // Names match in any letter case, and an index past the last description prints empty without
    // an error. Row 1 is the second item: 2 * 7919 = 15838 with 2 * 25 = 50 hundredths. The sum
    // over the three rows is 7919.25 + 15838.50 + 23757.75 = 47515.50, printed without the last
    // zero. A bracket inside quotes does not close the expression, and a doubled quote stands for
    // one.
    const struct { const char *text; int row; QString expected; } cases[] = {
        {"plain text", 0, QStringLiteral("plain text")},
        {"[Description[0]] / [description[1]]", 0, QStringLiteral("1403/01/15 / علی")},
        {"[Description[9]]", 0, QString()},
        {"[frxQuery.Title]:[frxQuery.\"Amount\"]", 1, QStringLiteral("Item-002:15838.50")},
        {"[FRXQUERY.row]", 2, QStringLiteral("3")},
        {"[frxCompanyInfo.CompanyName] [frxCompanyInfo.Telphone] [frxCompanyInfo.Logo]", 0, QStringLiteral("شرکت نمونه 021-555 /logo.png")},
        {"Page [Page] of [TotalPages]", 0, QStringLiteral("Page 2 of 5")},
        {"[Sum(frxQuery.Amount)]", 0, QStringLiteral("47515.5")},
        {"[Twice('a]b')] [twice(frxQuery.Row)]", 1, QStringLiteral("a]ba]b 22")},
        {"[ReadProperty('S', 'N', 'D')]", 0, QString()},
        {"a[Throws()]b", 0, QStringLiteral("ab")},
        {"[Twice(Twice(\"x\"))] and [ 'it''s' ]", 0, QStringLiteral("xxxx and it's")},
        {"an [unclosed bracket", 0, QStringLiteral("an [unclosed bracket")},
    };
    for (const auto &c : cases) {
        QStringList errors;
        EXPECT_EQ(eval(QString::fromUtf8(c.text), c.row, &errors), c.expected) << c.text;
        EXPECT_TRUE(errors.isEmpty()) << c.text << ": " << errors.join(QLatin1Char(';')).toStdString();
    }
}

TEST_F(ReportExpressions, UnknownNamesAreErrorsAndPrintEmpty)
{
    const char *cases[] = {
        "[Shell('rm -rf /')]", "[frxQuery.Missing]", "[Other.Field]", "[Twice()]", "[Twice(1, 2)]",
        "[Something]", "[Sum(1)]", "[frxQuery.Title frxQuery.Row]", "[]",
    };
    for (const char *text : cases) {
        QStringList errors;
        // The angle brackets show that a faulty expression prints as nothing while the text around
        // it stays.
        const QString out = eval(QStringLiteral("<%1>").arg(QLatin1String(text)), 0, &errors);
        EXPECT_FALSE(errors.isEmpty()) << text;
        EXPECT_EQ(out, QStringLiteral("<>")) << text;
    }
    // Expressions switched off print the text as it stands.
    EXPECT_EQ(ReportText::compile(QStringLiteral("[Shell(1)]"), scope, false).evaluate({}), QStringLiteral("[Shell(1)]"));
}

TEST_F(ReportExpressions, DeepNestingIsAnErrorNotACrash)
{
    // Builds one bracketed expression; a depth of 2 with "Twice(" around 'a' gives
    // [Twice(Twice('a'))].
    auto nested = [](const QString &open, const QString &inner, const QString &close, int depth) {
        return QLatin1Char('[') + open.repeated(depth) + inner + close.repeated(depth) + QLatin1Char(']');
    };
    // 63 calls around a literal: 64 levels, the most taken.
    EXPECT_EQ(eval(nested(QStringLiteral("Twice("), QStringLiteral("'a'"), QStringLiteral(")"), 6)), QString(64, QLatin1Char('a')));
    QStringList errors;
    // The innermost literal is empty because Twice doubles its text: 63 calls on one letter would
    // ask for 2^63 letters, while an empty text stays empty.
    eval(nested(QStringLiteral("Twice("), QStringLiteral("''"), QStringLiteral(")"), 63), 0, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // 64 calls around a literal make 65 levels, one too many. The 10000 deep texts must be refused
    // before recursion uses up the stack, for calls as well as for indexes.
    const QString deep[] = {
        nested(QStringLiteral("Twice("), QStringLiteral("1"), QStringLiteral(")"), 64),
        nested(QStringLiteral("Twice("), QStringLiteral("1"), QStringLiteral(")"), 10000),
        nested(QStringLiteral("Description["), QStringLiteral("0"), QStringLiteral("]"), 10000),
    };
    for (const QString &text : deep) {
        errors.clear();
        EXPECT_EQ(eval(QStringLiteral("<%1>").arg(text), 0, &errors), QStringLiteral("<>"));
        // One error for the whole text, not one for each level on the way out.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QLatin1String("nested more than 64 deep"))) << errors[0].left(300).toStdString();
        // The message must not quote the whole expression, which runs to 70003 characters in the
        // second case.
        EXPECT_LT(errors[0].size(), 400);
    }
    // The same text in a template's object is a template error like any other.
    auto t = ReportTest::SampleTemplate();
    ASSERT_TRUE(t);
    t->pages[0].bands[2].objects[1].text = deep[1];
    EXPECT_EQ(CheckTemplateExpressions(*t, scope).size(), 1);
}

TEST_F(ReportExpressions, TemplateCheckNamesTheObject)
{
    auto t = ReportTest::SampleTemplate();
    ASSERT_TRUE(t);
    // The untouched sample has to pass first, so that the single error below can only come from
    // the changed text.
    EXPECT_TRUE(CheckTemplateExpressions(*t, scope).isEmpty()) << CheckTemplateExpressions(*t, scope).join(QLatin1Char('\n')).toStdString();
    t->pages[0].bands[2].objects[1].text = QStringLiteral("[Nope(frxQuery.Title)]");
    const QStringList errors = CheckTemplateExpressions(*t, scope);
    ASSERT_EQ(errors.size(), 1);
    // The error starts with the object's name, so a user can find the faulty text in the template.
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("RowTitle:"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("unknown function Nope")));
}
