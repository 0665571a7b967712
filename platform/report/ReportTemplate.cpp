/*
 * Converts report templates between XML and the ReportTemplate structure. Loading walks down a
 * pull parser from report to page to band to object, and each level takes its attributes before it
 * goes into its child elements. All levels share one error string that keeps the first message,
 * and the loops stop once it is set or the parser itself fails. Saving walks the same tree and
 * leaves out many attributes that hold their default, so a default changed on the reading side,
 * the writing side or in the structure must be changed in all three. The tables of band and object
 * names serve both directions.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/font/FontText.h"
#include "platform/font/InstalledFont.h"

#include <QBuffer>
#include <climits>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Tarkeen {

namespace {

// Numbers in templates use the C locale, so a file written under a locale with a decimal comma
// still loads under another.
const QLocale &C() { static const QLocale c = QLocale::c(); return c; }

// Ten significant digits hide binary rounding noise: 0.1 + 0.2 is written as "0.3", not
// 0.30000000000000004.
QString Num(double v) { return C().toString(v, 'g', 10); }

struct NamedBand { ReportBandType type; const char *name; };
// These names are the spelling used in the files, so renaming one makes existing templates fail to
// load. A band type without a row here would be written with an empty type, which the reader
// refuses.
constexpr NamedBand kBands[] = {
    {ReportBandType::ReportTitle, "ReportTitle"}, {ReportBandType::PageHeader, "PageHeader"},
    {ReportBandType::MasterData, "MasterData"},   {ReportBandType::PageFooter, "PageFooter"},
    {ReportBandType::Summary, "Summary"},         {ReportBandType::DetailData, "DetailData"},
};

struct NamedObject { ReportObjectType type; const char *tag; };
// Every ReportObjectType needs a row: toXml uses the row it finds without checking that there is
// one.
constexpr NamedObject kObjects[] = {
    {ReportObjectType::Text, "Text"}, {ReportObjectType::Picture, "Picture"},
    {ReportObjectType::Line, "Line"}, {ReportObjectType::Rectangle, "Rectangle"},
};

// The words must match those readObject accepts for "align". An alignment with no horizontal flag
// comes out as "left", the reader's default.
QString HAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString VAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignVCenter) return QStringLiteral("center");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("top");
}

// Writes the sides as a list that readObject adds up again: 9 (left 1 + bottom 8) becomes
// "left,bottom", and 15 becomes "all". No sides give an empty text, and toXml then writes no
// attribute.
QString FrameText(int frame)
{
    if (frame == FrameAll) return QStringLiteral("all");
    QStringList sides;
    if (frame & FrameLeft) sides << QStringLiteral("left");
    if (frame & FrameTop) sides << QStringLiteral("top");
    if (frame & FrameRight) sides << QStringLiteral("right");
    if (frame & FrameBottom) sides << QStringLiteral("bottom");
    return sides.join(QLatin1Char(','));
}

// Reads one element's attributes; the first bad value is kept as the error.
class Attributes {
public:
    // Copies the attributes, because the parser's own set changes when it moves on. The parser is
    // kept only for line numbers, so values are best checked before child elements are read, while
    // it still stands on this element.
    Attributes(const QXmlStreamReader &xml, QString &error) : m_attrs(xml.attributes()), m_xml(xml), m_error(error) {}

    bool has(const char *name) const { return m_attrs.hasAttribute(QLatin1String(name)); }
    // The default stands in for a missing attribute only; one that is present but empty gives an
    // empty text.
    QString text(const char *name, const QString &def = {}) const
    {
        return has(name) ? m_attrs.value(QLatin1String(name)).toString() : def;
    }
    // Both limits are inclusive. A bad value records the error and still returns the default, so
    // the caller can finish its element: width="5" with limits 10 to 2000 and default 210 gives
    // 210 and a failed load. The default itself is not checked against the limits.
    double number(const char *name, double def, double min = -1e6, double max = 1e6)
    {
        if (!has(name)) return def;
        bool ok = false;
        const double v = C().toDouble(text(name).trimmed(), &ok);
        if (!ok || v < min || v > max) { fail(name); return def; }
        return v;
    }
    // Works like number() but takes whole decimal numbers only, so "1.5" is an error and is not
    // rounded.
    int integer(const char *name, int def, int min, int max)
    {
        if (!has(name)) return def;
        bool ok = false;
        const int v = text(name).trimmed().toInt(&ok);
        if (!ok || v < min || v > max) { fail(name); return def; }
        return v;
    }
    // The words are case-sensitive: "True" or "yes" is an error, not a silent false.
    bool flag(const char *name, bool def)
    {
        if (!has(name)) return def;
        const QString v = text(name).trimmed();
        if (v == QLatin1String("1") || v == QLatin1String("true")) return true;
        if (v == QLatin1String("0") || v == QLatin1String("false")) return false;
        fail(name);
        return def;
    }
    // Maps a word to its value by exact match. The table is taken as an array reference so that
    // callers can pass a braced list and have its length deduced; they name T themselves.
    template <typename T, std::size_t N>
    T choice(const char *name, T def, const std::pair<const char *, T> (&options)[N])
    {
        if (!has(name)) return def;
        const QString v = text(name).trimmed();
        for (const auto &[key, value] : options)
            if (v == QLatin1String(key)) return value;
        fail(name);
        return def;
    }
    // Later errors are dropped, since they may only follow from the first. Both strings go in with
    // one arg() call, so a "%3" inside the bad value is shown as it is and not replaced by the
    // attribute's name.
    void fail(const char *name)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: bad value \"%2\" of %3")
                          .arg(m_xml.lineNumber()).arg(text(name), QLatin1String(name));
    }

private:
    QXmlStreamAttributes m_attrs;
    const QXmlStreamReader &m_xml;
    // Refers to the Reader's own m_error, which is how a bad attribute stops the Reader's loops.
    QString &m_error;
};

// Each readX method is entered with the parser on its element's start tag and, when all goes well,
// leaves it on the matching end tag. The callers' readNextStartElement() loops rely on this to
// find the next sibling. A Reader uses up its device, so it serves for one read.
class Reader {
public:
    explicit Reader(QIODevice &device) : m_xml(&device) {}

    std::optional<ReportTemplate> read(QString *error)
    {
        ReportTemplate t;
        if (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Report"))
                setError(QStringLiteral("not a report template (root element %1)").arg(m_xml.name()));
            else
                readReport(t);
        } else if (!m_xml.hasError()) {
            setError(QStringLiteral("empty document"));
        }
        // A message of our own comes first; the parser's error, such as malformed XML, is reported
        // only when there is none.
        if (m_error.isEmpty() && m_xml.hasError())
            m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
        if (!m_error.isEmpty()) {
            if (error) *error = m_error;
            return std::nullopt;
        }
        return t;
    }

private:
    void setError(const QString &message)
    {
        if (m_error.isEmpty()) m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message);
    }
    // Covers both kinds of failure. The checks that compare several values ask this first, so they
    // do not judge defaults that replaced bad input.
    bool ok() const { return m_error.isEmpty() && !m_xml.hasError(); }

    void readReport(ReportTemplate &t)
    {
        Attributes a(m_xml, m_error);
        t.name = a.text("name");
        t.copies = a.integer("copies", 1, 1, 999);
        while (ok() && m_xml.readNextStartElement()) {
            // Lines are appended, so several Description elements add up to one list.
            if (m_xml.name() == QLatin1String("Description")) {
                while (ok() && m_xml.readNextStartElement()) {
                    if (m_xml.name() != QLatin1String("Line")) { setError(QStringLiteral("unexpected element %1").arg(m_xml.name())); return; }
                    t.description << m_xml.readElementText();
                }
            } else if (m_xml.name() == QLatin1String("Page")) {
                t.pages.push_back(readPage());
            } else {
                // No break is needed here: the error makes ok() false and ends the loop.
                setError(QStringLiteral("unexpected element %1").arg(m_xml.name()));
            }
        }
        // Without the ok() test, malformed XML ahead of the first page would be reported as a
        // missing page, hiding the parser's message.
        if (ok() && t.pages.empty()) setError(QStringLiteral("the template has no page"));
    }

    ReportPage readPage()
    {
        ReportPage p;
        Attributes a(m_xml, m_error);
        p.name = a.text("name");
        // Width and height are those of the portrait sheet, also for a landscape page; pageSize()
        // swaps them.
        p.paperWidth = a.number("width", 210, 10, 2000);
        p.paperHeight = a.number("height", 297, 10, 2000);
        p.landscape = a.choice<bool>("orientation", false, {{"portrait", false}, {"landscape", true}});
        p.margins = QMarginsF(a.number("left", 10, 0, 500), a.number("top", 10, 0, 500),
                              a.number("right", 10, 0, 500), a.number("bottom", 10, 0, 500));
        // Uses the page as turned, so the orientation must be read before this. Left and right
        // margins of 120 each fail on a portrait 210 x 297 page (210 - 240 = -30) but pass in
        // landscape (297 - 240 = 57).
        if (ok() && (p.contentWidth() <= 0 ||
                     p.pageSize().height() - p.margins.top() - p.margins.bottom() <= 0))
            setError(QStringLiteral("the margins leave no room on the page"));
        while (ok() && m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Band")) { setError(QStringLiteral("unexpected element %1").arg(m_xml.name())); break; }
            p.bands.push_back(readBand());
            // Any earlier master band on the same page will do, so other bands may stand between
            // the two. A master band on a previous page does not count.
            if (ok() && p.bands.back().type == ReportBandType::DetailData
                && std::none_of(p.bands.begin(), p.bands.end() - 1,
                                [](const ReportBand &b) { return b.type == ReportBandType::MasterData; }))
                setError(QStringLiteral("detail data band without a master data band before it"));
        }
        return p;
    }

    ReportBand readBand()
    {
        ReportBand b;
        Attributes a(m_xml, m_error);
        // A missing type attribute reads as an empty name and is refused like an unknown one.
        const auto type = BandTypeFromName(a.text("type"));
        if (!type) setError(QStringLiteral("unknown band type \"%1\"").arg(a.text("type")));
        else b.type = *type;
        b.name = a.text("name");
        b.height = a.number("height", 10, 0, 2000);
        b.dataset = a.text("dataset");
        b.visible = a.flag("visible", true);
        // Trimmed before the test below, so a key of blanks counts as no key.
        b.masterField = a.text("masterField").trimmed();
        b.detailField = a.text("detailField").trimmed();
        b.columns = a.integer("columns", 1, 1, 50);
        b.columnsRightToLeft = a.choice<bool>("columnDirection", false, {{"ltr", false}, {"rtl", true}});
        b.notOnLastPage = a.flag("notOnLastPage", false);
        if (ok() && b.type == ReportBandType::MasterData && b.dataset.isEmpty())
            setError(QStringLiteral("master data band without a dataset"));
        if (ok() && b.type == ReportBandType::DetailData && b.dataset.isEmpty())
            setError(QStringLiteral("detail data band without a dataset"));
        // Comparing the two isEmpty() results with != is true when exactly one key is given. The
        // test applies to every band type, not only to detail data.
        if (ok() && b.masterField.isEmpty() != b.detailField.isEmpty())
            setError(QStringLiteral("a detail band needs both key fields or neither"));
        // The element's tag alone decides the object type; an unknown tag fails the whole load.
        while (ok() && m_xml.readNextStartElement()) {
            const auto it = std::find_if(std::begin(kObjects), std::end(kObjects),
                                         [&](const NamedObject &o) { return m_xml.name() == QLatin1String(o.tag); });
            if (it == std::end(kObjects)) { setError(QStringLiteral("unexpected element %1").arg(m_xml.name())); break; }
            b.objects.push_back(readObject(it->type));
        }
        return b;
    }

    // Reads the attributes common to all types first, then those of the given type, and the
    // element's content last, because reading the content moves the parser to the end tag.
    ReportObject readObject(ReportObjectType type)
    {
        ReportObject o;
        o.type = type;
        Attributes a(m_xml, m_error);
        o.name = a.text("name");
        // Positions may be negative, placing an object left of or above its band's corner; width
        // and height may not.
        o.left = a.number("left", 0);
        o.top = a.number("top", 0);
        o.width = a.number("width", 0, 0);
        o.height = a.number("height", 0, 0);
        o.visible = a.flag("visible", true);
        o.hideWhen = a.text("hideWhen");
        o.hideValues = SplitValueList(a.text("hideValues"));
        o.showValues = SplitValueList(a.text("showValues"));
        o.frame = 0;
        // Sides are combined with OR, so order and repeats do not matter: "bottom,left" gives 8 |
        // 1 = 9. Empty pieces are skipped, but a piece made only of blanks is an error.
        for (const QString &side : a.text("frame").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = side.trimmed();
            if (s == QLatin1String("all")) o.frame |= FrameAll;
            else if (s == QLatin1String("left")) o.frame |= FrameLeft;
            else if (s == QLatin1String("top")) o.frame |= FrameTop;
            else if (s == QLatin1String("right")) o.frame |= FrameRight;
            else if (s == QLatin1String("bottom")) o.frame |= FrameBottom;
            else a.fail("frame");
        }
        o.lineWidth = a.number("lineWidth", 0.2, 0, 50);
        // The limits are the full int range, so whatever toInt() can read is accepted as a colour.
        o.lineColor = a.integer("lineColor", clBlack, INT_MIN, INT_MAX);
        o.fill = a.integer("fill", clNone, INT_MIN, INT_MAX);

        if (type == ReportObjectType::Text) {
            // Without the attribute the object keeps ReportFont's defaults; a font text that is
            // present but refused fails the load.
            if (a.has("font")) {
                const auto font = ReportFont::fromText(a.text("font"));
                if (font) o.font = *font;
                else a.fail("font");
            }
            o.hAlign = a.choice<Qt::Alignment>("align", Qt::AlignLeft,
                {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}, {"justify", Qt::AlignJustify}});
            o.vAlign = a.choice<Qt::Alignment>("valign", Qt::AlignTop,
                {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}});
            o.rightToLeft = a.choice<bool>("direction", false, {{"ltr", false}, {"rtl", true}});
            o.wordWrap = a.flag("wordWrap", false);
            o.stretch = a.flag("stretch", false);
            o.expressions = a.flag("expressions", true);
            o.displayFormat = a.text("format");
            // The text is kept with its leading and trailing blanks. A child element inside it is
            // a parser error, which read() reports.
            if (ok()) o.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        } else if (type == ReportObjectType::Picture) {
            o.fileExpression = a.text("file");
            o.keepAspect = a.flag("keepAspect", true);
            if (ok()) {
                // Line breaks around the data are trimmed because the strict decoding below
                // rejects any character outside the Base64 alphabet.
                const QByteArray data = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toLatin1().trimmed();
                if (!data.isEmpty()) {
                    auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
                    // The image is decoded here only to prove that it can be read. The object
                    // keeps the encoded bytes, so saving writes the same picture back without
                    // recompressing it.
                    if (!decoded || QImage::fromData(*decoded).isNull())
                        setError(QStringLiteral("the embedded picture of %1 cannot be read").arg(o.name));
                    else
                        o.imageData = *decoded;
                }
            }
        } else if (ok()) {
            // Lines and rectangles have no content, but the parser must still move to their end
            // tag. Otherwise the loop in readBand would take that end tag for the band's own and
            // stop early.
            m_xml.skipCurrentElement();
        }
        return o;
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

}  // namespace

// Starts from the default font and overwrites only the parts that the text supplies.
std::optional<ReportFont> ReportFont::fromText(const QString &text)
{
    const auto parts = Font::ParseFontText(text);
    if (!parts) return std::nullopt;
    ReportFont f;
    if (!parts->name.isEmpty()) f.name = parts->name;
    f.charset = parts->charset.value_or(f.charset);
    f.color = parts->color.value_or(f.color);
    f.size = parts->size.value_or(f.size);
    f.style = parts->style.value_or(f.style);
    return f;
}

QString ReportFont::toText() const
{
    return Font::FormatFontText(name, charset, color, size, style);
}

// The size is set in points, so the font scales with the resolution of the device it is drawn on.
// Style bits combine: 5 is bold and underlined. The colour and the charset are not carried over,
// so whoever draws must set the colour separately.
QFont ReportFont::toQFont() const
{
    QFont f = Font::InstalledFont(name);
    f.setPointSizeF(size);
    f.setBold(style & Bold);
    f.setItalic(style & Italic);
    f.setUnderline(style & Underline);
    f.setStrikeOut(style & StrikeOut);
    return f;
}

// "NULL, 0,," gives "NULL" and "0". Empty values are dropped, and a value cannot contain a comma,
// since toXml joins the list with commas again.
QStringList SplitValueList(const QString &text)
{
    QStringList values;
    for (const QString &value : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!value.trimmed().isEmpty()) values << value.trimmed();
    return values;
}

// Returns an empty string for a type that is not in the table.
QString BandTypeName(ReportBandType type)
{
    for (const auto &b : kBands)
        if (b.type == type) return QLatin1String(b.name);
    return {};
}

// Exact, case-sensitive match; readBand turns an empty result into a load error.
std::optional<ReportBandType> BandTypeFromName(const QString &name)
{
    for (const auto &b : kBands)
        if (name == QLatin1String(b.name)) return b.type;
    return std::nullopt;
}

// The device must already be open for reading.
std::optional<ReportTemplate> ReportTemplate::load(QIODevice &device, QString *error)
{
    return Reader(device).read(error);
}

// A failure to open is reported with the path, while faults in the content carry a line number and
// no path.
std::optional<ReportTemplate> ReportTemplate::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return load(file, error);
}

// An attribute left out here must be one whose missing value the Reader fills with the same
// default. Within each element all attributes come before children and text, because the stream
// writer closes the start tag at the first content.
QByteArray ReportTemplate::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!name.isEmpty()) w.writeAttribute(QStringLiteral("name"), name);
    w.writeAttribute(QStringLiteral("copies"), QString::number(copies));
    if (!description.isEmpty()) {
        w.writeStartElement(QStringLiteral("Description"));
        for (const QString &line : description) w.writeTextElement(QStringLiteral("Line"), line);
        w.writeEndElement();
    }
    for (const ReportPage &p : pages) {
        w.writeStartElement(QStringLiteral("Page"));
        if (!p.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), p.name);
        // Writes the stored portrait size, not pageSize(). A landscape 210 x 297 page would
        // otherwise be saved as 297 x 210 and turned a second time on loading.
        w.writeAttribute(QStringLiteral("width"), Num(p.paperWidth));
        w.writeAttribute(QStringLiteral("height"), Num(p.paperHeight));
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("left"), Num(p.margins.left()));
        w.writeAttribute(QStringLiteral("top"), Num(p.margins.top()));
        w.writeAttribute(QStringLiteral("right"), Num(p.margins.right()));
        w.writeAttribute(QStringLiteral("bottom"), Num(p.margins.bottom()));
        for (const ReportBand &b : p.bands) {
            w.writeStartElement(QStringLiteral("Band"));
            w.writeAttribute(QStringLiteral("type"), BandTypeName(b.type));
            if (!b.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), b.name);
            w.writeAttribute(QStringLiteral("height"), Num(b.height));
            if (!b.dataset.isEmpty()) w.writeAttribute(QStringLiteral("dataset"), b.dataset);
            if (!b.visible) w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
            if (!b.masterField.isEmpty()) w.writeAttribute(QStringLiteral("masterField"), b.masterField);
            if (!b.detailField.isEmpty()) w.writeAttribute(QStringLiteral("detailField"), b.detailField);
            if (b.columns != 1) w.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
            if (b.columnsRightToLeft) w.writeAttribute(QStringLiteral("columnDirection"), QStringLiteral("rtl"));
            if (b.notOnLastPage) w.writeAttribute(QStringLiteral("notOnLastPage"), QStringLiteral("1"));
            for (const ReportObject &o : b.objects) {
                // The result is used unchecked, relying on kObjects having a row for every type.
                const auto kind = std::find_if(std::begin(kObjects), std::end(kObjects),
                                               [&](const NamedObject &n) { return n.type == o.type; });
                w.writeStartElement(QLatin1String(kind->tag));
                if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
                w.writeAttribute(QStringLiteral("left"), Num(o.left));
                w.writeAttribute(QStringLiteral("top"), Num(o.top));
                w.writeAttribute(QStringLiteral("width"), Num(o.width));
                w.writeAttribute(QStringLiteral("height"), Num(o.height));
                if (!o.visible) w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
                if (!o.hideWhen.isEmpty()) w.writeAttribute(QStringLiteral("hideWhen"), o.hideWhen);
                if (!o.hideValues.isEmpty()) w.writeAttribute(QStringLiteral("hideValues"), o.hideValues.join(QLatin1Char(',')));
                if (!o.showValues.isEmpty()) w.writeAttribute(QStringLiteral("showValues"), o.showValues.join(QLatin1Char(',')));
                if (o.frame) w.writeAttribute(QStringLiteral("frame"), FrameText(o.frame));
                // The exact comparison works because the structure and the reader both use the
                // literal 0.2, so an untouched width is equal bit for bit.
                if (o.lineWidth != 0.2) w.writeAttribute(QStringLiteral("lineWidth"), Num(o.lineWidth));
                if (o.lineColor != clBlack) w.writeAttribute(QStringLiteral("lineColor"), QString::number(o.lineColor));
                if (o.fill != clNone) w.writeAttribute(QStringLiteral("fill"), QString::number(o.fill));
                if (o.type == ReportObjectType::Text) {
                    // Font, alignment and direction are written even at their defaults, unlike the
                    // switches that follow.
                    w.writeAttribute(QStringLiteral("font"), o.font.toText());
                    w.writeAttribute(QStringLiteral("align"), HAlignName(o.hAlign));
                    w.writeAttribute(QStringLiteral("valign"), VAlignName(o.vAlign));
                    w.writeAttribute(QStringLiteral("direction"), o.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
                    if (o.wordWrap) w.writeAttribute(QStringLiteral("wordWrap"), QStringLiteral("1"));
                    if (o.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
                    if (!o.expressions) w.writeAttribute(QStringLiteral("expressions"), QStringLiteral("0"));
                    if (!o.displayFormat.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.displayFormat);
                    w.writeCharacters(o.text);
                } else if (o.type == ReportObjectType::Picture) {
                    if (!o.fileExpression.isEmpty()) w.writeAttribute(QStringLiteral("file"), o.fileExpression);
                    if (!o.keepAspect) w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
                    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing here or when
                    // reading back.
                    if (!o.imageData.isEmpty()) w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportTemplate::saveFile(const QString &path, QString *error) const
{
    // The steps run in order and stop at the first failure. Only commit() puts the new content at
    // the path; if it is not reached, the temporary file is discarded when the QSaveFile goes out
    // of scope.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The pointers lead into this template's own vectors, in page, band and object order. They dangle
// once the template is destroyed or its pages, bands or objects are added, removed or reordered,
// so do not keep them across edits.
std::vector<const ReportObject *> ReportTemplate::allObjects() const
{
    std::vector<const ReportObject *> out;
    for (const ReportPage &p : pages)
        for (const ReportBand &b : p.bands)
            for (const ReportObject &o : b.objects) out.push_back(&o);
    return out;
}

}  // namespace Tarkeen
