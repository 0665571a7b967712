/*
 * Creates the form's small controls with shared settings and returns each as a child of the given
 * parent, which then owns it. NumberEdit starts from TextEdit, so it takes over the name and
 * length limit and then replaces the edit type.
 */
#include "cheque/ChequeFormWidgets.h"

#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"

TSmartLabel_NRL *Caption(const QString &Text, QWidget *Parent)
{
    auto *label = new TSmartLabel_NRL(Parent);
    // Without this a caption that looks like markup would be drawn as rich text, since Qt guesses
    // the format by default.
    label->setTextFormat(Qt::PlainText);
    label->setText(Text);
    return label;
}

TSmartCheckBox_NRL *Check(const char *Name, const QString &Text, QWidget *Parent)
{
    auto *box = new TSmartCheckBox_NRL(Parent);
    box->setObjectName(QLatin1String(Name));
    box->setText(Text);
    return box;
}

TSmartEdit_NRL *TextEdit(const char *Name, int MaxLength, QWidget *Parent)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetEditType(etString);
    edit->SetMaxLength(MaxLength);
    return edit;
}

TSmartEdit_NRL *NumberEdit(const char *Name, int MaxLength, QWidget *Parent)
{
    TSmartEdit_NRL *edit = TextEdit(Name, MaxLength, Parent);
    edit->SetEditType(etNumeric);
    edit->SetValueType(vtInt);
    edit->setText(QStringLiteral("0"));
    return edit;
}

TSmartButton_NRL *SmallButton(const char *Name, const QString &Text, QWidget *Parent)
{
    auto *button = new TSmartButton_NRL(Parent);
    button->setObjectName(QLatin1String(Name));
    button->SetTextCaption(Text);
    button->SetAutoWidth(true);
    // Inside a dialog Qt could otherwise let Enter in a nearby edit press this button.
    button->setAutoDefault(false);
    button->setFixedHeight(28);
    return button;
}
