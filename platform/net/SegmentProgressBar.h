#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

// A progress bar of several parts of one file, each drawn over its own span.
class TSegmentProgressBar : public QWidget
{
    Q_OBJECT
public:
    struct Segment {
        qint64 Start = 0;
        qint64 Span = 0;
        qint64 Position = 0;
        QColor Color;
    };

    explicit TSegmentProgressBar(QWidget *parent = nullptr);

    void Clear();
    int AddSegment(qint64 start, qint64 span, qint64 position, const QColor &color);
    void SetPosition(int segment, qint64 position);
    const QVector<Segment> &Segments() const { return fSegments; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override { return {200, 16}; }

private:
    QVector<Segment> fSegments;
};
