#pragma once

#include <QDialog>
#include <QMessageBox>

#include <functional>
#include <memory>

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tarkeen {

class ReportDesignView;

// Edits a template: its pages, bands and objects in a tree, the selected one's
// properties beside it, and the page as it will look. Expressions are checked against
// the scope as they are typed.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(ReportTemplate report, QString filePath, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate &report() const { return *m_report; }
    QString filePath() const { return m_path; }
    bool isModified() const { return m_modified; }
    void setScope(ReportScope scope);

    // Selection by position in the template; -1 for a band or page itself.
    void select(int page, int band = -1, int object = -1);
    ReportObject *selectedObject();
    ReportBand *selectedBand();

    // Changes made through code go the same way as the user's: view and state follow.
    void changeSelectedObject(const std::function<void(ReportObject &)> &change);
    void addObject(ReportObjectType type);
    void addBand(ReportBandType type);
    void deleteSelected();

    // Writes the template to its file, or to one the user picks; false when nothing
    // was written (the pick was cancelled or writing failed).
    bool save();
    bool saveAs();

    QStringList expressionErrors() const;

    std::function<QString(const QString &current)> askSaveFileName;   // default: a save dialog
    std::function<QString()> askPictureFile;                          // default: an open dialog
    std::function<void(const QString &)> showError;                   // default: a warning box
    // On closing with changes: Save, Discard or Cancel. Default: a question box.
    std::function<QMessageBox::StandardButton()> askSaveChanges;

signals:
    void saved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuildTree();
    void loadProperties();
    void storeProperties();
    void refresh();
    bool writeTo(const QString &path);

    std::shared_ptr<ReportTemplate> m_report;
    std::shared_ptr<const ReportTemplate> m_snapshot;
    QString m_path;
    ReportScope m_scope;
    bool m_modified = false;
    bool m_loading = false;
    int m_page = 0, m_band = -1, m_object = -1;

    QTreeWidget *m_tree = nullptr;
    ReportDesignView *m_view = nullptr;
    QStackedWidget *m_editors = nullptr;
    QLabel *m_errors = nullptr;
    // Object editors.
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr, *m_lineWidth = nullptr;
    QLineEdit *m_font = nullptr, *m_file = nullptr, *m_hideWhen = nullptr, *m_hideValues = nullptr,
              *m_showValues = nullptr;
    QComboBox *m_align = nullptr, *m_valign = nullptr;
    QCheckBox *m_rtl = nullptr, *m_wrap = nullptr, *m_stretch = nullptr, *m_visible = nullptr, *m_expressions = nullptr;
    QCheckBox *m_frame[4] = {};
    // Band editors.
    QLineEdit *m_bandName = nullptr, *m_dataset = nullptr;
    QComboBox *m_bandType = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    // Detail bands and band flags.
    QLineEdit *m_masterField = nullptr, *m_detailField = nullptr;
    QSpinBox *m_columns = nullptr;
    QCheckBox *m_columnsRtl = nullptr, *m_notOnLastPage = nullptr, *m_bandVisible = nullptr;
    // Page editors.
    QDoubleSpinBox *m_paperWidth = nullptr, *m_paperHeight = nullptr, *m_margins[4] = {};
    QCheckBox *m_landscape = nullptr;
};

}  // namespace Tarkeen
