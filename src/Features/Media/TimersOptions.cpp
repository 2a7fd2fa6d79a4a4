/*
 * Builds the timer settings: preset buttons, a custom length, a note about the limit and a list of
 * running timers. Both ways of starting go through start(), which checks the limit and range
 * before it touches preferences or the store. The store's timersChanged signal leads to rebuild(),
 * which recreates the running rows and sets what is enabled. Between rebuilds a one-second ticker
 * calls refreshRemaining(), which rewrites only the countdown texts.
 */
#include "Features/Media/TimersOptions.h"

#include "Features/Media/MediaUI.h"
#include "Features/Media/TimerPresets.h"
#include "Features/Media/TimersStore.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsText.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Plain text keeps Qt from reading markup in the content. The parent owns the label.
QLabel* optionLabel(const QString& content, double size, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::font(size, weight, Fonts::Design::rounded));
    return label;
}

} // namespace

TimersOptions::TimersOptions(TimersStore& store, PreferencesStore& prefs, Analytics& analytics, Clock& clock,
    Scheduler& scheduler, int customMinutes, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_analytics(analytics)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(optionLabel(QStringLiteral("Start a timer"), 13, QFont::DemiBold, this));
    // Quieter lines in the settings' secondary tone, which reads in every
    // theme (a placeholder's grey does not).
    auto* explanation
        = new SettingsText(QStringLiteral("It counts down on your desktop and a soft alert drops from the notch "
                                          "when it's done. You can also start one from the tray menu."),
            11, QFont::Light, SettingsStyle::Tone::secondary, this);
    explanation->setWordWrap(true);
    heading->addWidget(explanation);
    column->addLayout(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<int>& presets = TimerPresets::minutes();
    for (int i = 0; i < presets.size(); ++i) {
        const int minutes = presets.at(i);
        auto* button = new QPushButton(TimerPresets::label(minutes), this);
        button->setFont(Fonts::font(12, QFont::Medium, Fonts::Design::rounded));
        connect(button, &QPushButton::clicked, this, [this, minutes] { start(minutes, QStringLiteral("settings")); });
        // Five to a row: the nine presets fill 1 to 15 minutes in the first row and 25 to 60 in
        // the second.
        grid->addWidget(button, i / 5, i % 5);
        m_presets.append(button);
    }
    column->addLayout(grid);

    auto* custom = new QHBoxLayout;
    custom->setSpacing(8);
    custom->addWidget(optionLabel(QStringLiteral("Custom"), 12, QFont::Medium, this));
    custom->addStretch(1);
    m_custom = new QSpinBox(this);
    m_custom->setRange(1, 600);
    m_custom->setValue(customMinutes);
    m_custom->setAlignment(Qt::AlignRight);
    m_custom->setFixedWidth(72);
    custom->addWidget(m_custom);
    auto* unit = new SettingsText(QStringLiteral("min"), 12, QFont::Normal, SettingsStyle::Tone::secondary, this);
    custom->addWidget(unit);
    m_customStart = new QPushButton(QStringLiteral("Start"), this);
    m_customStart->setDefault(true);
    custom->addWidget(m_customStart);
    const auto startCustom = [this] { start(m_custom->value(), QStringLiteral("settings_custom")); };
    connect(m_customStart, &QPushButton::clicked, this, startCustom);
    // editingFinished comes both on Return and when the field loses focus. The focus test lets
    // only the first start a timer, so tabbing or clicking away does not.
    connect(m_custom, &QSpinBox::editingFinished, this, [this, startCustom] {
        if (m_custom->hasFocus())
            startCustom();
    });
    column->addLayout(custom);

    // The number is spelled out here while the checks use TimersStore::maxTimers; a new limit
    // needs both changed.
    m_limitNote
        = optionLabel(QStringLiteral("Five timers are running, which is the most at once."), 11, QFont::Normal, this);
    QPalette orange = m_limitNote->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 149, 0));
    m_limitNote->setPalette(orange);
    column->addWidget(m_limitNote);

    m_running = new QWidget(this);
    m_runningRows = new QVBoxLayout(m_running);
    m_runningRows->setContentsMargins(0, 0, 0, 0);
    m_runningRows->setSpacing(6);
    column->addWidget(m_running);

    connect(&m_store, &TimersStore::timersChanged, this, &TimersOptions::rebuild);
    // Must come after the widgets above are made, since it uses the preset buttons, the Start
    // button, the note and the rows' layout. It also shows timers that were running before this
    // panel opened.
    rebuild();
}

TimersOptions::~TimersOptions() = default;

// The one way in for presets and the custom field; "from" tells analytics which was used.
void TimersOptions::start(int minutes, const QString& from)
{
    // Checked before anything is changed, so a refused start neither turns the widget on nor
    // records an event. The limit is tested again here although rebuild() disables the buttons,
    // because Return in the custom field does not pass through them.
    if (m_store.timers().size() >= TimersStore::maxTimers || minutes < 1 || minutes > 600)
        return;
    // With the timers widget switched off the countdown would have no place on the desktop, so
    // starting one switches it on. Other placements are left as chosen.
    if (m_prefs.placement(WidgetKind::timers) == WidgetPlacement::off)
        m_prefs.set(WidgetKind::timers, WidgetPlacement::always);
    m_store.start(minutes);
    m_analytics.track(QStringLiteral("timer_started"),
        {{QStringLiteral("minutes"), QString::number(minutes)}, {QStringLiteral("from"), from}});
}

// Runs on each timersChanged and starts the list over instead of matching old rows to timers, so
// the divider and caption are made anew as well.
void TimersOptions::rebuild()
{
    const QList<QuickTimer>& timers = m_store.timers();
    const bool full = timers.size() >= TimersStore::maxTimers;
    for (QPushButton* button : std::as_const(m_presets))
        button->setEnabled(!full);
    m_customStart->setEnabled(!full);
    m_limitNote->setVisible(full);

    // A row's button may be the one being clicked: rows go once the event
    // loop turns.
    LayoutItems::deleteAllLater(m_runningRows);
    // The old labels are about to be deleted; left in this list, they would be written to by the
    // next tick.
    m_remainingLabels.clear();
    m_running->setVisible(!timers.isEmpty());
    if (timers.isEmpty()) {
        // With no rows there is nothing to count down, so the ticker goes until a timer is started
        // again.
        m_ticker.reset();
        return;
    }
    auto* divider = new QFrame(m_running);
    divider->setFrameShape(QFrame::HLine);
    m_runningRows->addWidget(divider);
    auto* caption
        = new SettingsText(QStringLiteral("RUNNING"), 11, QFont::DemiBold, SettingsStyle::Tone::secondary, m_running);
    m_runningRows->addWidget(caption);
    for (const QuickTimer& timer : timers) {
        auto* row = new QWidget(m_running);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(
            QPixmap::fromImage(Icons::image(QStringLiteral("timer"), 14, palette().color(QPalette::PlaceholderText))));
        line->addWidget(symbol);
        line->addWidget(optionLabel(timer.label(), 12, QFont::Medium, row));
        line->addStretch(1);
        QLabel* remaining = optionLabel(QString(), 12, QFont::Medium, row);
        // Digits of equal width keep the countdown from shifting sideways as it changes.
        remaining->setFont(Fonts::withMonospacedDigits(remaining->font()));
        // The label carries its own end time, so a tick needs no lookup in the store. An added
        // minute reaches it through the next rebuild.
        remaining->setProperty("endDate", timer.endDate);
        m_remainingLabels.append(remaining);
        line->addWidget(remaining);
        auto* addMinute = new QPushButton(QStringLiteral("+1 min"), row);
        // The buttons capture a copy of the id, not the loop's reference, which is gone by the
        // time of a click. An id also still names the right timer after the list's order changes.
        const QUuid id = timer.id;
        connect(addMinute, &QPushButton::clicked, this, [this, id] { m_store.addMinute(id); });
        line->addWidget(addMinute);
        auto* cancel = new QToolButton(row);
        cancel->setIcon(QIcon(
            QPixmap::fromImage(Icons::image(QStringLiteral("xmark"), 12, palette().color(QPalette::ButtonText)))));
        cancel->setToolTip(QStringLiteral("Cancel"));
        connect(cancel, &QToolButton::clicked, this, [this, id] { m_store.cancel(id); });
        line->addWidget(cancel);
        m_runningRows->addWidget(row);
    }
    // The new labels are empty; filling them now avoids a blank second before the first tick.
    refreshRemaining();
    // An existing ticker carries on across rebuilds and works on the new labels, as its callback
    // reads the member list.
    if (!m_ticker)
        m_ticker = m_scheduler.repeating(std::chrono::seconds(1), [this] { refreshRemaining(); });
}

void TimersOptions::refreshRemaining()
{
    const QDateTime now = m_clock.now();
    for (QLabel* label : std::as_const(m_remainingLabels)) {
        const QDateTime end = label->property("endDate").toDateTime();
        // An end already past shows as zero instead of a negative time; 90500 ms left is passed on
        // as 90.5 seconds.
        label->setText(MediaUI::clock(std::max(now.msecsTo(end), qint64(0)) / 1000.0));
    }
}
