/*
 * Checks the built-in help from two sides: pages stored as resources are read directly as text,
 * and the help window is driven through ShowHelp. That window is one shared object reached through
 * THelpWindow::Instance(false), so it can outlive a test; the tests that look at it call CloseHelp
 * first, and those that open it call CloseHelp again at the end. A TScriptedMessagePresenter kept
 * for the length of such a test collects the messages, which tells a refused topic from an opened
 * one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "Utility/Help_UNT.h"
#include "support/ScriptedMessagePresenter.h"

namespace {

QString Page(const QString &Topic)
{
    // A page that cannot be opened gives an empty string, so the caller's content checks fail in
    // the ordinary way.
    QFile f(QStringLiteral(":/help/") + Topic + QStringLiteral(".html"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void CloseHelp()
{
    // Passing false asks for the window without making one, so nothing happens when none is open.
    // Plain delete acts at once; a deferred one would need the event loop before Instance(false)
    // could give null.
    if (THelpWindow *help = THelpWindow::Instance(false))
        delete help;
}

// The topic names the forms carry, and the two the program opens itself.
const char *const kTopics[] = {"Index", "PersianInstall", "Tarkeen", "TarkeenSet", "Templete", "TempleteInstall",
                               "TempleteInstaller", "ReceiptPrint", "Setting", "DepositPrint", "CashPrint",
                               "PromissoryNotePrint", "PaymentOrder_Cash_Print", "PaymentOrder_Tarkeen",
                               "ChequeAverage", "PhoneBook", "AccountInfo", "IndorsePrint", "CompanyInfo",
                               "Description", "DescriptionGroup", "PersonGroup"};

}  // namespace

TEST(Help, MissingTopicsGiveTheirMessageAndOpenNothing)
{
    CloseHelp();
    TScriptedMessagePresenter presenter;
    // The third name would reach the real Index page if it were simply joined to the folder. The
    // last two differ from a topic by an extension or by letter case, so a name has to match
    // exactly.
    for (const char *topic : {"", "NoSuchTopic", "../help/Index", "Index.html", "index"}) {
        SCOPED_TRACE(topic);
        // Shown grows with each message, so it is emptied to count those of this topic alone.
        presenter.Shown.clear();
        ShowHelp(QString::fromUtf8(topic));
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Request.Content, QStringLiteral("راهنما این قسمت در دسترس نیست"));
        EXPECT_EQ(THelpWindow::Instance(false), nullptr);
    }
}

TEST(Help, EveryTopicIsAPersianRightToLeftPageLinkedFromTheIndex)
{
    const QStringList files = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    QStringList listed = HelpTopics();
    // The count includes Index itself, and it notices a page left out of the index even when
    // kTopics does not name that page.
    EXPECT_EQ(listed.size(), files.size()) << "the index links every page";
    for (const char *name : kTopics) {
        const QString topic = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(HelpTopicExists(topic));
        EXPECT_TRUE(listed.contains(topic));
        const QString page = Page(topic);
        EXPECT_TRUE(page.contains(QStringLiteral("<html dir=\"rtl\" lang=\"fa\">")));
        EXPECT_FALSE(HelpTopicTitle(topic).isEmpty());
        // Mostly Persian letters, and more than a line or two.
        static const QRegularExpression arabicScript(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        // Each match is a single character, so a page needs at least 301 characters of the Arabic
        // block; tags and Latin words add nothing.
        EXPECT_GT(page.count(arabicScript), 300);
        // Every link leads to a page of the help; every page leads back to the index.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        for (auto it = href.globalMatch(page); it.hasNext();) {
            const QString link = it.next().captured(1);
            // chopped(5) cuts ".html", so "Setting.html" is looked up as "Setting". The ending is
            // tested first because the cut needs at least five characters. A link such as
            // "Index.html#top" would fail here.
            EXPECT_TRUE(link.endsWith(QStringLiteral(".html")) && HelpTopicExists(link.chopped(5))) << link.toStdString();
        }
        if (topic != QStringLiteral("Index"))
            EXPECT_TRUE(page.contains(QStringLiteral("href=\"Index.html\"")));
    }
    EXPECT_EQ(HelpTopicTitle(QStringLiteral("PersianInstall")), QStringLiteral("نصب زبان فارسی در لینوکس"));
    for (const char *needle : {"fonts-noto-core", "fa_IR UTF-8", "setxkbmap -layout us,ir"})
        EXPECT_TRUE(Page(QStringLiteral("PersianInstall")).contains(QString::fromUtf8(needle))) << needle;
}

TEST(Help, TheWindowShowsTheTopicRightToLeftAndMovesByIndexLinksAndHistory)
{
    CloseHelp();
    TScriptedMessagePresenter presenter;
    ShowHelp(QStringLiteral("Tarkeen"));
    THelpWindow *help = THelpWindow::Instance(false);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Tarkeen"));
    EXPECT_EQ(help->CurrentTitle(), QStringLiteral("چاپ چک"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("راهنمای برنامه - چاپ چک"));
    EXPECT_EQ(help->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(help->Page_BRW->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(help->Page_BRW->document()->firstBlock().textDirection(), Qt::RightToLeft);
    ASSERT_EQ(help->Index_LST->count(), HelpTopics().size());
    EXPECT_EQ(help->Index_LST->currentItem()->text(), QStringLiteral("چاپ چک"));

    // The index beside the page.
    QListWidgetItem *setting = help->Index_LST->findItems(QStringLiteral("تنظیمات"), Qt::MatchExactly).value(0);
    // value(0) gives null when no entry has this exact text, so a missing title stops the test
    // here.
    ASSERT_NE(setting, nullptr);
    // An entry outside the visible part has a rectangle outside the viewport, and the click would
    // miss it.
    help->Index_LST->scrollToItem(setting);
    QTest::mouseClick(help->Index_LST->viewport(), Qt::LeftButton, {}, help->Index_LST->visualItemRect(setting).center());
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Setting"));
    // A link of the page.
    emit help->Page_BRW->anchorClicked(QUrl(QStringLiteral("Index.html")));
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Index"));
    // Emitting the signal stands in for a mouse click on a link, so its place on the page need not
    // be found.
    emit help->Page_BRW->anchorClicked(QUrl(QStringLiteral("https://elsewhere.invalid/")));
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Index")) << "no page outside the help";
    // Back, forward and the index page.
    ASSERT_TRUE(help->Back_BTN->isEnabled());
    // The history is now Tarkeen, Setting, Index, so Back gives Setting. Had the refused address
    // been added as a fourth entry, Back would stay on Index.
    help->Back_BTN->click();
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Setting"));
    help->Forward_BTN->click();
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Index"));
    ShowHelp(QStringLiteral("PhoneBook"));
    EXPECT_EQ(THelpWindow::Instance(false), help) << "one window serves every topic";
    help->Home_BTN->click();
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("Index"));
    CloseHelp();
}

// Three pages as the user sees them, kept beside the form gallery for a look.
TEST(Help, ThreePagesAreGrabbedForALook)
{
    CloseHelp();
    TScriptedMessagePresenter presenter;
    const QString dir = QStringLiteral(TARKEEN_BIN_DIR "/../gallery/help");
    // mkpath also succeeds when the folder already exists, so a repeated run writes over the
    // earlier pictures.
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char *topic : {"Index", "Tarkeen", "PersianInstall"}) {
        ShowHelp(QString::fromUtf8(topic));
        THelpWindow *help = THelpWindow::Instance(false);
        ASSERT_NE(help, nullptr);
        help->resize(760, 560);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        EXPECT_EQ(help->CurrentTopic(), QString::fromUtf8(topic));
        const QImage grab = help->grab().toImage();
        EXPECT_TRUE(grab.save(dir + QLatin1Char('/') + QString::fromUtf8(topic) + QStringLiteral(".png")));
        // A page that shows text, not an empty window.
        EXPECT_FALSE(help->Page_BRW->toPlainText().trimmed().isEmpty()) << topic;
    }
    CloseHelp();
}
