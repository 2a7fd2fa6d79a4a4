/*
 * Shows the focus session as a ring with three lines of text and, in the notch, a row of buttons.
 * The session, the settings, the app state and a one-second timer all lead to refresh(), which
 * works out the texts and progress and repaints only when they differ from what is shown. Painting
 * uses those cached values, so a change must pass through refresh() to become visible. The buttons
 * act on the session directly, and its change signal brings the result back here.
 */
#include "Features/Wellbeing/FocusWidget.h"

#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/WBDay.h"
#include "Features/Wellbeing/WBPillButton.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/Framing/StatFraming.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kFocusWidth = 300;
constexpr double kFocusRing = 58;
constexpr double kFocusRowSpacing = 16;
// The text starts at 58 + 16 = 74, which leaves 226 of the 300 for it.
constexpr double kTextX = kFocusRing + kFocusRowSpacing;

// Rounds up, so a started minute counts as whole: 60 s is 1 and 61 s is 2.
long ceilMinutes(double seconds)
{
    return long(std::ceil(seconds / 60.0));
}

} // namespace

FocusWidget::FocusWidget(const Palette& palette, bool inNotch, AppState& state, FocusSession& focus,
    WellbeingSettings& settings, PreferencesStore& prefs, Clock& clock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_focus(focus)
    , m_settings(settings)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_second(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_second->setInterval(1000);
    connect(m_second, &QTimer::timeout, this, &FocusWidget::refresh);
    connect(&m_focus, &FocusSession::changed, this, &FocusWidget::refresh);
    connect(&m_settings, &WellbeingSettings::changed, this, &FocusWidget::refresh);
    connect(&state, &AppState::changed, this, &FocusWidget::refresh);
    // Fills the texts and buttons once, as no signal may come before the first paint.
    refresh();
}

QString FocusWidget::clock(double seconds)
{
    // Rounds up to whole seconds, so 59.2 s shows as 1:00 and 0:00 appears only when nothing is
    // left. Negative input counts as zero. Minutes do not carry into hours: 3700 s is 61:40.
    const long whole = long(std::ceil(std::max(seconds, 0.0)));
    return QString::asprintf("%ld:%02ld", whole / 60, whole % 60);
}

// Works only from its arguments and keeps nothing, so refresh() can compare the whole result with
// the previous one.
FocusWidget::Texts FocusWidget::texts(const FocusSession& focus, const QDateTime& at, bool inNotch, bool use24HourClock)
{
    Texts texts;
    const FocusSession::DayTally tally = focus.todayTally();
    const double remaining = focus.remaining(at);
    const long minutes = ceilMinutes(remaining);
    const long planned = std::lround(focus.duration() / 60.0);
    if (!focus.isActive()) {
        texts.label = QStringLiteral("Focus");
        texts.headline = tally.sessions < 1
            ? QStringLiteral("Ready when you are")
            : QStringLiteral("%1 session%2 today").arg(tally.sessions).arg(tally.sessions >= 2 ? "s" : "");
        // Tested apart from the session count, because a session stopped early adds seconds but no
        // completion. After five such minutes the headline still says ready while the detail
        // reports the time.
        if (tally.seconds >= 60)
            texts.detail = StatFraming::duration(tally.seconds) + QStringLiteral(" of focus so far");
        else
            texts.detail
                = inNotch ? QStringLiteral("Pick a length to begin") : QStringLiteral("Start one from the tray menu");
        return texts;
    }
    // Set only for an active session; paintEvent() takes an empty centre as the sign to draw the
    // icon. The notch shows seconds, other places whole minutes.
    texts.centre = inNotch ? clock(remaining) : QString::number(minutes);
    if (focus.isPaused()) {
        texts.label = QStringLiteral("Focus paused");
        texts.headline = QStringLiteral("%1 min left, paused").arg(minutes);
        texts.detail = QStringLiteral("%1 min session").arg(planned);
        return texts;
    }
    texts.label = QStringLiteral("Focusing");
    // Because minutes are rounded up, this wording begins when 60 s or less are left.
    texts.headline = minutes < 2 ? QStringLiteral("Almost there") : QStringLiteral("%1 min left").arg(minutes);
    texts.detail = QStringLiteral("Ends at %1 \u00B7 %2 min session")
                       .arg(WBDay::clockString(focus.endDate().value_or(at), use24HourClock))
                       .arg(planned);
    return texts;
}

void FocusWidget::refresh()
{
    const QDateTime now = m_clock.now();
    const Texts texts = FocusWidget::texts(m_focus, now, m_inNotch, m_prefs.use24HourClock());
    const double progress = m_focus.progress(now);
    const bool running = m_focus.isActive() && !m_focus.isPaused();
    // Started only when idle, since starting a running QTimer restarts its interval, and frequent
    // signals could then keep putting off the tick. Outside the notch no seconds are shown and the
    // timer stays off.
    if (m_inNotch && running && !m_second->isActive())
        m_second->start();
    else if (!(m_inNotch && running))
        m_second->stop();
    // Done before the early return below, because a new custom length changes the buttons without
    // changing the texts or the progress.
    if (m_inNotch)
        rebuildButtons();
    // For a 25-minute session 0.001 is 1.5 s of ring movement. The stored progress is updated only
    // on a repaint, so smaller steps add up until they cross the threshold.
    if (texts == m_texts && std::abs(progress - m_progress) < 0.001)
        return;
    m_texts = texts;
    m_progress = progress;
    update();
    Q_EMIT contentChanged();
}

void FocusWidget::rebuildButtons()
{
    // Names everything the button row depends on. The custom length is part of the idle key, so
    // going from 25 to 40 rebuilds the row, while the second ticks of a running session leave it
    // alone.
    const QString state = !m_focus.isActive()
        ? QStringLiteral("idle %1").arg(m_settings.customFocusMinutes())
        : (m_focus.isPaused() ? QStringLiteral("paused") : QStringLiteral("running"));
    if (state == m_buttonState)
        return;
    m_buttonState = state;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto add = [this](const QString& title, const QString& symbol, bool prominent, std::function<void()> action) {
        auto* button = new WBPillButton(title, symbol, m_palette, prominent, this);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        m_buttons.append(button);
    };
    FocusSession& focus = m_focus;
    if (focus.isActive()) {
        const bool paused = focus.isPaused();
        add(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"),
            paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), paused,
            [&focus] { focus.isPaused() ? focus.resume() : focus.pause(); });
        // Extending keeps the key unchanged, so this button stays in place for repeated clicks.
        add(QStringLiteral("5 min"), QStringLiteral("plus"), false, [&focus] { focus.extend(5); });
        add(QStringLiteral("Stop"), QStringLiteral("stop.fill"), false, [&focus] { focus.stop(); });
    } else {
        add(QStringLiteral("25 min"), QStringLiteral("play.fill"), true, [&focus] { focus.start(25); });
        add(QStringLiteral("50 min"), QString(), false, [&focus] { focus.start(50); });
        const int custom = m_settings.customFocusMinutes();
        // A custom length equal to a fixed one would only repeat a button already there.
        if (custom != 25 && custom != 50) {
            WellbeingSettings& settings = m_settings;
            // The length is read again at the click, so the session starts with the setting as it
            // is then.
            add(QStringLiteral("%1 min").arg(custom), QString(), false,
                [&focus, &settings] { focus.start(settings.customFocusMinutes()); });
        }
    }
    int x = 0;
    for (WBPillButton* button : m_buttons) {
        const QSize size = button->sizeHint();
        button->setGeometry(x, rowHeight() + 12, size.width(), size.height());
        // Child widgets added after their parent is shown stay hidden until shown themselves.
        button->show();
        x += size.width() + 8;
    }
    updateGeometry();
}

int FocusWidget::rowHeight() const
{
    // With a null painter the style functions are used just for the heights they return. The two 4
    // px gaps match those in paintEvent(), and the ring's 58 is the lower limit.
    const double texts = WBStyle::sectionLabel(nullptr, {}, m_texts.label, m_palette) + 4
        + WBStyle::headline(nullptr, {}, m_texts.headline, m_palette, kFocusWidth - kTextX) + 4
        + WBStyle::detail(nullptr, {}, m_texts.detail, m_palette, kFocusWidth - kTextX, 1);
    return int(std::ceil(std::max(kFocusRing, texts)));
}

QSize FocusWidget::sizeHint() const
{
    // In the notch the buttons add a 12 px gap and 26 px of room, so a row of 58 asks for 96.
    return QSize(kFocusWidth, rowHeight() + (m_inNotch ? 12 + 26 : 0));
}

void FocusWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double row = rowHeight();
    const QRectF ringBox(0, (row - kFocusRing) / 2, kFocusRing, kFocusRing);
    WBStyle::ring(painter, ringBox, m_progress, m_palette, 5);
    if (m_texts.centre.isEmpty()) {
        const double icon = 18;
        Icons::paint(painter, QRectF(ringBox.center().x() - icon / 2, ringBox.center().y() - icon / 2, icon, icon),
            QStringLiteral("scope"), WBStyle::faded(m_palette.accent, 0.85));
    } else {
        painter.save();
        painter.setOpacity(m_focus.isPaused() ? 0.55 : 1.0);
        // Digits of equal width keep the centred countdown from shifting sideways as it changes.
        const QFont number = Fonts::withMonospacedDigits(WBStyle::rounded(m_inNotch ? 15 : 19, QFont::Light));
        const QFontMetricsF metrics(number);
        const QFont unit = WBStyle::rounded(9, QFont::Medium);
        // Zero in the notch, where no unit is drawn, so the number alone is centred. Elsewhere the
        // 2 px taken off match the tighter line step used for the unit below.
        const double unitHeight = m_inNotch ? 0 : QFontMetricsF(unit).height() - 2;
        double y = ringBox.center().y() - (metrics.height() + unitHeight) / 2;
        const double numberWidth = metrics.horizontalAdvance(m_texts.centre);
        WBStyle::text(&painter, QPointF(ringBox.center().x() - numberWidth / 2, y), m_texts.centre, number,
            WBStyle::faded(m_palette.text, 0.92));
        if (!m_inNotch) {
            const QString label = QStringLiteral("min");
            const double width = QFontMetricsF(unit).horizontalAdvance(label);
            WBStyle::text(&painter, QPointF(ringBox.center().x() - width / 2, y + metrics.height() - 2), label, unit,
                m_palette.textAt(0.45));
        }
        painter.restore();
    }
    const double width = kFocusWidth - kTextX;
    // Measures the block first to centre it in the row; the 8 stands for the two 4 px gaps added
    // while drawing. The texts and width must be the same as in the drawing calls, or the block
    // would sit off centre.
    double y = (row
                   - (WBStyle::sectionLabel(nullptr, {}, m_texts.label, m_palette) + 8
                       + WBStyle::headline(nullptr, {}, m_texts.headline, m_palette, width)
                       + WBStyle::detail(nullptr, {}, m_texts.detail, m_palette, width, 1)))
        / 2;
    y += WBStyle::sectionLabel(&painter, QPointF(kTextX, y), m_texts.label, m_palette) + 4;
    y += WBStyle::headline(&painter, QPointF(kTextX, y), m_texts.headline, m_palette, width) + 4;
    WBStyle::detail(&painter, QPointF(kTextX, y), m_texts.detail, m_palette, width, 1);
}
