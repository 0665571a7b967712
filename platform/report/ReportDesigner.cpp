/*
 * Edits a report template in a dialog with a toolbar, a tree of pages, bands and objects, the
 * drawn page and a property form. The selection is held as the indexes m_page, m_band and
 * m_object, with -1 for no band or object, and select() brings tree, form and view into line with
 * it. An edit goes from the form into m_report through storeProperties(); refresh() then copies
 * the template into m_snapshot, draws that copy and checks the expressions. Changes to the
 * structure rebuild the tree and then select again, because a rebuilt tree has no current item.
 */
#include "platform/report/ReportDesigner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportToolBar.h"

namespace Tarkeen {

// The selected page as it will look, with band outlines; a click picks an object.
class ReportDesignView : public QWidget {
public:
    explicit ReportDesignView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    std::function<void(const ReportObject *)> onPick;

    // The selected object is recognised by its address, so it must point into the very template
    // passed as report; a pointer into another copy would highlight nothing.
    void display(std::shared_ptr<const ReportTemplate> report, int page, const ReportObject *selected)
    {
        m_prepared = PrepareDesignView(std::move(report));
        m_page = page;
        m_selected = selected;
        // The extra pixel leaves room for outlines on the right and bottom edges. At 96 dpi a page
        // 210 mm wide is 793.7 pixels, so the widget becomes 795 wide.
        if (const PreparedPage *p = current())
            setFixedSize(qRound(p->size.width() * pxPerMm()) + 1, qRound(p->size.height() * pxPerMm()) + 1);
        update();
    }

protected:
    // Paints in layers: white paper, dashed band outlines with their captions, the page content,
    // and the object outlines last so that the content cannot cover them.
    void paintEvent(QPaintEvent *) override
    {
        const PreparedPage *p = current();
        if (!p) return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        for (const PreparedBand &band : p->bands) {
            const QRectF r = scaled(band.rect);
            painter.drawRect(r);
            QFont small = font();
            small.setPointSize(7);
            painter.setFont(small);
            painter.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
                             BandTypeName(band.band->type) + QLatin1Char(' ') + band.band->name);
        }
        RenderPage(painter, *p, pxPerMm());
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        for (const PreparedItem &item : p->items) {
            // The order of the cases matters. The selected object gets its red outline even when
            // it is hidden or framed, a hidden one is dotted grey, and a visible one with a frame
            // of its own needs no further outline.
            if (item.object == m_selected) painter.setPen(QPen(Qt::red, 2));
            else if (!item.object->visible) painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
            else if (item.object->frame) continue;
            else painter.setPen(QPen(QColor(0, 0, 255, 60), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(scaled(item.rect));
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const PreparedPage *p = current();
        if (!p || !onPick) return;
        const ReportObject *hit = nullptr;
        // The margin of 2 pixels makes thin objects clickable, such as a new line with height 0.
        // Where objects overlap, the later one in the page's list wins.
        for (const PreparedItem &item : p->items)
            if (scaled(item.rect).adjusted(-2, -2, 2, 2).contains(event->position())) hit = &*item.object;
        // The pick is passed on after the loop has ended, because onPick leads through select()
        // and refresh() to display(), which replaces the items being walked.
        if (hit) onPick(hit);
    }

private:
    // Converts with the screen's logical resolution; 96 dpi gives about 3.78 pixels per
    // millimetre.
    double pxPerMm() const { return logicalDpiX() / 25.4; }
    QRectF scaled(const QRectF &mm) const
    {
        const double s = pxPerMm();
        return {mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s};
    }
    const PreparedPage *current() const
    {
        // Null before the first display() and for a page number outside the prepared pages, so
        // callers must test it.
        return m_page >= 0 && m_page < static_cast<int>(m_prepared.pages.size()) ? &m_prepared.pages[static_cast<std::size_t>(m_page)] : nullptr;
    }

    PreparedReport m_prepared;
    int m_page = 0;
    const ReportObject *m_selected = nullptr;
};

namespace {

// Data slots of a tree item that hold its page, band and object index; select() compares all three
// to find the item again.
enum Role { PageRole = Qt::UserRole, BandRole, ObjectRole };

QString ObjectTypeCaption(ReportObjectType type)
{
    switch (type) {
    case ReportObjectType::Text: return QStringLiteral("Text");
    case ReportObjectType::Picture: return QStringLiteral("Picture");
    case ReportObjectType::Line: return QStringLiteral("Line");
    case ReportObjectType::Rectangle: return QStringLiteral("Rectangle");
    }
    return {};
}

QDoubleSpinBox *MmBox(const char *name, double max = 2000)
{
    // The box has no parent yet; it gets one when it is added to a form layout that belongs to a
    // widget.
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(0, max);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setLocale(QLocale::c());   // "." whatever the user's locale, as templates store it
    return box;
}

QCheckBox *Check(const char *name, const QString &text)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The positions in both tables are the row numbers of the alignment combo boxes, so their order
// must match the captions added in the constructor.
constexpr Qt::Alignment kHAligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
constexpr Qt::Alignment kVAligns[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
// The order must also follow the numeric values of ReportBandType: loadProperties() uses the enum
// number as the combo box row, while storeProperties() reads the type back from this table by row.
constexpr ReportBandType kBandTypes[] = {ReportBandType::ReportTitle, ReportBandType::PageHeader, ReportBandType::MasterData,
                                         ReportBandType::PageFooter, ReportBandType::Summary, ReportBandType::DetailData};

}  // namespace

ReportDesigner::ReportDesigner(ReportTemplate report, QString filePath, QWidget *parent)
    : QDialog(parent), m_report(std::make_shared<ReportTemplate>(std::move(report))), m_path(std::move(filePath))
{
    setWindowTitle(m_path);
    resize(1200, 800);
    // Questions and messages go through these callable members, so the code that saves, embeds
    // pictures or closes does not open a dialog itself.
    askSaveFileName = [this](const QString &current) {
        QFileDialog dialog(this, QString(), current, QStringLiteral("*.fr3"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("fr3"));
        // A cancelled dialog gives an empty name, which saveAs() takes as a request not to save.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : QString();
    };
    askPictureFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
    };
    showError = [this](const QString &message) { QMessageBox::warning(this, windowTitle(), message); };
    askSaveChanges = [this] {
        return QMessageBox::question(this, windowTitle(), QStringLiteral("تغییرات قالب ذخیره شود؟"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    };

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto action = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        return AddToolAction(bar, name, text, key, this, slot);
    };
    action("save", QStringLiteral("ذخیره"), QKeySequence::Save, [this] { save(); });
    action("saveAs", QStringLiteral("ذخیره با نام"), QKeySequence::SaveAs, [this] { saveAs(); });
    bar->addSeparator();
    action("addText", QStringLiteral("متن"), QKeySequence(), [this] { addObject(ReportObjectType::Text); });
    action("addPicture", QStringLiteral("تصویر"), QKeySequence(), [this] { addObject(ReportObjectType::Picture); });
    action("addLine", QStringLiteral("خط"), QKeySequence(), [this] { addObject(ReportObjectType::Line); });
    action("addRectangle", QStringLiteral("مستطیل"), QKeySequence(), [this] { addObject(ReportObjectType::Rectangle); });
    QMenu *bandMenu = AddToolMenu(bar, "addBand", QStringLiteral("نوار"));
    // The menu follows the same table as the type combo box, and the type is captured by value
    // because the loop variable is gone when the action is triggered.
    for (ReportBandType type : kBandTypes)
        connect(bandMenu->addAction(BandTypeName(type)), &QAction::triggered, this, [this, type] { addBand(type); });
    action("delete", QStringLiteral("حذف"), QKeySequence::Delete, [this] { deleteSelected(); });

    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("objectTree"));
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The current item can be null, and while the form is being loaded a change of item must
        // not start another selection.
        if (!item || m_loading) return;
        select(item->data(0, PageRole).toInt(), item->data(0, BandRole).toInt(), item->data(0, ObjectRole).toInt());
    });

    auto *scroll = new QScrollArea(splitter);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setLayoutDirection(Qt::LeftToRight);   // the page starts at its left edge
    m_view = new ReportDesignView(scroll);
    scroll->setWidget(m_view);
    m_view->onPick = [this](const ReportObject *picked) {
        // The view draws a snapshot; find the same place in the template.
        const auto &bands = m_snapshot->pages[m_page].bands;
        // Only indexes cross over from the snapshot to m_report, as the two are separate copies
        // with the same structure. The loop must return right after select(), whose refresh()
        // replaces m_snapshot and can free the bands walked here.
        for (int b = 0; b < static_cast<int>(bands.size()); ++b)
            for (int o = 0; o < static_cast<int>(bands[b].objects.size()); ++o)
                if (&bands[b].objects[o] == picked) return select(m_page, b, o);
    };

    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    // Pages are added in the order page, band, object, and loadProperties() switches between them
    // by the numbers 0, 1 and 2.
    m_editors = new QStackedWidget(side);
    sideLayout->addWidget(m_editors);
    m_errors = new QLabel(side);
    m_errors->setObjectName(QStringLiteral("expressionErrors"));
    m_errors->setWordWrap(true);
    m_errors->setTextFormat(Qt::PlainText);
    m_errors->setStyleSheet(QStringLiteral("color: #b00000"));
    sideLayout->addWidget(m_errors);
    sideLayout->addStretch();
    splitter->setStretchFactor(1, 1);

    // Page properties.
    auto *pageForm = new QWidget;
    auto *pf = new QFormLayout(pageForm);
    m_paperWidth = MmBox("paperWidth");
    m_paperHeight = MmBox("paperHeight");
    m_landscape = Check("landscape", QStringLiteral("افقی"));
    pf->addRow(QStringLiteral("عرض کاغذ"), m_paperWidth);
    pf->addRow(QStringLiteral("ارتفاع کاغذ"), m_paperHeight);
    pf->addRow(m_landscape);
    // Left, top, right, bottom is the order in which QMarginsF takes its values, and
    // storeProperties() passes the four boxes in this order.
    const char *marginNames[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const QString marginCaptions[] = {QStringLiteral("حاشیه چپ"), QStringLiteral("حاشیه بالا"), QStringLiteral("حاشیه راست"), QStringLiteral("حاشیه پایین")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = MmBox(marginNames[i], 500);
        pf->addRow(marginCaptions[i], m_margins[i]);
    }
    m_editors->addWidget(pageForm);

    // Band properties.
    auto *bandForm = new QWidget;
    auto *bf = new QFormLayout(bandForm);
    m_bandName = new QLineEdit;
    m_bandName->setObjectName(QStringLiteral("bandName"));
    m_bandType = new QComboBox;
    m_bandType->setObjectName(QStringLiteral("bandType"));
    for (ReportBandType type : kBandTypes) m_bandType->addItem(BandTypeName(type));
    m_bandHeight = MmBox("bandHeight");
    m_dataset = new QLineEdit;
    m_dataset->setObjectName(QStringLiteral("dataset"));
    bf->addRow(QStringLiteral("نام"), m_bandName);
    bf->addRow(QStringLiteral("نوع"), m_bandType);
    bf->addRow(QStringLiteral("ارتفاع"), m_bandHeight);
    bf->addRow(QStringLiteral("داده"), m_dataset);
    m_masterField = new QLineEdit;
    m_masterField->setObjectName(QStringLiteral("masterField"));
    m_detailField = new QLineEdit;
    m_detailField->setObjectName(QStringLiteral("detailField"));
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("columns"));
    // At least one column, so the form cannot store a count of zero.
    m_columns->setRange(1, 50);
    m_columnsRtl = new QCheckBox(QStringLiteral("ستون اول در راست"));
    m_columnsRtl->setObjectName(QStringLiteral("columnsRtl"));
    m_notOnLastPage = new QCheckBox(QStringLiteral("به جز صفحه آخر"));
    m_notOnLastPage->setObjectName(QStringLiteral("notOnLastPage"));
    m_bandVisible = new QCheckBox(QStringLiteral("نمایش"));
    m_bandVisible->setObjectName(QStringLiteral("bandVisible"));
    bf->addRow(QStringLiteral("فیلد اصلی"), m_masterField);
    bf->addRow(QStringLiteral("فیلد جزء"), m_detailField);
    bf->addRow(QStringLiteral("ستون ها"), m_columns);
    bf->addRow(m_columnsRtl);
    bf->addRow(m_notOnLastPage);
    bf->addRow(m_bandVisible);
    m_editors->addWidget(bandForm);

    // Object properties.
    auto *objectForm = new QWidget;
    auto *of = new QFormLayout(objectForm);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("objectName"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMaximumHeight(90);
    m_left = MmBox("left");
    m_top = MmBox("top");
    m_width = MmBox("width");
    m_height = MmBox("height");
    m_font = new QLineEdit;
    m_font->setObjectName(QStringLiteral("font"));
    m_align = new QComboBox;
    m_align->setObjectName(QStringLiteral("align"));
    m_align->addItems({QStringLiteral("چپ"), QStringLiteral("وسط"), QStringLiteral("راست"), QStringLiteral("تراز")});
    m_valign = new QComboBox;
    m_valign->setObjectName(QStringLiteral("valign"));
    m_valign->addItems({QStringLiteral("بالا"), QStringLiteral("وسط"), QStringLiteral("پایین")});
    m_rtl = Check("rightToLeft", QStringLiteral("راست به چپ"));
    m_wrap = Check("wordWrap", QStringLiteral("شکستن سطر"));
    m_stretch = Check("stretch", QStringLiteral("کشیدن به اندازه متن"));
    m_visible = Check("visible", QStringLiteral("نمایان"));
    m_expressions = Check("expressions", QStringLiteral("عبارت های داخل [ ]"));
    auto *frames = new QWidget;
    auto *fl = new QHBoxLayout(frames);
    fl->setContentsMargins(0, 0, 0, 0);
    // Position i stands for bit 1 << i of an object's frame, both when loading and when storing,
    // so the order of the names is part of the data format.
    const char *frameNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const QString frameCaptions[] = {QStringLiteral("چپ"), QStringLiteral("بالا"), QStringLiteral("راست"), QStringLiteral("پایین")};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = Check(frameNames[i], frameCaptions[i]);
        fl->addWidget(m_frame[i]);
    }
    m_lineWidth = MmBox("lineWidth", 50);
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("file"));
    m_hideWhen = new QLineEdit;
    m_hideWhen->setObjectName(QStringLiteral("hideWhen"));
    m_hideValues = new QLineEdit;
    m_hideValues->setObjectName(QStringLiteral("hideValues"));
    m_showValues = new QLineEdit;
    m_showValues->setObjectName(QStringLiteral("showValues"));
    auto *embed = new QPushButton(QStringLiteral("تصویر ثابت..."));
    embed->setObjectName(QStringLiteral("embedPicture"));
    connect(embed, &QPushButton::clicked, this, [this] {
        const QString file = askPictureFile();
        if (file.isEmpty()) return;
        QFile f(file);
        QByteArray data;
        // A file that cannot be opened leaves data empty, which then fails to decode, so both
        // failures end in the same message and the object keeps its old picture.
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
        if (QImage::fromData(data).isNull()) {
            showError(QStringLiteral("تصویر خوانده نشد: %1").arg(file));
            return;
        }
        // The file's own bytes are stored and not the decoded image; decoding served as a test.
        changeSelectedObject([&](ReportObject &o) { o.imageData = data; });
    });
    of->addRow(QStringLiteral("نام"), m_name);
    of->addRow(QStringLiteral("متن"), m_text);
    of->addRow(QStringLiteral("چپ"), m_left);
    of->addRow(QStringLiteral("بالا"), m_top);
    of->addRow(QStringLiteral("عرض"), m_width);
    of->addRow(QStringLiteral("ارتفاع"), m_height);
    of->addRow(QStringLiteral("قلم"), m_font);
    of->addRow(QStringLiteral("تراز افقی"), m_align);
    of->addRow(QStringLiteral("تراز عمودی"), m_valign);
    of->addRow(m_rtl);
    of->addRow(m_wrap);
    of->addRow(m_stretch);
    of->addRow(m_expressions);
    of->addRow(m_visible);
    of->addRow(QStringLiteral("پنهان وقتی"), m_hideWhen);
    of->addRow(QStringLiteral("برابر با"), m_hideValues);
    of->addRow(QStringLiteral("یا غیر از"), m_showValues);
    of->addRow(QStringLiteral("کادر"), frames);
    of->addRow(QStringLiteral("ضخامت خط"), m_lineWidth);
    of->addRow(QStringLiteral("فایل تصویر"), m_file);
    of->addRow(embed);
    m_editors->addWidget(objectForm);

    // Every editor writes back at once.
    const auto store = [this] { storeProperties(); };
    for (QLineEdit *e : {m_name, m_font, m_file, m_hideWhen, m_hideValues, m_showValues, m_bandName, m_dataset,
                         m_masterField, m_detailField})
        connect(e, &QLineEdit::textEdited, this, store);
    connect(m_columns, &QSpinBox::valueChanged, this, store);
    for (QCheckBox *c : {m_columnsRtl, m_notOnLastPage, m_bandVisible}) connect(c, &QCheckBox::toggled, this, store);
    connect(m_text, &QPlainTextEdit::textChanged, this, store);
    for (QDoubleSpinBox *b : {m_left, m_top, m_width, m_height, m_lineWidth, m_bandHeight, m_paperWidth, m_paperHeight,
                              m_margins[0], m_margins[1], m_margins[2], m_margins[3]})
        connect(b, &QDoubleSpinBox::valueChanged, this, store);
    for (QComboBox *c : {m_align, m_valign, m_bandType}) connect(c, &QComboBox::currentIndexChanged, this, store);
    for (QCheckBox *c : {m_rtl, m_wrap, m_stretch, m_visible, m_expressions, m_landscape, m_frame[0], m_frame[1], m_frame[2], m_frame[3]})
        connect(c, &QCheckBox::toggled, this, store);

    // The tree must exist before the first select(), which searches it for the matching item.
    rebuildTree();
    select(0);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::setScope(ReportScope scope)
{
    m_scope = std::move(scope);
    // The expression errors depend on the scope, so they have to be worked out again.
    refresh();
}

void ReportDesigner::rebuildTree()
{
    // Clearing and filling the tree can change its current item, and without the block that would
    // call select() with indexes of a half-built tree. Nothing is selected afterwards, so a call
    // to select() has to follow.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (int p = 0; p < static_cast<int>(m_report->pages.size()); ++p) {
        const ReportPage &page = m_report->pages[p];
        auto *pageItem = new QTreeWidgetItem(m_tree, {QStringLiteral("Page %1").arg(page.name)});
        pageItem->setData(0, PageRole, p);
        // The value -1 marks a level that does not apply: a page item holds (p, -1, -1), a band
        // item (p, b, -1) and an object item (p, b, o).
        pageItem->setData(0, BandRole, -1);
        pageItem->setData(0, ObjectRole, -1);
        for (int b = 0; b < static_cast<int>(page.bands.size()); ++b) {
            const ReportBand &band = page.bands[b];
            auto *bandItem = new QTreeWidgetItem(pageItem, {BandTypeName(band.type) + QLatin1Char(' ') + band.name});
            bandItem->setData(0, PageRole, p);
            bandItem->setData(0, BandRole, b);
            bandItem->setData(0, ObjectRole, -1);
            for (int o = 0; o < static_cast<int>(band.objects.size()); ++o) {
                const ReportObject &object = band.objects[o];
                auto *item = new QTreeWidgetItem(bandItem, {ObjectTypeCaption(object.type) + QLatin1Char(' ') + object.name});
                item->setData(0, PageRole, p);
                item->setData(0, BandRole, b);
                item->setData(0, ObjectRole, o);
            }
        }
    }
    m_tree->expandAll();
}

void ReportDesigner::select(int page, int band, int object)
{
    // An unknown page leaves the present selection as it is, and a template without pages is never
    // selected into.
    if (page < 0 || page >= static_cast<int>(m_report->pages.size())) return;
    const auto &bands = m_report->pages[page].bands;
    // An index past the end falls back one level: object 3 in a band of three objects selects the
    // band, and a band that does not exist selects the page. The band is settled first, because
    // the object test reads bands[band].
    if (band >= static_cast<int>(bands.size())) band = -1;
    if (band < 0 || object >= static_cast<int>(bands[band].objects.size())) object = -1;
    m_page = page;
    m_band = band;
    m_object = object;
    {
        // Without the block, setCurrentItem() would call select() again from inside itself.
        const QSignalBlocker block(m_tree);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            if ((*it)->data(0, PageRole).toInt() == page && (*it)->data(0, BandRole).toInt() == band &&
                (*it)->data(0, ObjectRole).toInt() == object)
                m_tree->setCurrentItem(*it);
    }
    loadProperties();
    refresh();
}

ReportBand *ReportDesigner::selectedBand()
{
    // The result points into the template's vectors, so it is lost when a band is added or
    // removed; ask again after such a change. m_page is taken as valid, which select() sees to.
    return m_band < 0 ? nullptr : &m_report->pages[m_page].bands[m_band];
}

ReportObject *ReportDesigner::selectedObject()
{
    ReportBand *band = selectedBand();
    return band && m_object >= 0 ? &band->objects[m_object] : nullptr;
}

void ReportDesigner::loadProperties()
{
    // The flag covers the whole method because the setters raise change signals. Without it,
    // setPlainText() would run storeProperties() at once and write the position and size of the
    // formerly selected object into the new one.
    m_loading = true;
    ReportPage &page = m_report->pages[m_page];
    if (ReportObject *o = selectedObject()) {
        m_editors->setCurrentIndex(2);
        m_name->setText(o->name);
        m_text->setPlainText(o->text);
        m_left->setValue(o->left);
        m_top->setValue(o->top);
        m_width->setValue(o->width);
        m_height->setValue(o->height);
        m_font->setText(o->font.toText());
        // The distance from the start of the table is the row in the combo box: centred text is
        // found at position 1.
        m_align->setCurrentIndex(static_cast<int>(std::find(std::begin(kHAligns), std::end(kHAligns), o->hAlign) - std::begin(kHAligns)));
        m_valign->setCurrentIndex(static_cast<int>(std::find(std::begin(kVAligns), std::end(kVAligns), o->vAlign) - std::begin(kVAligns)));
        m_rtl->setChecked(o->rightToLeft);
        m_wrap->setChecked(o->wordWrap);
        m_stretch->setChecked(o->stretch);
        m_visible->setChecked(o->visible);
        m_hideWhen->setText(o->hideWhen);
        m_hideValues->setText(o->hideValues.join(QLatin1Char(',')));
        m_showValues->setText(o->showValues.join(QLatin1Char(',')));
        m_expressions->setChecked(o->expressions);
        // A frame value of 5 has bits 0 and 2 set and ticks left and right.
        for (int i = 0; i < 4; ++i) m_frame[i]->setChecked(o->frame & (1 << i));
        m_lineWidth->setValue(o->lineWidth);
        m_file->setText(o->fileExpression);
        const bool text = o->type == ReportObjectType::Text, picture = o->type == ReportObjectType::Picture;
        // Disabled editors are still filled above, so storeProperties() can read every field
        // whatever the type of object.
        for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_font, m_align, m_valign, m_rtl, m_wrap, m_stretch, m_expressions})
            w->setEnabled(text);
        m_file->setEnabled(picture);
    } else if (ReportBand *b = selectedBand()) {
        m_editors->setCurrentIndex(1);
        m_bandName->setText(b->name);
        // Works as a row number only while kBandTypes follows the order of the enum.
        m_bandType->setCurrentIndex(static_cast<int>(b->type));
        m_bandHeight->setValue(b->height);
        m_dataset->setText(b->dataset);
        m_masterField->setText(b->masterField);
        m_detailField->setText(b->detailField);
        m_columns->setValue(b->columns);
        m_columnsRtl->setChecked(b->columnsRightToLeft);
        m_notOnLastPage->setChecked(b->notOnLastPage);
        m_bandVisible->setChecked(b->visible);
        // The link fields and the column settings are open for detail bands, and the last-page
        // choice below for page footers.
        const bool detail = b->type == ReportBandType::DetailData;
        for (QWidget *w : std::initializer_list<QWidget *>{m_masterField, m_detailField, m_columns, m_columnsRtl})
            w->setEnabled(detail);
        m_notOnLastPage->setEnabled(b->type == ReportBandType::PageFooter);
    } else {
        m_editors->setCurrentIndex(0);
        m_paperWidth->setValue(page.paperWidth);
        m_paperHeight->setValue(page.paperHeight);
        m_landscape->setChecked(page.landscape);
        m_margins[0]->setValue(page.margins.left());
        m_margins[1]->setValue(page.margins.top());
        m_margins[2]->setValue(page.margins.right());
        m_margins[3]->setValue(page.margins.bottom());
    }
    m_loading = false;
}

// Copies the whole visible form into the selected object, band or page, whichever editor raised
// the signal. The form is not loaded again afterwards, so the cursor stays where the user is
// typing.
void ReportDesigner::storeProperties()
{
    // Signals raised by loadProperties() end here; they come from a form that is only partly
    // filled.
    if (m_loading) return;
    if (ReportObject *o = selectedObject()) {
        // Must be compared before the name is overwritten. Other edits leave the caption alone,
        // and a new name changes one caption instead of rebuilding the tree.
        const bool renamed = o->name != m_name->text();
        o->name = m_name->text();
        o->text = m_text->toPlainText();
        o->left = m_left->value();
        o->top = m_top->value();
        o->width = m_width->value();
        o->height = m_height->value();
        // A font text that cannot be read keeps the last good font.
        if (const auto font = ReportFont::fromText(m_font->text())) o->font = *font;
        // A combo box without a choice reports -1, which is raised to 0 so that the table is not
        // read before its start.
        o->hAlign = kHAligns[std::max(0, m_align->currentIndex())];
        o->vAlign = kVAligns[std::max(0, m_valign->currentIndex())];
        o->rightToLeft = m_rtl->isChecked();
        o->wordWrap = m_wrap->isChecked();
        o->stretch = m_stretch->isChecked();
        o->visible = m_visible->isChecked();
        o->hideWhen = m_hideWhen->text();
        o->hideValues = SplitValueList(m_hideValues->text());
        o->showValues = SplitValueList(m_showValues->text());
        o->expressions = m_expressions->isChecked();
        // The bits are gathered from nothing, so a side that was unticked disappears; top and
        // bottom alone give 2 + 8 = 10.
        o->frame = 0;
        for (int i = 0; i < 4; ++i) o->frame |= m_frame[i]->isChecked() ? (1 << i) : 0;
        o->lineWidth = m_lineWidth->value();
        o->fileExpression = m_file->text();
        if (renamed) m_tree->currentItem()->setText(0, ObjectTypeCaption(o->type) + QLatin1Char(' ') + o->name);
    } else if (ReportBand *b = selectedBand()) {
        // The type is part of the caption too, so a changed type counts as a new name.
        const bool renamed = b->name != m_bandName->text() || static_cast<int>(b->type) != m_bandType->currentIndex();
        b->name = m_bandName->text();
        b->type = kBandTypes[std::max(0, m_bandType->currentIndex())];
        b->height = m_bandHeight->value();
        // Spaces around dataset and field names are dropped, as they would be part of the name in
        // a lookup.
        b->dataset = m_dataset->text().trimmed();
        b->masterField = m_masterField->text().trimmed();
        b->detailField = m_detailField->text().trimmed();
        b->columns = m_columns->value();
        b->columnsRightToLeft = m_columnsRtl->isChecked();
        b->notOnLastPage = m_notOnLastPage->isChecked();
        b->visible = m_bandVisible->isChecked();
        if (renamed) m_tree->currentItem()->setText(0, BandTypeName(b->type) + QLatin1Char(' ') + b->name);
    } else {
        ReportPage &page = m_report->pages[m_page];
        // The boxes report values while the user types: 210 begins as 2, which is stored as 10, so
        // the page drawn in between keeps a usable size.
        page.paperWidth = std::max(10.0, m_paperWidth->value());
        page.paperHeight = std::max(10.0, m_paperHeight->value());
        page.landscape = m_landscape->isChecked();
        page.margins = QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    }
    m_modified = true;
    refresh();
}

// For changes that have no editor in the form. Unlike storeProperties(), it ends in select(),
// which loads the changed object back into the form.
void ReportDesigner::changeSelectedObject(const std::function<void(ReportObject &)> &change)
{
    ReportObject *o = selectedObject();
    if (!o) return;
    change(*o);
    m_modified = true;
    rebuildTree();
    // The number of objects is unchanged, so the old indexes still lead to the same object.
    select(m_page, m_band, m_object);
}

void ReportDesigner::addObject(ReportObjectType type)
{
    ReportBand *band = selectedBand();
    // With a page selected the object goes into its first band. A page without bands has no place
    // for it, and nothing changes.
    if (!band) {
        auto &bands = m_report->pages[m_page].bands;
        if (bands.empty()) return;
        m_band = 0;
        band = &bands.front();
    }
    ReportObject o;
    o.type = type;
    // Counts the objects of the whole template: with three present, a new text is named "Text4".
    o.name = ObjectTypeCaption(type) + QString::number(m_report->allObjects().size() + 1);
    o.width = type == ReportObjectType::Line ? 50 : 40;
    // Lines start flat and horizontal. Other objects take the band's height within 1 to 6 mm: a
    // band of 4 gives 4, one of 20 gives 6 and one of 0 gives 1.
    o.height = type == ReportObjectType::Line ? 0 : std::min(6.0, std::max(1.0, band->height));
    o.rightToLeft = true;
    o.hAlign = Qt::AlignRight;
    o.vAlign = Qt::AlignVCenter;
    o.font = ReportFont{QStringLiteral("Nirel"), 178, clWindowText, 10, 0};
    band->objects.push_back(o);
    m_modified = true;
    rebuildTree();
    // The new object is the last of its band, and selecting it opens its properties for editing.
    select(m_page, m_band, static_cast<int>(band->objects.size()) - 1);
}

void ReportDesigner::addBand(ReportBandType type)
{
    ReportBand band;
    band.type = type;
    band.name = BandTypeName(type);
    band.height = 10;
    if (type == ReportBandType::MasterData) band.dataset = QStringLiteral("frxQuery");
    auto &bands = m_report->pages[m_page].bands;
    // Bands keep the order in which they print; a detail band goes under the last master band.
    const auto printOrder = [](ReportBandType t) {
        // A detail band ranks as a master band, so the search below passes the last master band
        // and its details and stops at the first band that prints later.
        return t == ReportBandType::DetailData ? static_cast<int>(ReportBandType::MasterData) : static_cast<int>(t);
    };
    // The strict comparison puts a new band behind those of equal rank. With header, master and
    // footer present, a second master band goes to index 2, just before the footer.
    auto at = std::find_if(bands.begin(), bands.end(), [&](const ReportBand &b) { return printOrder(b.type) > printOrder(type); });
    if (type == ReportBandType::DetailData) {
        // A detail band needs a master band before it to be loaded again.
        if (std::none_of(bands.begin(), at, [](const ReportBand &b) { return b.type == ReportBandType::MasterData; })) {
            if (showError) showError(QStringLiteral("نوار جزء باید زیر یک نوار داده اصلی باشد"));
            return;
        }
        band.dataset = QStringLiteral("frxQuery");
    }
    // The index is worked out before insert(), which invalidates the iterator.
    const int index = static_cast<int>(at - bands.begin());
    bands.insert(at, band);
    m_modified = true;
    rebuildTree();
    select(m_page, index);
}

void ReportDesigner::deleteSelected()
{
    ReportBand *band = selectedBand();
    if (!band) return;
    // Removes the innermost selected thing: the object if there is one, otherwise the band with
    // all its objects. A selected page is not deleted.
    if (m_object >= 0) band->objects.erase(band->objects.begin() + m_object);
    else m_report->pages[m_page].bands.erase(m_report->pages[m_page].bands.begin() + m_band);
    m_modified = true;
    rebuildTree();
    // m_object still holds the old index and tells the two cases apart: after an object its band
    // is selected, after a band the page.
    select(m_page, m_object >= 0 ? m_band : -1);
}

QStringList ReportDesigner::expressionErrors() const
{
    // Checks the template being edited against the scope given by setScope(), so a field is judged
    // by the datasets known there.
    return CheckTemplateExpressions(*m_report, m_scope);
}

void ReportDesigner::refresh()
{
    // The view holds its own copy, so later edits never touch what it draws.
    m_snapshot = std::make_shared<const ReportTemplate>(*m_report);
    const ReportObject *selected = nullptr;
    // The pointer has to come from the new snapshot, since the view compares addresses. The
    // indexes must be valid at this point, so structural changes reach refresh() through select().
    if (m_object >= 0) selected = &m_snapshot->pages[m_page].bands[m_band].objects[m_object];
    m_view->display(m_snapshot, m_page, selected);
    m_errors->setText(expressionErrors().join(QLatin1Char('\n')));
    // The asterisk shows unsaved changes, so m_modified has to be set before refresh() is called.
    setWindowTitle((m_modified ? QStringLiteral("* ") : QString()) + m_path);
}

bool ReportDesigner::writeTo(const QString &path)
{
    QString error;
    // A failed write leaves m_path and m_modified as they were, so the document still counts as
    // unsaved under its old name.
    if (!m_report->saveFile(path, &error)) {
        showError(error);
        return false;
    }
    m_path = path;
    m_modified = false;
    refresh();
    // Emitted last, when path, flag and title already describe the saved state.
    emit saved(path);
    return true;
}

bool ReportDesigner::save()
{
    // A template without a path has to be named first; the result is false if the user cancels or
    // writing fails.
    return m_path.isEmpty() ? saveAs() : writeTo(m_path);
}

bool ReportDesigner::saveAs()
{
    const QString path = askSaveFileName(m_path);
    return !path.isEmpty() && writeTo(path);
}

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    if (m_modified) {
        const QMessageBox::StandardButton answer = askSaveChanges();
        // Closing stops on Cancel and also when Save was chosen but did not succeed, including a
        // cancelled file dialog, so the edits stay open. Discard goes on to close.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

}  // namespace Tarkeen
