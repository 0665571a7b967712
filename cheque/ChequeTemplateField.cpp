/*
 * Runs the template row of a cheque form: typing, picking or designing a template ends in Load,
 * which reads the row, shows its name and hands it to OnRow. Check reads the row afresh when the
 * form needs a valid template. The picker and designer come from the steps object, and the form
 * reacts through the three callbacks, which may stay unset.
 */
#include "cheque/ChequeTemplateField.h"

#include <QGridLayout>

#include "Utility/ExceptionBoundary.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/ChequeFormRules.h"
#include "cheque/ChequeFormSteps.h"
#include "cheque/ChequeFormWidgets.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"

using namespace ChequeFormTexts;

// The handlers capture this and Steps is kept by reference, so this object must stay in place
// while its controls live, and Steps must outlive it.
TChequeTemplateField::TChequeTemplateField(QGridLayout *Grid, int Row, const char *EditName, const char *NameName,
                                           const char *ButtonName, const TChequeFormSteps &Steps,
                                           const QString &FormName)
    : m_steps(Steps), m_formName(FormName)
{
    QWidget *parent = Grid->parentWidget();
    Edit = new TSmartButtonEdit_NRL(parent);
    Edit->setObjectName(QLatin1String(EditName));
    Edit->SetEditType(betEntity);
    // Ten characters can still exceed an int: 9999999999 fits the edit, but ChequeTemplateId
    // refuses it.
    Edit->SetMaxLength(10);
    Edit->setFixedWidth(110);
    Name = Caption(QString(), parent);
    Name->setObjectName(QLatin1String(NameName));
    EditButton = SmallButton(ButtonName, QStringLiteral("ویرایش قالب"), parent);
    Grid->addWidget(Caption(QStringLiteral("نوع قالب چک :"), parent), Row, 0);
    Grid->addWidget(Edit, Row, 1);
    Grid->addWidget(Name, Row, 2);
    Grid->addWidget(EditButton, Row, 3);

    Edit->OnButtonClick = [this](QObject *) { Pick(); };
    Edit->OnEditValueChange = [this](QObject *) { Load(); };
    QObject::connect(EditButton, &QPushButton::clicked, Edit, [this] { Design(); });
}

void TChequeTemplateField::Load()
{
    const QString text = Edit->text().trimmed();
    if (text.isEmpty()) {
        Name->clear();
        return;
    }
    Guarded(m_formName, [&] {
        const std::optional<int> id = ChequeTemplateId(text);
        // Text that is no id, an absent data module and an id without a row all end as an empty
        // row and give the same message.
        const std::optional<ChequeTemplate> row = id && Tarkeen_DM ? Tarkeen_DM->ReadTemplate(*id) : std::nullopt;
        if (!row) {
            Name->clear();
            MsgCodeNotRegistered(NoSuchTemplate, Edit);
            return;
        }
        Name->setText(row->name);
        if (OnRow)
            OnRow(*row);
    });
}

bool TChequeTemplateField::Check() const
{
    if (Edit->text().trimmed().isEmpty()) {
        MsgSpecifyValue(TemplateWord, Edit);
        return false;
    }
    // An id that matches no row would print from empty values.
    const std::optional<int> id = ChequeTemplateId(Edit->text());
    if (!id || !Tarkeen_DM || !Tarkeen_DM->ReadTemplate(*id)) {
        MsgCodeNotRegistered(NoSuchTemplate, Edit);
        return false;
    }
    return true;
}

void TChequeTemplateField::Pick()
{
    Guarded(m_formName, [&] {
        if (!m_steps.PickTemplate)
            return;
        const TSelectedItem picked = m_steps.PickTemplate(Edit->SearchKey(), Edit->text());
        // Code 0 stands for no choice, so the edit and name keep what they had.
        if (picked.Code == 0)
            return;
        Edit->setText(QString::number(picked.Code));
        Name->setText(picked.Name);
        Load();
        // The focus moves on only if the edit still has it after Load, so a focus that went
        // elsewhere is not pulled away.
        if (Edit->hasFocus() && FocusNext)
            FocusNext();
    });
}

void TChequeTemplateField::Design()
{
    const std::optional<int> id = ChequeTemplateId(Edit->text());
    // Empty text also yields no id, so it is tested first to get its own message.
    if (Edit->text().trimmed().isEmpty()) {
        MsgSpecifyValue(TemplateWord, Edit);
        return;
    }
    if (!id) {
        MsgCodeNotRegistered(NoSuchTemplate, Edit);
        return;
    }
    Guarded(m_formName, [&] {
        // OnDesigned runs only when the designer step is set and answers true. Load follows in
        // either case, so OnRow can run after a cancelled design too.
        if (m_steps.DesignTemplate && m_steps.DesignTemplate(*id) && OnDesigned)
            OnDesigned();
        Load();
    });
}
