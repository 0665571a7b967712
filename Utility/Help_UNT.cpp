/*
 * Shows the help pages held in the program's resources in a single reusable window. ShowHelp
 * checks the topic and hands it to the window, whose ShowTopic loads the page into the text
 * browser. Index rows, links and the home button go through ShowTopic as well, while back and
 * forward move through the browser's own history. PageChanged then brings the caption and the
 * index row in line with the browser's source, which is the one record of the current topic. The
 * topic list comes from the links of the index page, so a page not linked there can be opened but
 * is not listed.
 */
#include "Utility/Help_UNT.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include "Utility/SpecialMessages_UNT.h"

namespace {

const QString kFolder = QStringLiteral(":/help/");
const QString kIndex = QStringLiteral("Index");

QString PagePath(const QString &Topic)
{
    return kFolder + Topic + QStringLiteral(".html");
}

// Topic names are the forms' keywords: letters, digits and "_", nothing that
// could step outside the help folder.
bool IsTopicName(const QString &Topic)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
    return name.match(Topic).hasMatch();
}

// A page that cannot be opened reads as an empty string, so the callers' patterns find no links
// and no title in it.
QString ReadPage(const QString &Topic)
{
    QFile file(PagePath(Topic));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Turns "qrc:/help/Index.html" into "Index" by dropping the five characters of ".html". Another
// ending gives an empty topic, which ShowTopic ignores.
QString TopicOfUrl(const QUrl &Url)
{
    const QString name = Url.fileName();
    return name.endsWith(QStringLiteral(".html")) ? name.chopped(5) : QString();
}

}  // namespace

QStringList HelpTopics()
{
    QStringList topics{kIndex};
    // The closing quote must follow ".html" directly, so a link with a folder, a scheme or a "#"
    // part is not taken as a topic.
    static const QRegularExpression link(QStringLiteral("href=\"([A-Za-z0-9_]+)\\.html\""));
    for (auto it = link.globalMatch(ReadPage(kIndex)); it.hasNext();) {
        const QString topic = it.next().captured(1);
        // A page linked twice is listed once, at its first place, and a link to a page that does
        // not exist is dropped.
        if (!topics.contains(topic) && HelpTopicExists(topic))
            topics << topic;
    }
    return topics;
}

bool HelpTopicExists(const QString &Topic)
{
    return IsTopicName(Topic) && QFile::exists(PagePath(Topic));
}

QString HelpTopicTitle(const QString &Topic)
{
    if (!HelpTopicExists(Topic))
        return QString();
    // Without a title element the match fails and captured(1) is empty. The text is taken raw, so
    // character entities in it stay undecoded.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(ReadPage(Topic)).captured(1).trimmed();
}

void ShowHelp(const QString &Topic)
{
    if (Topic.isEmpty()) {
        MsgHelpTopicMissing();
        return;
    }
    // The index page stands for the whole help: when it is absent the message says that the help
    // is missing, not just this topic. The test therefore has to come before the one for the topic
    // itself.
    if (!HelpTopicExists(kIndex)) {
        MsgHelpFileMissing();
        return;
    }
    if (!HelpTopicExists(Topic)) {
        MsgHelpTopicMissing();
        return;
    }
    THelpWindow *window = THelpWindow::Instance();
    // A window of the modal form that asked stays usable while that form runs
    // and goes with it; without one the help stands on its own.
    QWidget *owner = QApplication::activeModalWidget();
    // Qt::Window keeps the help a top-level window although it has a parent. setParent also hides
    // the window, and ShowTopic shows it again. The first test keeps the window from becoming its
    // own parent.
    if (owner != window && window->parentWidget() != owner)
        window->setParent(owner, Qt::Window);
    window->ShowTopic(Topic);
}

THelpWindow *THelpWindow::Instance(bool Create)
{
    // The guarded pointer turns null when the window is destroyed, by closing or together with its
    // parent form, so the next call builds a new one instead of using a dead pointer.
    static QPointer<THelpWindow> window;
    if (!window && Create)
        window = new THelpWindow;
    return window;
}

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Help_FRM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    // The toolbar comes before the browser's connections because those need Back_BTN and
    // Forward_BTN. Its own handlers read Page_BRW only when a button is clicked, so the browser
    // may be made later.
    BuildToolbar(layout);

    auto *split = new QSplitter(Qt::Horizontal, this);
    Index_LST = new QListWidget(split);
    Index_LST->setObjectName(QStringLiteral("Index_LST"));
    Page_BRW = new QTextBrowser(split);
    Page_BRW->setObjectName(QStringLiteral("Page_BRW"));
    // The browser reports a click through anchorClicked instead of following the link itself,
    // which leaves the decision to LinkClicked.
    Page_BRW->setOpenLinks(false);
    Page_BRW->setLayoutDirection(Qt::RightToLeft);
    QTextOption option = Page_BRW->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    Page_BRW->document()->setDefaultTextOption(option);
    split->addWidget(Index_LST);
    split->addWidget(Page_BRW);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 600});
    layout->addWidget(split, 1);
    BuildIndex();

    connect(Page_BRW, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);
    // The browser tells of a new source before it reports it; the index and the
    // caption follow once the page is in place.
    connect(Page_BRW, &QTextBrowser::sourceChanged, this, &THelpWindow::PageChanged, Qt::QueuedConnection);
    connect(Page_BRW, &QTextBrowser::backwardAvailable, Back_BTN, &QWidget::setEnabled);
    connect(Page_BRW, &QTextBrowser::forwardAvailable, Forward_BTN, &QWidget::setEnabled);
    // The Enter key activates a row without a click, hence both signals. Where one click raises
    // both, the second ShowTopic finds the page already set and does not load it again.
    connect(Index_LST, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *Item) { ShowTopic(Item->data(Qt::UserRole).toString()); });
    connect(Index_LST, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *Item) { ShowTopic(Item->data(Qt::UserRole).toString()); });
    resize(900, 640);
}

void THelpWindow::BuildToolbar(QBoxLayout *Layout)
{
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const char *Name, const QString &Text, const QString &Tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(Name));
        b->setText(Text);
        b->setToolTip(Tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    Back_BTN = button("Back_BTN", QStringLiteral("بازگشت"), QStringLiteral("صفحه قبل (Alt+Right)"));
    Forward_BTN = button("Forward_BTN", QStringLiteral("بعدی"), QStringLiteral("صفحه بعد (Alt+Left)"));
    Home_BTN = button("Home_BTN", QStringLiteral("فهرست راهنما"), QStringLiteral("فهرست راهنما (Alt+Home)"));
    // The arrows follow right-to-left reading: back lies to the right and forward to the left.
    Back_BTN->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    Forward_BTN->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    Home_BTN->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    Back_BTN->setEnabled(false);
    Forward_BTN->setEnabled(false);
    bar->addStretch(1);
    auto *close = button("Close_BTN", QStringLiteral("خروج Esc"), QString());
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(Back_BTN, &QToolButton::clicked, this, [this] { Page_BRW->backward(); });
    connect(Forward_BTN, &QToolButton::clicked, this, [this] { Page_BRW->forward(); });
    connect(Home_BTN, &QToolButton::clicked, this, [this] { ShowTopic(kIndex); });
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    Layout->addLayout(bar);
}

void THelpWindow::BuildIndex()
{
    for (const QString &topic : HelpTopics()) {
        auto *item = new QListWidgetItem(HelpTopicTitle(topic), Index_LST);
        item->setData(Qt::UserRole, topic);
    }
}

void THelpWindow::ShowTopic(const QString &Topic)
{
    if (!HelpTopicExists(Topic))
        return;
    // PagePath begins with ":/help/", so putting "qrc" in front gives the URL form of the same
    // resource, such as "qrc:/help/Index.html".
    const QUrl url(QStringLiteral("qrc") + PagePath(Topic));
    if (Page_BRW->source() != url)
        Page_BRW->setSource(url);
    // Called directly because the sourceChanged connection is queued: the caption and the index
    // row are right before the window appears.
    PageChanged();
    show();
    raise();
    activateWindow();
}

QString THelpWindow::CurrentTopic() const
{
    return TopicOfUrl(Page_BRW->source());
}

QString THelpWindow::CurrentTitle() const
{
    return Page_BRW->documentTitle();
}

void THelpWindow::PageChanged()
{
    setWindowTitle(QStringLiteral("راهنمای برنامه - ") + CurrentTitle());
    const QString topic = CurrentTopic();
    for (int i = 0; i < Index_LST->count(); ++i)
        if (Index_LST->item(i)->data(Qt::UserRole).toString() == topic) {
            // The row only mirrors the page shown, so the list emits nothing while it moves.
            const QSignalBlocker quiet(Index_LST);
            Index_LST->setCurrentRow(i);
        }
}

// Only the help's own pages are followed; the pages link nowhere else.
void THelpWindow::LinkClicked(const QUrl &Link)
{
    // A relative link such as "Other.html" on the index page becomes "qrc:/help/Other.html", from
    // which TopicOfUrl takes "Other".
    const QUrl target = Page_BRW->source().resolved(Link);
    if (target.scheme() == QStringLiteral("qrc"))
        ShowTopic(TopicOfUrl(target));
}
