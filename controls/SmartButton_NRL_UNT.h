#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "controls/SmartButtonEdit_NRL_UNT.h"  // TDropButton, the library's drop part
#include "controls/StyledControl.h"
#include "platform/app/ModalResult.h"

class QMenu;

enum TButtonType {
    btNone, btSave, btEdit, btNew, btReview, btDelete, btPrint, btPreview, btPrintList,
    btDesignReport, btSelect, btClose, btCustom
};
enum TButtonKind { bkStandard, bkSplitButton };

// Raised for a resource name the program does not carry.
class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bitmap resource of that name, its lower-left pixel's colour made transparent
// as bitmap buttons do. Throws EResNotFound.
QPixmap LoadBitmapResource(const QString &name);
// The same, or an empty picture in a program built without the library's resources.
QPixmap LibraryBitmap(const QString &name);

// The text of a shortcut as our captions show it: "F3", "Enter", "Esc", "Ctrl+F8"...
QString ShortCutToText(const QKeySequence &shortCut);

// What a print button prints: handed to the report interface by the base form.
class TPrintOption : public TPersistent {
public:
    QPointer<QObject> DataSource;
    QString FileName;
    int SoftwarePart = 0;

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TPrintOption"; }
};

// The push button of every form. Shortcuts are only shown and stored here: the base
// form dispatches them, so the button never registers one itself.
class TSmartButton_NRL : public QPushButton, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartButton_NRL(QWidget *parent = nullptr);

    TButtonKind ButtonKind() const { return m_kind; }
    void SetButtonKind(TButtonKind kind);
    QMenu *DropDownMenu() const;
    void SetDropDownMenu(QMenu *menu);
    TButtonType ButtonType() const { return m_type; }
    void SetButtonType(TButtonType type);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence &shortCut);
    QString TextCaption() const { return m_textCaption; }
    void SetTextCaption(const QString &text);
    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool on);
    TPrintOption &PrintOption() { return m_printOption; }
    void SetPrintOption(const TPrintOption &option) { m_printOption.Assign(option); }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    // Space between the edge and the glyph; -1 centres glyph and caption.
    int Margin() const { return m_margin; }
    bool HasGlyph() const { return !icon().isNull(); }
    int GlyphWidth() const { return m_glyphWidth; }
    TDropButton *DropButton() const { return m_drop; }

    // Copies the named bitmap resource into the glyph. Throws EResNotFound.
    void LoadResource(const QString &name);
    void ShowPopUpMenu();

    // Fired when the drop part is clicked, after the menu is shown.
    virtual void DropDownClick();

    // 40 high; with AutoWidth as wide as the caption made it.
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildCaption();
    void placeDropButton();
    void setGlyph(const QPixmap &glyph);

    TButtonKind m_kind = bkStandard;
    QPointer<QMenu> m_menu;
    TButtonType m_type = btNone;
    QKeySequence m_shortCut;
    QString m_textCaption;
    bool m_autoWidth = false;
    TPrintOption m_printOption;
    int m_modalResult = mrNone;
    int m_margin = -1;
    int m_glyphWidth = 0;
    TDropButton *m_drop = nullptr;
};
