#pragma once

#include <QByteArray>

#include "Utility/FormKit.h"

class TSmartEdit_NRL;

// What sets one kind of slip template apart: its rows of PrintFiles carry PartCode
// and are named Prefix + id.
struct TPrintTemplateKind
{
    QString FormName;
    QString HelpKeyword;
    QString Header;    // the dialog's title
    QString KindWord;  // the record-kind word of the save question
    QString Prefix;
    int PartCode = 0;
};

// Stores a chosen report-template file as a new slip template of one kind under
// the name the user types. The parameter's item 0 is the file's path.
class TPrintTemplateGet_FRM : public TTableGet_FRM
{
    Q_OBJECT
public:
    explicit TPrintTemplateGet_FRM(const TPrintTemplateKind &Kind);

    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    QString FileAddress() const { return FFileAddress; }

protected:
    void SetBaseControls() override;
    bool ValidateData() override;
    void ClearData() override;
    void LoadData(const QVariant &) override {}
    void SaveData() override;
    void FormShow() override;

private:
    TPrintTemplateKind FKind;
    QString FFileAddress;
    QByteArray FTemplate;
};
