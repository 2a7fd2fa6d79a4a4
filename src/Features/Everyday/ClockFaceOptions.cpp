/*
 * Builds the panel for choosing a clock face: a grid of preview tiles and a switch for holiday
 * greetings. A click or a toggle writes to the settings, and the tiles follow when the settings
 * report a change, so a change made elsewhere shows here as well. A refresh hands the same inputs
 * to the tiles, which put in their own face and palette. It also runs when the 24-hour preference
 * changes and at each new minute, through a single-shot timer that is armed again after it fires.
 */
#include "Features/Everyday/ClockFaceOptions.h"

#include "Features/Everyday/ClockFaceRenderer.h"
#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStyle.h"
#include "State/PreferencesStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kPreviewHeight = 92;
constexpr int kTitleGap = 6;
} // namespace

ClockFaceOptions::Tile::Tile(ClockFace face, const Palette& palette, QWidget* parent)
    : QAbstractButton(parent)
    , m_face(face)
    , m_palette(palette)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(ClockFaces::title(face));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double ClockFaceOptions::Tile::previewScale(ClockFace face)
{
    return face == ClockFace::analog ? 0.36 : 0.42;
}

void ClockFaceOptions::Tile::setState(const ClockFaceRenderer::Inputs& inputs, bool selected)
{
    m_inputs = inputs;
    m_inputs.face = m_face;
    m_inputs.palette = m_palette;
    m_selected = selected;
    update();
}

QSize ClockFaceOptions::Tile::sizeHint() const
{
    return QSize(150, kPreviewHeight + kTitleGap + fontMetrics().height());
}

QSize ClockFaceOptions::Tile::minimumSizeHint() const
{
    // The small minimum width lets the two columns shrink with the panel, while the height keeps
    // room for the preview and the caption.
    return QSize(10, sizeHint().height());
}

void ClockFaceOptions::Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview(0.5, 0.5, width() - 1.0, kPreviewHeight - 1.0);
    const QPainterPath shape = EverydayStyle::roundedRect(preview, 10);
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient background(preview.topLeft(), preview.bottomLeft());
    background.setColorAt(0, m_palette.top);
    background.setColorAt(1, m_palette.bottom);
    painter.fillRect(preview, background);
    const ClockFaceRenderer renderer(m_inputs);
    const double scale = previewScale(m_face);
    // The origin moves to the preview's centre before scaling, so painting at minus half the
    // unscaled size centres the face. A face 200 wide starts at -100 and covers 84 pixels at a
    // scale of 0.42.
    painter.translate(preview.center());
    painter.scale(scale, scale);
    const QSizeF size = renderer.size();
    renderer.paint(painter, QPointF(-size.width() / 2, -size.height() / 2));
    // Drops the clip and the scale, which would otherwise cut and shrink the border and the
    // caption.
    painter.restore();
    const QColor primary = palette().color(QPalette::WindowText);
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The 2 pixel pen is centred on a path 1 pixel inside the widget, so the ring covers 0 to
        // 2 and is not cut at the edge.
        painter.drawPath(EverydayStyle::roundedRect(preview.adjusted(0.5, 0.5, -0.5, -0.5), 10));
    } else {
        painter.setPen(QPen(EverydayStyle::faded(primary, 0.12), 0.5));
        painter.drawPath(shape);
    }
    QFont caption = font();
    caption.setPixelSize(12);
    caption.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(caption);
    painter.setPen(m_selected ? primary : palette().color(QPalette::PlaceholderText));
    painter.drawText(QRectF(0, kPreviewHeight + kTitleGap, width(), height() - kPreviewHeight - kTitleGap),
        Qt::AlignHCenter | Qt::AlignTop, ClockFaces::title(m_face));
}

// An empty now function falls back to the system clock; passing one lets the caller choose the
// time the previews show.
ClockFaceOptions::ClockFaceOptions(EverydaySettings& settings, PreferencesStore& prefs, const Palette& previewPalette,
    std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_prefs(prefs)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* title = new QLabel(tr("Clock face"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    column->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    int index = 0;
    for (const ClockFace face : allCasesOf<ClockFace>()) {
        auto* tile = new Tile(face, previewPalette, this);
        m_tiles.append(tile);
        // Two tiles to a row: the fifth, index 4, goes to row 2, column 0.
        grid->addWidget(tile, index / 2, index % 2);
        connect(tile, &QAbstractButton::clicked, this,
            [this, face] { m_settings.set(EverydaySettings::clockFace, rawValue(face)); });
        ++index;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* toggle = new QCheckBox(this);
    // Set before toggled is connected below, so showing the stored value writes nothing back.
    toggle->setChecked(m_settings.value(EverydaySettings::holidayGreetings));
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(new QLabel(tr("Holiday greetings"), this));
    auto* detail = new QLabel(tr("A small greeting on New Year and big holidays where you live."), this);
    detail->setWordWrap(true);
    detail->setForegroundRole(QPalette::PlaceholderText);
    QFont small = detail->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    detail->setFont(small);
    labels->addWidget(detail);
    auto* switchRow = new QHBoxLayout;
    switchRow->addLayout(labels, 1);
    switchRow->addWidget(toggle, 0, Qt::AlignTop);
    column->addLayout(switchRow);
    connect(
        toggle, &QCheckBox::toggled, this, [this](bool on) { m_settings.set(EverydaySettings::holidayGreetings, on); });

    connect(&m_settings, &EverydaySettings::changed, this, [this, toggle](const QString& key) {
        if (key == EverydaySettings::holidayGreetings.key) {
            // A changed check state would emit toggled and write the setting again; the blocker
            // holds that signal back until the branch ends.
            const QSignalBlocker block(toggle);
            toggle->setChecked(m_settings.value(EverydaySettings::holidayGreetings));
        }
        // The previews are built from the settings as a whole, so the greeting switch redraws them
        // too.
        if (key == EverydaySettings::clockFace.key || key == EverydaySettings::holidayGreetings.key)
            refresh();
    });
    connect(&m_prefs, &PreferencesStore::use24HourClockChanged, this, &ClockFaceOptions::refresh);
    m_minute.setSingleShot(true);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        refresh();
        scheduleMinute();
    });
    refresh();
    scheduleMinute();
}

void ClockFaceOptions::scheduleMinute()
{
    // At the start of the next minute.
    const QDateTime now = m_now();
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    // At 12:00:42.500 the wait is 17500 ms. The floor of 50 ms matters near the end: at 59.980
    // seconds the timer is due 30 ms into the new minute. Measuring from the clock each time keeps
    // delays from adding up.
    m_minute.start(std::max(50, 60000 - intoMinute));
}

void ClockFaceOptions::refresh()
{
    const QDateTime now = m_now();
    const QString stored = m_settings.value(EverydaySettings::clockFace);
    const ClockFaceRenderer::Inputs inputs
        = ClockFaceView::inputsFor(Palette(), now, m_prefs.use24HourClock(), m_settings);
    // The selection compares the stored text itself, so a text that names no face leaves all the
    // tiles unselected.
    for (Tile* tile : std::as_const(m_tiles))
        tile->setState(inputs, rawValue(tile->face()) == stored);
}
