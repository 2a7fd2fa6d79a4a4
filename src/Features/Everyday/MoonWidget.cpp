#include "Features/Everyday/MoonWidget.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/MoonDisc.h"
#include "Sampling/LocationManager.h"
#include "State/AppState.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

using EverydayStyle::faded;

namespace {

constexpr double kMoonWidth = 340;
constexpr double kDisc = 84;
constexpr double kDiscPad = 4;
constexpr double kMoonGap = 20;

} // namespace

MoonWidget::MoonWidget(
    const Palette& palette, bool inNotch, AppState& state, const LocationManager* location, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_state(state)
    , m_location(location)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_state, &AppState::nowChanged, this, [this] { refresh(); });
    if (m_location)
        connect(m_location, &LocationManager::coordinateChanged, this, [this] { refresh(); });
    refresh();
}

QString MoonWidget::litLine(const MoonPhase::Info& info)
{
    const qint64 percent = qint64(std::round(info.illumination * 100));
    return QString::number(percent) + QStringLiteral("% lit · ")
        + (info.waxing ? QStringLiteral("growing") : QStringLiteral("shrinking"));
}

QString MoonWidget::fullMoonLine(const QDateTime& now, const MoonPhase::Info& info, const QTimeZone& zone)
{
    if (info.illumination >= 0.985)
        return tr("Full moon tonight");
    const std::optional<QDateTime> full = MoonPhase::next(180, now);
    if (!full)
        return QString();
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    const qint64 days = now.toTimeZone(z).date().daysTo(full->toTimeZone(z).date());
    if (days == 1)
        return tr("Full moon tomorrow");
    if (days == 0)
        return tr("Full moon tonight");
    return QStringLiteral("Full moon in ") + QString::number(days) + QStringLiteral(" days · ")
        + DatePatterns::formatSkeleton(*full, QStringLiteral("EEEMMMd"), z);
}

bool MoonWidget::drawsSouthern() const
{
    const std::optional<GeoCoordinate> where = m_location ? m_location->coordinate() : std::nullopt;
    return where && where->latitude < 0;
}

void MoonWidget::refresh()
{
    // The disc moves too little in a minute to see; the texts say when it did.
    QStringList texts;
    const int height = int(std::ceil(render(nullptr, &texts)));
    const MoonPhase::Info info = MoonPhase::info(m_state.now());
    texts.append(QString::number(qRound(info.illumination * 200)));
    // The picture turns over with the hemisphere though no text changes.
    const bool southern = drawsSouthern();
    if (height == m_height && texts == m_shown && southern == m_southern)
        return;
    m_height = height;
    m_shown = texts;
    m_southern = southern;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QStringList MoonWidget::shownTexts() const
{
    QStringList texts;
    render(nullptr, &texts);
    return texts;
}

QSize MoonWidget::sizeHint() const
{
    return QSize(int(kMoonWidth), m_height);
}

void MoonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(&painter, nullptr);
}

double MoonWidget::render(QPainter* painter, QStringList* texts) const
{
    const QDateTime now = m_state.now();
    const MoonPhase::Info info = MoonPhase::info(now);
    const EverydaySectionLabel label(tr("Moon"), m_palette);
    const EverydayText name(info.name, EverydayStyle::font(22, QFont::Light), faded(m_palette.text, 0.95));
    const EverydayText lit(litLine(info), EverydayStyle::font(13, QFont::Normal), faded(m_palette.text, 0.6), 0,
        EverydayText::Digits::tabular);
    const EverydayText full(
        fullMoonLine(now, info), EverydayStyle::font(13, QFont::Normal), m_palette.accentText(0.95));
    if (texts)
        *texts << label.shownText() << name.text() << lit.text() << full.text();

    const double textLeft = kDisc + 2 * kDiscPad + kMoonGap;
    const double textWidth = kMoonWidth - textLeft;
    const double labelHeight = label.size(textWidth).height();
    const double column = labelHeight + 6 + name.height() + 6 + lit.height() + 6 + full.height();
    const double discBox = kDisc + 2 * kDiscPad;
    const double height = std::max(column, discBox);
    if (painter) {
        const MoonDisc disc(info.illumination, info.waxing, drawsSouthern(), kDisc);
        disc.paint(*painter, QPointF(kDiscPad, (height - discBox) / 2 + kDiscPad));
        double y = (height - column) / 2;
        label.paint(*painter, QPointF(textLeft, y), textWidth);
        y += labelHeight + 6;
        name.elided(textWidth).paint(*painter, QPointF(textLeft, y));
        y += name.height() + 6;
        lit.elided(textWidth).paint(*painter, QPointF(textLeft, y));
        y += lit.height() + 6;
        full.elided(textWidth).paint(*painter, QPointF(textLeft, y));
    }
    return height;
}
