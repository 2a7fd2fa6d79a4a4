/*
 * Draws a row of label buttons over a track, with a raised face behind the chosen one. A click
 * travels out as selected() and changes nothing here; the choice changes when the owner calls
 * setSelection(), which finds the index by comparing option values, restyles the labels and starts
 * the slide. The animation supplies progress from 0 to 1, and paintEvent() works out the face from
 * it and from the segments' current geometry. m_options and m_segments share one index order,
 * which the click handlers and the lookups rely on.
 */
#include "Surface/Settings/CompactSegments.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSegmentHeight = 22;
constexpr int kPad = 2;

// The text of one segment; the track and the raised face are drawn by the
// control, so a segment paints only its label (and its focus).
class Segment : public QAbstractButton
{
public:
    Segment(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kSegmentHeight);
        setMinimumWidth(naturalWidth());
    }

    void setChosen(bool chosen)
    {
        if (chosen == m_chosen)
            return;
        m_chosen = chosen;
        update();
    }

    // Measured in the heavier of the two weights that paintEvent() uses, so a segment keeps its
    // width when it becomes chosen. The extra 18 px leave 9 on each side of the centred label.
    int naturalWidth() const
    {
        return QFontMetrics(SettingsStyle::font(11.5, QFont::DemiBold)).horizontalAdvance(text()) + 18;
    }

    QSize sizeHint() const override { return QSize(naturalWidth(), kSegmentHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(SettingsStyle::font(11.5, m_chosen ? QFont::DemiBold : QFont::Medium));
        QColor colour = m_chosen ? SettingsStyle::primary(palette()) : SettingsStyle::secondary(palette());
        if (!isEnabled())
            colour.setAlphaF(colour.alphaF() * 0.5f);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(SettingsStyle::accent(palette(), 0.7), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        }
    }

private:
    bool m_chosen = false;
};

} // namespace

CompactSegments::CompactSegments(const QList<Option>& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_layout(new QHBoxLayout(this))
    , m_slide(new QVariantAnimation(this))
{
    m_layout->setContentsMargins(kPad, kPad, kPad, kPad);
    m_layout->setSpacing(2);
    for (int i = 0; i < m_options.size(); ++i) {
        auto* segment = new Segment(m_options.at(i).label, this);
        segment->setAccessibleName(m_options.at(i).label);
        m_layout->addWidget(segment);
        m_segments << segment;
        // The index is captured and the value read at click time.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { Q_EMIT selected(m_options.at(i).value); });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_options.isEmpty())
        setFixedSize(2 * kPad, 2 * kPad);
    m_slide->setDuration(120);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

int CompactSegments::selectedIndex() const
{
    // If two options hold equal values, the first one wins.
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == m_selection)
            return i;
    }
    return -1;
}

void CompactSegments::setSelection(const QVariant& value)
{
    // An invalid value does not count as unchanged, so it always runs through the steps below.
    if (value == m_selection && m_selection.isValid())
        return;
    const int before = selectedIndex();
    m_selection = value;
    const int after = selectedIndex();
    // The cast holds because the constructor fills m_segments with Segment objects only.
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments.at(i))->setChosen(i == after);
    // The face slides only between two different segments of a visible control; in other cases it
    // appears in its new place at once.
    if (before >= 0 && after >= 0 && before != after && isVisible()) {
        // The slide starts from the old segment's resting place, also when an earlier slide is
        // still under way.
        m_slideFrom = segmentRect(before);
        m_slide->stop();
        m_slide->start();
    }
    update();
}

void CompactSegments::setTotalWidth(int width)
{
    if (m_segments.isEmpty())
        return;
    // Padding and gaps come off first. For three segments in 200 px that is 200 - 4 - 4 = 192, so
    // each gets 64. The division drops any remainder: 201 px also gives 64 each.
    const int inner = width - 2 * kPad - m_layout->spacing() * int(m_segments.size() - 1);
    const int each = std::max(1, inner / int(m_segments.size()));
    for (QAbstractButton* segment : std::as_const(m_segments))
        segment->setFixedWidth(each);
    setFixedWidth(width);
}

QAbstractButton* CompactSegments::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

void CompactSegments::setLabel(int index, const QString& label)
{
    if (index < 0 || index >= m_segments.size() || m_options.at(index).label == label)
        return;
    // Only the label changes; the option's value stays, so the selection is not affected.
    m_options[index].label = label;
    auto* segment = static_cast<Segment*>(m_segments.at(index));
    segment->setText(label);
    segment->setAccessibleName(label);
    segment->setMinimumWidth(segment->naturalWidth());
    segment->updateGeometry();
    update();
}

QRectF CompactSegments::segmentRect(int index) const
{
    return QRectF(m_segments.at(index)->geometry());
}

void CompactSegments::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 7, 0.07);
    const int index = selectedIndex();
    if (index < 0)
        return;
    // The end point is read from the layout at each paint, so a segment that moves during the
    // slide is still met.
    QRectF face = segmentRect(index);
    if (m_slide->state() == QAbstractAnimation::Running) {
        const double t = m_slide->currentValue().toDouble();
        // Only x and width are blended. From x 2, width 60 to x 64, width 80, a progress of 0.5
        // gives x 33 and width 70.
        face = QRectF(m_slideFrom.x() + (face.x() - m_slideFrom.x()) * t, face.y(),
            m_slideFrom.width() + (face.width() - m_slideFrom.width()) * t, face.height());
    }
    // A faint shadow half a pixel lower goes first, so the face covers all but its bottom edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawRoundedRect(face.translated(0, 0.5), 5.5, 5.5);
    painter.setBrush(SettingsStyle::control(palette()));
    painter.drawRoundedRect(face, 5.5, 5.5);
}
