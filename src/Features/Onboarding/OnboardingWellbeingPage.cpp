/*
 * Lays out three display-only tiles and two switches that mirror a ReminderSwitches object. A
 * user's toggle passes through a lambda to the matching setter, and the object's changed signal
 * leads back to refresh(), which copies both values into the switches. Signals are blocked during
 * that copy, so an update from the model does not come back as a user action. The object is held
 * by reference and must outlive the page.
 */
#include "Features/Onboarding/OnboardingWellbeingPage.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTourLayout.h"
#include "Surface/ReminderSwitches.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The stretches above and below centre the icon and label in the fixed box. Three boxes and two
// gaps take 3 * 104 + 2 * 10 = 332 pixels, less than the 440 of the controls below.
QWidget* tile(const QString& symbol, const QString& label, const QColor& color, QWidget* parent)
{
    auto* box = new SettingsCard(14, 0.05, 0.07, parent);
    box->setFixedSize(104, 96);
    QVBoxLayout* column = box->contentLayout();
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new IconTile(symbol, color, 40, box), 0, Qt::AlignHCenter);
    column->addWidget(OnboardingStyle::label(label, 11.5, QFont::Medium, 0.85, box));
    column->addStretch(1);
    return box;
}

} // namespace

OnboardingWellbeingPage::OnboardingWellbeingPage(const QColor& tint, ReminderSwitches& switches, QWidget* parent)
    : QWidget(parent)
    , m_switches(switches)
{
    auto* tiles = new QWidget;
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 6, 0, 0);
    tileRow->setSpacing(10);
    tileRow->addWidget(
        tile(QStringLiteral("scope"), QStringLiteral("Focus timer"), QColor::fromRgbF(0.55f, 0.40f, 0.92f), tiles));
    tileRow->addWidget(
        tile(QStringLiteral("drop.fill"), QStringLiteral("Water"), QColor::fromRgbF(0.16f, 0.70f, 0.86f), tiles));
    tileRow->addWidget(
        tile(QStringLiteral("eye"), QStringLiteral("Eye breaks"), QColor::fromRgbF(0.30f, 0.70f, 0.48f), tiles));

    auto* controls = new QWidget;
    // The side margins of 10 leave 420 pixels for each reminder row.
    controls->setFixedWidth(440);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(8);
    // Each call appends its row to the column, so the order of the calls is the order on screen.
    // The lambda captures locals by reference and must not outlive the constructor.
    auto toggleRow = [&](const QString& symbol, const QString& title, const QString& name) {
        auto* row = new SettingsCard(10, 0.05, 0, controls);
        auto* line = new QHBoxLayout;
        row->contentLayout()->addLayout(line);
        line->setContentsMargins(12, 7, 12, 7);
        line->setSpacing(10);
        auto* mark = new SymbolView(symbol, 12, SettingsStyle::Tone::accent, row);
        mark->setFixedColor(tint);
        // A fixed width makes the titles of both rows start at the same x, however wide their
        // symbols are.
        mark->setFixedWidth(18);
        line->addWidget(mark);
        line->addWidget(OnboardingStyle::label(title, 12.5, QFont::Normal, 0.85, row, false, Qt::AlignLeft));
        line->addStretch(1);
        auto* toggle = new ToggleSwitch(row);
        toggle->setObjectName(name);
        // The visible title is a separate label, so the switch needs its own name for screen
        // readers.
        toggle->setAccessibleName(title);
        line->addWidget(toggle);
        column->addWidget(row);
        return toggle;
    };
    m_water = toggleRow(
        QStringLiteral("drop.fill"), QStringLiteral("Remind me to drink water"), QStringLiteral("waterReminders"));
    m_breaks = toggleRow(QStringLiteral("eye"), QStringLiteral("Remind me to rest my eyes (20-20-20)"),
        QStringLiteral("breakReminders"));
    auto* more = OnboardingStyle::label(
        QStringLiteral("Screen time limits, bedtime wind-down, mood journal, guided breathing"), 11, QFont::Normal, 0.5,
        controls, true);
    more->setContentsMargins(0, 2, 0, 0);
    column->addWidget(more);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingTourLayout(QStringLiteral("Look after yourself"),
        QStringLiteral("Quiet nudges that drop from the top of your screen, never naggy, and never while you "
                       "focus or sit in a meeting."),
        tiles, controls, this));

    // Both switches must exist by now, as refresh() uses them without a null check. Running it
    // before the connections gives them their stored state first.
    refresh();
    // The comparison skips the setter when the model already holds the value, so a toggle that
    // merely matches it causes no further write.
    connect(m_water, &ToggleSwitch::toggled, this, [this](bool on) {
        if (on != m_switches.waterReminders())
            m_switches.setWaterReminders(on);
    });
    connect(m_breaks, &ToggleSwitch::toggled, this, [this](bool on) {
        if (on != m_switches.breaksEnabled())
            m_switches.setBreaksEnabled(on);
    });
    connect(&switches, &ReminderSwitches::changed, this, &OnboardingWellbeingPage::refresh);
}

void OnboardingWellbeingPage::refresh()
{
    // setChecked() emits toggled when the state changes, which would run the handlers above. The
    // blockers last until the function returns: if water reminders are turned on elsewhere, the
    // switch moves to on and no setter is called.
    const QSignalBlocker waterBlock(m_water);
    const QSignalBlocker breaksBlock(m_breaks);
    m_water->setChecked(m_switches.waterReminders());
    m_breaks->setChecked(m_switches.breaksEnabled());
}
