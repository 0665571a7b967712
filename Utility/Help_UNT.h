#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QTextBrowser;
class QToolButton;

// The program's help: one right-to-left HTML page per help keyword, shipped as
// the resources ":/help/<keyword>.html", shown in the program's own window.

// Opens topic Topic in the help window. An empty topic, or one the help does
// not hold, shows its message instead; so does help missing from the program.
void ShowHelp(const QString &Topic);

// The topics of the help, in the order of the index page.
QStringList HelpTopics();
// Whether the help holds Topic.
bool HelpTopicExists(const QString &Topic);
// The title of Topic's page (its <title>); empty when there is no such page.
QString HelpTopicTitle(const QString &Topic);

// The help window: the index of topics beside the page, with back, forward and
// the index page. One window serves the whole program, without a loop of its
// own: it belongs to the modal form that asked for it, if any.
class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The one window, made on first use; null before that when Create is false.
    static THelpWindow *Instance(bool Create = true);

    void ShowTopic(const QString &Topic);
    QString CurrentTopic() const;
    QString CurrentTitle() const;

    QTextBrowser *Page_BRW = nullptr;
    QListWidget *Index_LST = nullptr;
    QToolButton *Back_BTN = nullptr;
    QToolButton *Forward_BTN = nullptr;
    QToolButton *Home_BTN = nullptr;

private:
    THelpWindow();
    void BuildToolbar(class QBoxLayout *Layout);
    void BuildIndex();
    void PageChanged();
    void LinkClicked(const class QUrl &Link);
};
