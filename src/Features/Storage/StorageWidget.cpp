/*
 * Shows the store's volumes as text rows and usage bars, working from its own copy of the
 * published values. A store signal leads through the coalescer to reload(), which compares the
 * values, rebuilds the buttons if the volumes changed, lays everything out again and asks for a
 * repaint. relayout() measures the fonts and fixes the positions in m_layout, and paintEvent()
 * draws at those, so a new element has to be added to both. The buttons are child widgets that
 * relayout() positions, so they have to exist before it runs.
 */
#include "Features/Storage/StorageWidget.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidgetButton.h"
#include "Features/Storage/StorageWidgetTexts.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"
#include "Ui/SectionLabel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kSectionGap = 12; // between header, startup block, others and the button
constexpr double kStartupGap = 8; // inside the startup block
constexpr double kInlineGap = 6; // between the pieces of one text row
constexpr double kOthersExtraTop = 2;
constexpr double kOtherRowGap = 9;
constexpr double kOtherIconWidth = 18;
constexpr double kOtherIconPixels = 14; // a 13-point symbol
// Used between icon and text, so that text and bar start at 18 + 10 = 28, and again between the
// text and the eject button.
constexpr double kOtherGap = 10;
constexpr double kOtherBarGap = 4;

// The font functions serve both relayout() and paintEvent(): text has to be drawn in the font it
// was measured with, or it no longer fits its rectangle. Monospaced digits keep a figure's width
// steady when only its digits change.
QFont freeFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(26, QFont::DemiBold, Fonts::Design::rounded));
}
QFont freeOfFont()
{
    return Fonts::font(13, QFont::Light, Fonts::Design::rounded);
}
QFont usageFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(12, QFont::Light, Fonts::Design::rounded));
}
QFont volumeNameFont()
{
    return Fonts::font(12.5, QFont::Medium, Fonts::Design::rounded);
}
QFont otherFreeFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(11.5, QFont::Light, Fonts::Design::rounded));
}

} // namespace

StorageWidget::StorageWidget(const Palette& palette, bool inNotch, StorageStore& store, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_openSettings(&StorageStore::openStorageSettings)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Several signals from one reading end in one reload(). The store emits startupChanged()
    // before it updates the other volumes, so copying its values at once could mix new and old
    // ones.
    m_reload = new Coalescer([this] { reload(); }, this);
    connect(&store, &StorageStore::startupChanged, m_reload, &Coalescer::trigger);
    connect(&store, &StorageStore::othersChanged, m_reload, &Coalescer::trigger);
    connect(&store, &StorageStore::freeYesterdayChanged, m_reload, &Coalescer::trigger);
    m_startup = store.startup();
    m_others = store.others();
    m_freeYesterday = store.freeYesterday();
    rebuildButtons();
    relayout();
}

StorageWidget::~StorageWidget() = default;

bool StorageWidget::hasContent(const StorageStore& store)
{
    return store.startup().has_value();
}

QList<QRectF> StorageWidget::otherBarRects() const
{
    QList<QRectF> bars;
    for (const OtherRow& row : m_layout.others)
        bars.append(row.bar);
    return bars;
}

QSize StorageWidget::sizeHint() const
{
    if (isEmpty())
        return QSize(0, 0);
    // Rounds up, so a layout height of 150.2 gives 151 and the last row is not cut off.
    return QSize(frameWidth(), int(std::ceil(m_layout.height)));
}

void StorageWidget::reload()
{
    const bool same
        = m_startup == m_store.startup() && m_others == m_store.others() && m_freeYesterday == m_store.freeYesterday();
    if (same)
        return;
    // The buttons depend only on the other volumes and on whether there is a startup volume at
    // all, so a new free figure for the startup volume keeps the existing ones.
    const bool volumesChanged = m_startup.has_value() != m_store.startup().has_value() || m_others != m_store.others();
    m_startup = m_store.startup();
    m_others = m_store.others();
    m_freeYesterday = m_store.freeYesterday();
    if (volumesChanged)
        rebuildButtons();
    // Has to follow rebuildButtons(), which may have deleted the eject buttons that the old rows
    // in m_layout still point at.
    relayout();
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void StorageWidget::rebuildButtons()
{
    qDeleteAll(m_ejects);
    m_ejects.clear();
    delete m_settings;
    m_settings = nullptr;
    // The desktop column is click-through: buttons exist only in the notch.
    if (!m_inNotch || isEmpty())
        return;
    // m_ejects keeps one entry per other volume in the same order, null where nothing can be
    // ejected, because relayout() pairs the two lists by index.
    for (const StorageVolume& volume : std::as_const(m_others)) {
        if (!volume.isEjectable) {
            m_ejects.append(nullptr);
            continue;
        }
        auto* button = new StorageWidgetButton(
            StorageWidgetButton::Shape::circle, QStringLiteral("eject.fill"), QString(), m_palette, this);
        button->setToolTip(StorageWidgetTexts::ejectHelp(volume));
        button->setAccessibleName(StorageWidgetTexts::ejectHelp(volume));
        connect(button, &QAbstractButton::clicked, this, [this, volume] { m_store.eject(volume); });
        // A child created after its parent became visible stays hidden until it is shown.
        button->show();
        m_ejects.append(button);
    }
    m_settings = new StorageWidgetButton(StorageWidgetButton::Shape::capsule, QStringLiteral("gearshape"),
        QStringLiteral("Storage settings"), m_palette, this);
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    m_settings->show();
}

void StorageWidget::relayout()
{
    Layout layout;
    if (!m_startup) {
        m_layout = layout;
        return;
    }
    const double width = frameWidth();
    double y = 0;

    const QFontMetricsF headerMetrics(SectionLabel::labelFont());
    layout.header = QRectF(0, y, width, headerMetrics.height());
    y += layout.header.height() + kSectionGap;

    const QFontMetricsF freeMetrics(freeFont());
    const QFontMetricsF freeOfMetrics(freeOfFont());
    // The two texts differ in size but share a baseline, so the line takes the larger ascent above
    // it and the larger descent below it.
    const double ascent = std::max(freeMetrics.ascent(), freeOfMetrics.ascent());
    const double descent = std::max(freeMetrics.descent(), freeOfMetrics.descent());
    layout.freeBaseline = y + ascent;
    y += ascent + descent + kStartupGap;

    layout.startupBar = QRectF(0, y, width, kStartupBarHeight);
    y += kStartupBarHeight + kStartupGap;

    layout.usage = QRectF(0, y, width, QFontMetricsF(usageFont()).height());
    y += layout.usage.height();

    if (!m_others.isEmpty()) {
        y += kSectionGap + kOthersExtraTop;
        const double lineHeight
            = std::max(QFontMetricsF(volumeNameFont()).height(), QFontMetricsF(otherFreeFont()).height());
        const double stackHeight = lineHeight + kOtherBarGap + kOtherBarHeight;
        for (qsizetype i = 0; i < m_others.size(); ++i) {
            OtherRow row;
            row.volume = m_others.at(i);
            // On the desktop m_ejects is empty, so the bounds check leaves each row without a
            // button.
            row.eject = i < m_ejects.size() ? m_ejects.at(i) : nullptr;
            // A button taller than the text and bar sets the row height; the text and bar are then
            // centred in it.
            const double rowHeight = std::max(stackHeight, row.eject ? double(StorageWidgetButton::kCircleSize) : 0.0);
            row.icon = QRectF(0, y, kOtherIconWidth, rowHeight);
            const double left = kOtherIconWidth + kOtherGap;
            // Without a button, text and bar of a notch row span 270 - 28 = 242. With one, the
            // right edge moves in by the button and the gap; adding the gap back in setGeometry()
            // puts the button flush with the widget's right edge.
            double right = width;
            if (row.eject) {
                right -= StorageWidgetButton::kCircleSize + kOtherGap;
                row.eject->setGeometry(int(std::lround(right + kOtherGap)),
                    int(std::lround(y + (rowHeight - StorageWidgetButton::kCircleSize) / 2)),
                    StorageWidgetButton::kCircleSize, StorageWidgetButton::kCircleSize);
            }
            const double stackTop = y + (rowHeight - stackHeight) / 2;
            row.nameLine = QRectF(left, stackTop, std::max(right - left, 0.0), lineHeight);
            row.bar = QRectF(left, stackTop + lineHeight + kOtherBarGap, row.nameLine.width(), kOtherBarHeight);
            layout.others.append(row);
            y += rowHeight;
            if (i + 1 < m_others.size())
                y += kOtherRowGap;
        }
    }

    if (m_settings) {
        y += kSectionGap;
        const QSize size = m_settings->sizeHint();
        m_settings->setGeometry(0, int(std::lround(y)), size.width(), size.height());
        y += size.height();
    }
    layout.height = y;
    m_layout = layout;
    // sizeHint() reads m_layout, so the new layout has to be stored first.
    resize(sizeHint());
}

void StorageWidget::paintBar(QPainter& painter, const QRectF& bar, const StorageVolume& volume) const
{
    const double fraction = StorageWidgetTexts::usedFraction(volume);
    const double radius = bar.height() / 2;
    QPainterPath track;
    track.addRoundedRect(bar, radius, radius);
    painter.fillPath(track, ColorHelpers::faded(m_palette.text, 0.10));

    const QColor colour = StorageWidgetTexts::fillColour(fraction, m_palette.accent);
    const QRectF fill(
        bar.left(), bar.top(), StorageWidgetTexts::fillWidth(bar.width(), bar.height(), fraction), bar.height());
    // The gradient ends where the fill ends, not where the track ends, so the full colour is
    // reached at the fill's right edge however short the fill is.
    QLinearGradient gradient(bar.topLeft(), QPointF(fill.right(), bar.top()));
    gradient.setColorAt(0, ColorHelpers::faded(colour, 0.75));
    gradient.setColorAt(1, colour);
    QPainterPath fillPath;
    fillPath.addRoundedRect(fill, radius, radius);
    painter.fillPath(fillPath, gradient);
}

void StorageWidget::paintEvent(QPaintEvent*)
{
    if (!m_startup)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StorageVolume& startup = *m_startup;
    const double width = frameWidth();

    painter.setFont(SectionLabel::labelFont());
    painter.setPen(m_palette.textAt(0.45));
    painter.drawText(
        m_layout.header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, StorageWidgetTexts::header());

    // The free figure and "free of ..." share one baseline.
    const QString freeText = StorageStore::byteText(startup.free);
    painter.setFont(freeFont());
    painter.setPen(m_palette.text);
    painter.drawText(QPointF(0, m_layout.freeBaseline), freeText);
    // The free figure is drawn in full; the text after it is elided to what the line has left.
    const double freeOfLeft = QFontMetricsF(freeFont()).horizontalAdvance(freeText) + kInlineGap;
    painter.setFont(freeOfFont());
    painter.setPen(m_palette.textAt(0.60));
    const QFontMetricsF freeOfMetrics(freeOfFont());
    painter.drawText(QPointF(freeOfLeft, m_layout.freeBaseline),
        freeOfMetrics.elidedText(
            StorageWidgetTexts::freeOfText(startup), Qt::ElideRight, std::max(width - freeOfLeft, 0.0)));

    paintBar(painter, m_layout.startupBar, startup);

    // Usage, then the change since yesterday after a separator.
    painter.setFont(usageFont());
    const QFontMetricsF usageMetrics(usageFont());
    QStringList pieces {StorageWidgetTexts::usageText(startup)};
    // The separator is added only together with the change text. As a piece of its own it gets the
    // 6-point gap on both sides.
    if (const auto change = StorageWidgetTexts::changeText(startup.free, m_freeYesterday))
        pieces << QStringLiteral("·") << *change;
    double x = 0;
    for (const QString& piece : std::as_const(pieces)) {
        // After a long piece x can pass the right edge; the clamp then gives the following pieces
        // a width of 0 instead of a negative one.
        const QString shown = usageMetrics.elidedText(piece, Qt::ElideRight, std::max(width - x, 0.0));
        painter.drawText(QRectF(x, m_layout.usage.top(), std::max(width - x, 0.0), m_layout.usage.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += usageMetrics.horizontalAdvance(shown) + kInlineGap;
    }

    const QFontMetricsF nameMetrics(volumeNameFont());
    const QFontMetricsF otherFreeMetrics(otherFreeFont());
    for (const OtherRow& row : m_layout.others) {
        // A 14-point square centred in the 18-point column leaves 2 on either side. The icon
        // rectangle is as tall as the row, so the symbol is centred vertically too.
        const QRectF symbol(row.icon.center().x() - kOtherIconPixels / 2, row.icon.center().y() - kOtherIconPixels / 2,
            kOtherIconPixels, kOtherIconPixels);
        Icons::paint(
            painter, symbol, StorageWidgetTexts::otherIcon(row.volume), ColorHelpers::faded(m_palette.accent, 0.90));

        const QString free = StorageWidgetTexts::otherFreeText(row.volume);
        // The free text has priority on the line. If it takes 100 of 242, the name gets 242 - 100
        // - 6 = 136; if it fills the line, the name's width is clamped to 0.
        const double freeWidth = std::min(otherFreeMetrics.horizontalAdvance(free), row.nameLine.width());
        painter.setFont(otherFreeFont());
        painter.setPen(m_palette.textAt(0.60));
        painter.drawText(row.nameLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            otherFreeMetrics.elidedText(free, Qt::ElideRight, row.nameLine.width()));
        // The name takes what the free text leaves, at least 6 points apart.
        const double nameWidth = std::max(row.nameLine.width() - freeWidth - kInlineGap, 0.0);
        painter.setFont(volumeNameFont());
        painter.setPen(ColorHelpers::faded(m_palette.text, 0.88));
        painter.drawText(QRectF(row.nameLine.left(), row.nameLine.top(), nameWidth, row.nameLine.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            nameMetrics.elidedText(row.volume.name, Qt::ElideRight, nameWidth));

        paintBar(painter, row.bar, row.volume);
    }
}
