/*
 * Draws what has arrived of each segment at its place along the file, scaled to the widget's
 * width.
 */
#include "platform/net/SegmentProgressBar.h"

#include <QPainter>

TSegmentProgressBar::TSegmentProgressBar(QWidget *parent) : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
}

void TSegmentProgressBar::Clear()
{
    fSegments.clear();
    update();
}

int TSegmentProgressBar::AddSegment(qint64 start, qint64 span, qint64 position, const QColor &color)
{
    fSegments.push_back({start, span, position, color});
    update();
    // This index is what SetPosition expects; it stays valid until Clear.
    return fSegments.size() - 1;
}

void TSegmentProgressBar::SetPosition(int segment, qint64 position)
{
    if (segment < 0 || segment >= fSegments.size())
        return;
    fSegments[segment].Position = position;
    update();
}

void TSegmentProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, palette().base());
    qint64 total = 0;
    // The furthest end sets the scale: spans 0 to 100 and 100 to 150 give 150, so a frame 300
    // pixels wide uses 2 pixels per byte.
    for (const Segment &s : fSegments)
        total = qMax(total, s.Start + s.Span);
    if (total > 0) {
        const double scale = frame.width() / double(total);
        for (const Segment &s : fSegments) {
            // Position counts from the segment's own start; the clamp keeps it out of the next
            // segment.
            const qint64 done = qBound<qint64>(0, s.Position, s.Span);
            const QRectF bar(frame.left() + s.Start * scale, frame.top(), done * scale, frame.height());
            painter.fillRect(bar, s.Color);
        }
    }
    painter.setPen(palette().mid().color());
    painter.drawRect(frame);
}
