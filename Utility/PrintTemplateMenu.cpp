/*
 * Builds the drop-down of a form's print button and wires its items to the form. The caller's
 * callbacks are copied into the handlers, so what they capture must live as long as the form. The
 * template name is asked for anew at each check and each reset, so it may change while the form is
 * open. Both items run through Guarded under the form's name.
 */
#include "Utility/PrintTemplateMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "Utility/ExceptionBoundary.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"

TPrintTemplateMenu AddPrintTemplateMenu(QWidget *Form, TSmartButton_NRL *PrintButton,
                                        std::function<QString()> TemplateName,
                                        std::function<void()> Design, bool WithDefaultItem)
{
    TPrintTemplateMenu result;
    result.Menu = new QMenu(Form);
    result.Menu->setObjectName(QStringLiteral("Print_PUM"));
    result.Design_MNU = result.Menu->addAction(QStringLiteral("ویرایش قالب چاپ"));
    result.Design_MNU->setObjectName(QStringLiteral("DesignReport_MNU"));
    result.Design_MNU->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    result.Design_MNU->setShortcutContext(Qt::WindowShortcut);
    Form->addAction(result.Design_MNU);  // its shortcut works while the menu is closed
    QObject::connect(result.Design_MNU, &QAction::triggered, Form,
                     [Form, Design] { Guarded(Form->objectName(), Design); });

    if (WithDefaultItem) {
        QAction *item = result.Menu->addAction(QStringLiteral("قالب چاپ پیش فرض"));
        item->setObjectName(QStringLiteral("DefaultTemplate_MNU"));
        result.DefaultTemplate_MNU = item;
        auto update = [item, TemplateName] { item->setVisible(ReportFileExists(TemplateName())); };
        QObject::connect(result.Menu, &QMenu::aboutToShow, Form, update);
        QObject::connect(item, &QAction::triggered, Form, [Form, TemplateName, update] {
            Guarded(Form->objectName(), [&] {
                // Read once, so the copy that is tested and the one moved aside are the same even
                // if the name changes while the question is up.
                const QString name = TemplateName();
                if (ReportFileExists(name) && AskResetToDefaultTemplate())
                    BackupReportFile(name);
                update();
            });
        });
        update();
    }

    PrintButton->SetDropDownMenu(result.Menu);
    PrintButton->SetButtonKind(bkSplitButton);
    return result;
}
