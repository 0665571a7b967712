/*
 * Lays out a report template over its datasets and gives finished pages of positioned texts and
 * pictures, in millimetres. PrepareReport sends each template page through one Layout, which
 * compiles the bands, walks the master rows with their detail rows, and starts a new page when a
 * band no longer fits above the footers. Texts that show the page count are left blank during that
 * walk and filled by finish(), so finish() has to come after the last run(). The prepared bands
 * and items point into the template, which the result keeps alive through its source pointer.
 * PrepareDesignView builds the same kind of pages without data, and the functions at the end set
 * up scope, copies and text measurement.
 */
#include "platform/report/ReportEngine.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>

#include <cmath>
#include <list>
#include <optional>

namespace Tarkeen {

namespace {

// An object with its expressions compiled once, so that they can be evaluated for row after row.
// The template object must outlive it.
struct CompiledObject {
    const ReportObject *object;
    ReportText text;   // text, or the picture's file name
    ReportText hideWhen;

    // With hideWhen giving "B", the object is hidden if hideValues has "B", or if showValues is
    // filled and lacks "B". With both lists empty it stays. An empty hideWhen was never compiled,
    // hence the early return.
    bool hidden(const ReportPosition &position) const
    {
        if (object->hideWhen.isEmpty()) return false;
        const QString value = hideWhen.evaluate(position);
        return object->hideValues.contains(value) || (!object->showValues.isEmpty() && !object->showValues.contains(value));
    }
};

struct CompiledBand {
    const ReportBand *band;
    std::vector<CompiledObject> objects;
    // Null for bands other than master and detail, and for a name the scope doesn't know; run()
    // passes over master and detail bands without one.
    const ReportDataset *dataset = nullptr;
    // A detail band's rows by key, built once at its first master row.
    mutable std::optional<QHash<QString, std::vector<int>>> rowsByKey;
};

// A text that needs the page count, filled in once all pages are known.
struct Deferred {
    // Indexes, not pointers, because the page and item vectors still grow and may move their
    // elements.
    std::size_t page, item;
    const ReportText *text;
    ReportPosition position;
};

// One Layout serves all pages of the template, so page numbers run on from one template page to
// the next and pictures stay cached between them.
class Layout {
public:
    Layout(PreparedReport &out, const ReportScope &scope, QStringList *errors)
        : m_out(out), m_scope(scope), m_errors(errors) {}

    void run(const ReportPage &page)
    {
        m_page = &page;
        m_line = 0;
        // Filled completely before `all` takes addresses of its elements; a later push_back could
        // move them and leave those pointers dangling.
        std::vector<CompiledBand> &bands = m_compiled.emplace_back();
        for (const ReportBand &b : page.bands) bands.push_back(compile(b));
        auto all = [&](ReportBandType type) {
            std::vector<const CompiledBand *> found;
            for (const CompiledBand &b : bands) if (b.band->type == type) found.push_back(&b);
            return found;
        };
        m_headers = all(ReportBandType::PageHeader);
        m_footers = all(ReportBandType::PageFooter);
        m_footerHeight = 0;
        // Invisible footers count too, and finishPage() steps over them by the same heights; the
        // two sums must agree or footers would run into the bottom margin.
        for (const CompiledBand *f : m_footers) m_footerHeight += f->band->height;

        // Done before looking at any rows, so a template page without data still gives one page
        // with its title, headers and footers.
        startPage(all(ReportBandType::ReportTitle));
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const CompiledBand &b = bands[i];
            if (b.band->type != ReportBandType::MasterData || !b.dataset || !b.band->visible) continue;
            // The detail bands that follow a master band belong to it.
            std::vector<const CompiledBand *> details;
            // Stops at the first band of another type: in master, detail, detail, summary the
            // master gets both details, while a detail after the summary belongs to no one.
            for (std::size_t j = i + 1; j < bands.size() && bands[j].band->type == ReportBandType::DetailData; ++j)
                if (bands[j].band->visible && bands[j].dataset) details.push_back(&bands[j]);
            for (int row = 0; row < b.dataset->rowCount(); ++row) {
                ReportPosition pos;
                pos.dataset = b.dataset;
                pos.row = row;
                // Counts master rows across all master bands of this template page. Detail rows
                // copy the position and so show their master's number.
                pos.line = ++m_line;
                place(b, pos);
                for (const CompiledBand *d : details) placeDetail(*d, pos);
            }
        }
        // The summary has no current row, just the number of master rows placed. It is placed like
        // a row and may move to a new page.
        ReportPosition summary;
        summary.line = m_line;
        for (const CompiledBand *b : all(ReportBandType::Summary))
            if (b->band->visible) place(*b, summary);
        // "Last" means the last page of this template page, not of the whole report.
        finishPage(true);
    }

    void finish()
    {
        const int total = static_cast<int>(m_out.pages.size());
        for (Deferred &d : m_deferred) {
            d.position.totalPages = total;
            m_out.pages[d.page].items[d.item].text = d.text->evaluate(d.position);
        }
    }

private:
    CompiledBand compile(const ReportBand &band)
    {
        CompiledBand c{&band, {}, nullptr, {}};
        if (band.type == ReportBandType::MasterData || band.type == ReportBandType::DetailData) {
            c.dataset = m_scope.dataset(band.dataset);
            if (!c.dataset && m_errors) *m_errors << QStringLiteral("%1: unknown dataset %2").arg(band.name, band.dataset);
        }
        for (const ReportObject &o : band.objects) {
            // Left out before compiling, so an invisible object reports no expression errors
            // either.
            if (!o.visible) continue;
            QStringList errors;
            CompiledObject co{&o, {}, {}};
            if (o.type == ReportObjectType::Text) {
                co.text = ReportText::compile(o.text, m_scope, o.expressions, &errors);
                co.text.setDisplayFormat(o.displayFormat);
            }
            else if (o.type == ReportObjectType::Picture) co.text = ReportText::compile(o.fileExpression, m_scope, true, &errors);
            if (!o.hideWhen.isEmpty()) co.hideWhen = ReportText::compile(o.hideWhen, m_scope, true, &errors);
            if (m_errors) for (const QString &e : errors) *m_errors << QStringLiteral("%1: %2").arg(o.name, e);
            c.objects.push_back(std::move(co));
        }
        return c;
    }

    // Lowest edge rows may reach. A 297 high page with a bottom margin of 10 and footers of 15
    // gives 272.
    double contentBottom() const { return m_page->pageSize().height() - m_page->margins.bottom() - m_footerHeight; }

    // The report title, when given, comes above the first page header.
    void startPage(const std::vector<const CompiledBand *> &titles = {})
    {
        PreparedPage p;
        p.size = m_page->pageSize();
        m_out.pages.push_back(std::move(p));
        m_y = m_page->margins.top();
        // Titles and headers don't set this. It stays false until a row is placed, which lets a
        // band too tall for the page print there instead of breaking again and again.
        m_pageHasRows = false;
        for (const CompiledBand *t : titles) if (t->band->visible) place(*t, {}, true);
        for (const CompiledBand *h : m_headers) if (h->band->visible) place(*h, {}, true);
    }

    // The footers keep their room on every page; those marked so print on all but the last.
    void finishPage(bool last = false)
    {
        // The footers stack downwards from where the room for rows ends, however few rows the page
        // holds.
        double y = contentBottom();
        ReportPosition pos;
        pos.page = static_cast<int>(m_out.pages.size());
        pos.line = m_line;
        for (const CompiledBand *f : m_footers) {
            if (f->band->visible && !(last && f->band->notOnLastPage)) put(*f, pos, y, f->band->height, nullptr);
            y += f->band->height;
        }
    }

    // The detail rows of one master row, line by line, each line holding up to `columns` rows.
    void placeDetail(const CompiledBand &band, const ReportPosition &master)
    {
        const ReportBand &b = *band.band;
        std::vector<int> rows;
        const int masterField = b.masterField.isEmpty() ? -1 : master.dataset->fieldIndex(b.masterField);
        const int detailField = b.detailField.isEmpty() ? -1 : band.dataset->fieldIndex(b.detailField);
        // Without a master field there is no link, and each master row gets all rows of the detail
        // dataset.
        if (b.masterField.isEmpty()) {
            for (int r = 0; r < band.dataset->rowCount(); ++r) rows.push_back(r);
        } else if (masterField >= 0 && detailField >= 0) {
            if (!band.rowsByKey) {
                // Kept for the whole run, so the detail dataset is read through once instead of
                // once per master row. Rows with an empty key are left out and match no master.
                band.rowsByKey.emplace();
                for (int r = 0; r < band.dataset->rowCount(); ++r)
                    if (QString key = KeyText(band.dataset->value(r, detailField)); !key.isEmpty())
                        (*band.rowsByKey)[key].push_back(r);
            }
            const QString key = KeyText(master.dataset->value(master.row, masterField));
            if (!key.isEmpty())
                rows = band.rowsByKey->value(key);
        } else if (m_errors && !m_keyErrorShown) {
            *m_errors << QStringLiteral("%1: unknown key field %2 or %3").arg(b.name, b.masterField, b.detailField);
            // Set after the first message, since this code runs again for each master row and
            // would repeat it.
            m_keyErrorShown = true;
        }
        const int columns = std::max(1, b.columns);
        const double slot = m_page->contentWidth() / columns;
        // Seven rows in three columns give lines of 3, 3 and 1. The page break is decided per
        // line, so the rows of one line stay together.
        for (std::size_t first = 0; first < rows.size(); first += columns) {
            // The small tolerance keeps rounding in the summed heights from pushing out a line
            // that fits exactly.
            if (m_pageHasRows && m_y + b.height > contentBottom() + 1e-6) {
                finishPage();
                startPage();
            }
            for (std::size_t k = first; k < std::min(rows.size(), first + columns); ++k) {
                const int column = static_cast<int>(k - first);
                // Copied from the master for its line number, then pointed at the detail row; the
                // master's dataset and row stay reachable beside it. The page is read after a
                // possible break.
                ReportPosition pos = master;
                pos.page = static_cast<int>(m_out.pages.size());
                pos.dataset = band.dataset;
                pos.row = rows[k];
                pos.masterDataset = master.dataset;
                pos.masterRow = master.row;
                // With a content width of 180 and three columns a slot is 60; the first row goes
                // to 0, or to (3 - 1 - 0) * 60 = 120 from right to left.
                const double dx = (b.columnsRightToLeft ? columns - 1 - column : column) * slot;
                put(band, pos, m_y, b.height, nullptr, dx, slot);
            }
            m_y += b.height;
            m_pageHasRows = true;
        }
    }

    // Key values compare as text, whole numbers without decimals ("3" = 3 = 3.0).
    static QString KeyText(const QVariant &value)
    {
        if (!value.isValid() || value.isNull()) return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Strings skip this branch and are parsed as whole numbers below. Under 1e15 a double
        // holds whole numbers exactly, so the cast loses nothing; 2.5 falls through and stays
        // "2.5".
        if (ok && value.typeId() != QMetaType::QString && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qlonglong>(number));
        // Trimmed and stripped of leading zeros when it is a whole number: " 007 " becomes "7" and
        // matches a numeric 7. Other text compares as it stands, case included.
        const QString text = value.toString().trimmed();
        const qlonglong whole = text.toLongLong(&ok);
        return ok ? QString::number(whole) : text;
    }

    // Places one band at m_y over the full width, evaluating its texts first because stretched
    // ones decide the height and so whether a new page is needed. With `header` set the fit isn't
    // tested: startPage() calls this itself, and a break there would recurse.
    void place(const CompiledBand &band, ReportPosition pos, bool header = false)
    {
        pos.page = static_cast<int>(m_out.pages.size());
        std::vector<QString> texts(band.objects.size());
        double height = band.band->height;
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const CompiledObject &co = band.objects[i];
            // A text with the page count can't be evaluated yet, so it adds nothing to the height
            // even when it stretches.
            if (co.object->type != ReportObjectType::Text || co.text.usesPageCount() || co.hidden(pos)) continue;
            texts[i] = co.text.evaluate(pos);
            // A text at top 2 that measures 9 makes a band of height 8 grow to 11.
            if (co.object->stretch)
                height = std::max(height, co.object->top + TextHeightMm(*co.object, texts[i]));
        }
        if (!header && m_pageHasRows && m_y + height > contentBottom() + 1e-6) {
            finishPage();
            startPage();
            // All texts are evaluated again, hidden ones included, because a hide condition may
            // come out differently on the new page; put() tests it afresh.
            pos.page = static_cast<int>(m_out.pages.size());
            // Texts that show the page number were evaluated for the previous page.
            for (std::size_t i = 0; i < band.objects.size(); ++i)
                if (band.objects[i].object->type == ReportObjectType::Text && !band.objects[i].text.usesPageCount())
                    texts[i] = band.objects[i].text.evaluate(pos);
        }
        put(band, pos, m_y, height, &texts);
        m_y += height;
        if (!header) m_pageHasRows = true;
    }

    // Adds the band and its visible objects to the current page without testing for room. `texts`
    // holds values already evaluated, one per object, and is emptied by moving; null means
    // evaluate here. A negative width stands for the full content width.
    void put(const CompiledBand &band, const ReportPosition &pos, double y, double height, std::vector<QString> *texts,
             double dx = 0, double width = -1)
    {
        PreparedPage &page = m_out.pages.back();
        const double x = m_page->margins.left() + dx;
        page.bands.push_back({band.band, QRectF(x, y, width < 0 ? m_page->contentWidth() : width, height)});
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const CompiledObject &co = band.objects[i];
            const ReportObject &o = *co.object;
            if (co.hidden(pos)) continue;
            PreparedItem item;
            item.object = &o;
            item.rect = QRectF(x + o.left, y + o.top, o.width, o.height);
            if (o.type == ReportObjectType::Text) {
                // A stretched text reaches down to the bottom of the band, not just to the end of
                // its own text.
                if (o.stretch) item.rect.setBottom(y + height);
                if (co.text.usesPageCount()) {
                    // The index is that of the item pushed at the end of this pass, so nothing
                    // between here and there may skip a text item.
                    m_deferred.push_back({m_out.pages.size() - 1, page.items.size(), &co.text, pos});
                } else {
                    item.text = texts ? std::move((*texts)[i]) : co.text.evaluate(pos);
                }
            } else if (o.type == ReportObjectType::Picture) {
                item.image = picture(o, co.text.evaluate(pos));
                // An object without a picture leaves no item at all, not an empty frame.
                if (item.image.isNull()) continue;
            }
            page.items.push_back(std::move(item));
        }
    }

    // The named file when it holds a picture, else the embedded one; each read once.
    QImage picture(const ReportObject &o, const QString &file)
    {
        if (!file.isEmpty()) {
            auto it = m_files.find(file);
            if (it == m_files.end()) {
                QImage image;
                if (QFileInfo(file).isFile()) image.load(file);
                // A null image is stored as well when the file is missing or unreadable, so it
                // isn't tried again for each row.
                it = m_files.insert(file, image);
            }
            if (!it->isNull()) return *it;
        }
        if (o.imageData.isEmpty()) return {};
        // Keyed by the object's address, which holds because the template stays unchanged and
        // alive during layout.
        auto it = m_embedded.find(&o);
        if (it == m_embedded.end()) it = m_embedded.insert(&o, QImage::fromData(o.imageData));
        return *it;
    }

    PreparedReport &m_out;
    const ReportScope &m_scope;
    QStringList *m_errors;
    const ReportPage *m_page = nullptr;
    std::vector<const CompiledBand *> m_headers, m_footers;
    double m_footerHeight = 0;
    // Top of the next band, measured from the top edge of the page.
    double m_y = 0;
    bool m_pageHasRows = false;
    int m_line = 0;
    bool m_keyErrorShown = false;
    std::vector<Deferred> m_deferred;
    QHash<QString, QImage> m_files;
    QHash<const ReportObject *, QImage> m_embedded;
    // Kept until finish(): deferred entries point at the compiled texts.
    std::list<std::vector<CompiledBand>> m_compiled;
};

}  // namespace

// Problems found while compiling or linking are appended to `errors`, which may be null; they
// don't stop the layout, and the pages come out without the bands or rows concerned.
PreparedReport PrepareReport(std::shared_ptr<const ReportTemplate> report, const ReportScope &scope, QStringList *errors)
{
    PreparedReport out;
    out.source = report;
    out.name = report->name;
    out.copies = report->copies;
    Layout layout(out, scope, errors);
    for (const ReportPage &page : report->pages) layout.run(page);
    layout.finish();
    return out;
}

// Shows each band once in template order, whatever its type and visibility, at its set height.
// There are no page breaks, so a long template runs past the page's lower edge.
PreparedReport PrepareDesignView(std::shared_ptr<const ReportTemplate> report)
{
    PreparedReport out;
    out.source = report;
    out.name = report->name;
    for (const ReportPage &page : report->pages) {
        PreparedPage p;
        p.size = page.pageSize();
        double y = page.margins.top();
        const double x = page.margins.left();
        for (const ReportBand &band : page.bands) {
            p.bands.push_back({&band, QRectF(x, y, page.contentWidth(), band.height)});
            for (const ReportObject &o : band.objects) {
                PreparedItem item;
                item.object = &o;
                item.rect = QRectF(x + o.left, y + o.top, o.width, o.height);
                // The raw expression as typed, not its value, since there is no data to evaluate
                // it with.
                item.text = o.type == ReportObjectType::Picture ? o.fileExpression : o.text;
                if (o.type == ReportObjectType::Picture && !o.imageData.isEmpty())
                    item.image = QImage::fromData(o.imageData);
                p.items.push_back(std::move(item));
            }
            y += band.height;
        }
        out.pages.push_back(std::move(p));
    }
    return out;
}

ReportScope MakeReportScope(QStringList description, std::shared_ptr<const ReportDataset> query,
                            std::shared_ptr<const ReportDataset> companyInfo)
{
    ReportScope scope;
    scope.description = std::move(description);
    scope.setDataset(QStringLiteral("frxQuery"), std::move(query));
    // Company info is optional and is read through an alias table, so templates may use the alias
    // names for its fields.
    if (companyInfo)
        scope.setDataset(QStringLiteral("frxCompanyInfo"), std::make_shared<AliasDataset>(std::move(companyInfo), CompanyInfoAliases()));
    return scope;
}

// Looks at the last line alone. "copiescount = 3" sets copies to 3; a different or missing line,
// or an empty value, leaves copies as the caller set it and still returns true. False means a
// value that is no number or out of range, such as 0.
bool CopiesFromDescription(const QStringList &description, int &copies, QString *error)
{
    if (description.isEmpty()) return true;
    const QString &line = description.last();
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed().compare(QLatin1String("CopiesCount"), Qt::CaseInsensitive) != 0) return true;
    const QString value = line.mid(eq + 1).trimmed();
    if (value.isEmpty()) return true;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 1 || n > kMaxCopies) {
        if (error) *error = QStringLiteral("CopiesCount \"%1\" is not a number from 1 to %2").arg(value).arg(kMaxCopies);
        return false;
    }
    copies = n;
    return true;
}

// A one-pixel image with a fixed resolution, so that text measures the same whatever screen or
// printer is attached. Built on first use and kept, so the reference stays valid. Resolution is
// set in dots per metre, hence the division by 0.0254.
const QPaintDevice &MeasureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// The gap between an object's edge and its text, plus half the line width on framed sides. A line
// of 0.5 on the left side alone adds 0.25 there and nothing elsewhere.
QMarginsF TextInsetMm(const ReportObject &object)
{
    const double line = object.frame && object.lineWidth > 0 ? object.lineWidth / 2 : 0;
    auto side = [&](ReportFrameSide s) { return (object.frame & s) ? line : 0.0; };
    return {kTextGapX + side(FrameLeft), kTextGapY + side(FrameTop), kTextGapX + side(FrameRight),
            kTextGapY + side(FrameBottom)};
}

// Height the text needs at the object's width, insets included. It is measured in pixels of
// MeasureDevice() and converted back.
double TextHeightMm(const ReportObject &object, const QString &text)
{
    constexpr double pxPerMm = kMeasureDpi / 25.4;
    const QMarginsF inset = TextInsetMm(object);
    const QFontMetricsF metrics(object.font.toQFont(), &MeasureDevice());
    // Insets wider than the object would give a negative width, so it stops at zero.
    const double width = std::max(0.0, object.width - inset.left() - inset.right()) * pxPerMm;
    const int flags = object.wordWrap ? Qt::TextWordWrap : 0;
    // The rectangle is made tall enough not to limit the result. A blank stands in for empty text,
    // so that an empty field still takes the height of one line.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return bounds.height() / pxPerMm + inset.top() + inset.bottom();
}

}  // namespace Tarkeen
