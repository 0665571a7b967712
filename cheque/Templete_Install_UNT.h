#pragma once

#include <functional>

#include "Utility/FormKit.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TSmartButton_NRL;
class TSmartButtonEdit_NRL;

// The Qt file-dialog filter of the package dialog.
QString TemplatePackageFilter();

// The package installer: the user picks a package file, sees its header and
// installs its cheque templates.
class TTemplete_Install_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TTemplete_Install_FRM();

    TSmartButtonEdit_NRL *TempletePath_EDT = nullptr;
    QGroupBox *Info_GRP = nullptr;
    QLabel *Count_LBL = nullptr;
    QLabel *Version_LBL = nullptr;
    QLabel *Description_LBL = nullptr;
    QLabel *WebSite_LBL = nullptr;
    QToolButton *Help_ASB = nullptr;
    TSmartButton_NRL *Install_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The file dialog: answers the chosen path, empty when cancelled.
    // Replaceable, so tests run no modal loop.
    std::function<QString()> openDialog;

    void TempletePath_EDTButtonClick();
    void Install_BTNClick();
    void WebSite_LBLClick();
    void Help_ASBClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildPathRow(QWidget *Content);
    void BuildInfoGroup(QWidget *Content);
    void BuildWebRow(QWidget *Content);
    void BuildFooterButtons();
    void ClearInfo();
};

extern TTemplete_Install_FRM *Templete_Install_FRM;
