#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TSmartButton_NRL;

// The drop-down of a form's split print button.
struct TPrintTemplateMenu
{
    QMenu *Menu = nullptr;
    QAction *Design_MNU = nullptr;
    QAction *DefaultTemplate_MNU = nullptr;  // null without the default item
};

// Makes PrintButton the split print button: "ویرایش قالب چاپ" (Ctrl+F8, also while the menu
// is closed) runs Design; "قالب چاپ پیش فرض" (only with WithDefaultItem) is shown only while
// the user's copy of TemplateName() exists, checked each time the menu opens, and after
// AskResetToDefaultTemplate moves that copy aside so the next print writes the shipped one.
TPrintTemplateMenu AddPrintTemplateMenu(QWidget *Form, TSmartButton_NRL *PrintButton,
                                        std::function<QString()> TemplateName,
                                        std::function<void()> Design, bool WithDefaultItem = true);
