#pragma once

#include <QImage>
#include <functional>

#include "Utility/FormKit.h"

class QLabel;
class QMenu;
class QToolButton;
class TSmartButton_NRL;
class TSmartEdit_NRL;

// The company's logo as the form shows it: a JPEG file of sensible size, read
// whatever its name says; a null image for a missing, unreadable, non-JPEG or
// oversized file.
QImage ReadLogoPicture(const QString &Path);

// The company's particulars (the one row of Info) and the path of its logo.
// Opened in fmNone; the row is written when the form closes, and only when
// something was edited.
class TCompanyInfo_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TCompanyInfo_FRM();

    TSmartEdit_NRL *Code_EDT = nullptr;
    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartEdit_NRL *Tel_EDT = nullptr;
    TSmartEdit_NRL *EconomicIssue_EDT = nullptr;
    TSmartEdit_NRL *Address_EDT = nullptr;
    TSmartEdit_NRL *PostalCode_EDT = nullptr;
    QWidget *Picture_PNL = nullptr;
    QLabel *Logo_IMG = nullptr;
    QToolButton *InsertImage_BTN = nullptr;
    QToolButton *DeleteImage_BTN = nullptr;
    QMenu *Picture_PUM = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The picture-open dialog; answers the chosen file, empty when cancelled.
    std::function<QString()> AskImageFile;

    void InsertImage_BTNClick();
    void DeleteImage_BTNClick();

    // The logo path being edited, and whether anything was edited since showing.
    QString ImageAddress() const { return Image_Address; }
    bool Changed() const { return IsChange; }

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildEditors(QWidget *Parent);
    void BuildPicturePanel(QWidget *Parent);
    void ShowPicture();
    void EditorChanged();

    QString Image_Address;
    bool IsChange = false;
    bool m_loading = false;
    QVariant m_rowKey;  // the row read at show time; null when Info had none
};

extern TCompanyInfo_FRM *CompanyInfo_FRM;
