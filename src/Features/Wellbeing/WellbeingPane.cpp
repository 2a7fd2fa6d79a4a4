/*
 * Lays out the wellbeing settings page as a column of titled sections and connects each control to
 * its setting. A control takes the stored value once, when it is built, and from then on writes
 * the user's edits straight back through its own callback. What depends on other state, namely
 * which detail cards are visible and the progress, streak and daily line texts, is brought up to
 * date by follow(), which runs at the end of construction and again on change signals from the
 * stores and preferences. The section builders set the member pointers that follow() uses, so they
 * have to run before it.
 */
#include "Features/Wellbeing/WellbeingPane.h"

#include "Features/Wellbeing/AppLimitEditor.h"
#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/GratitudeWindow.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Ui/Framing/StatFraming.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label is what the user sees and the value travels as item data, so write receives the value
// and not the position: choosing "45 min" passes 45.
QComboBox* picker(int width, const QList<std::pair<QString, int>>& options, int current,
    const std::function<void(int)>& write, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setFixedWidth(width);
    for (const auto& [label, value] : options)
        box->addItem(label, value);
    // A stored value that is no option shows no selection.
    box->setCurrentIndex(box->findData(current));
    // activated fires for a choice by the user and not for setCurrentIndex(), so preselecting the
    // stored value never writes anything.
    QObject::connect(box, &QComboBox::activated, box, [box, write](int index) { write(box->itemData(index).toInt()); });
    return box;
}

QSpinBox* stepper(int from, int to, int step, int value, const QString& suffix, const std::function<void(int)>& write,
    QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value because a spin box clamps to its current range, 0 to 99 by
    // default: a stored 120 would otherwise be cut to 99.
    box->setRange(from, to);
    // Applies to the arrows and the wheel only; with a step of 5 the user can still type 37.
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setFont(WBStyle::rounded(12, QFont::Medium));
    // Connected after setValue(), so building the box writes nothing. A stored value outside the
    // range is shown clamped but stays stored as it was until the user edits it. While typing,
    // write runs for each acceptable number on the way, for instance 12 and then 120.
    QObject::connect(box, &QSpinBox::valueChanged, box, write);
    return box;
}

// Pairs values with their labels in the form picker() takes, keeping the order given: with the
// break labels, 20 becomes the pair "20 min" and 20.
QList<std::pair<QString, int>> labelled(const QList<int>& values, const std::function<QString(int)>& label)
{
    QList<std::pair<QString, int>> options;
    for (const int value : values)
        options.append({label(value), value});
    return options;
}

} // namespace

WellbeingPane::WellbeingPane(
    const WellbeingViews::Stores& stores, AppState& state, PreferencesStore& prefs, QWidget* parent)
    : QWidget(parent)
    , m_stores(stores)
    , m_state(state)
    , m_prefs(prefs)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(QStringLiteral("Wellbeing"),
        QStringLiteral("Gentle nudges for focus, breaks, water and rest. Everything stays on your computer."), this));
    // The calls give the order on the page. The breaks, water, bedtime and check-in builders also
    // set the widgets that follow() touches without a null check.
    layout->addWidget(focusSection());
    layout->addWidget(breaksSection());
    layout->addWidget(waterSection());
    layout->addWidget(screenTimeSection());
    layout->addWidget(bedtimeSection());
    layout->addWidget(checkInSection());
    layout->addWidget(breatheSection());
    // Quieter lines are the secondary tone, never a switched-off grey,
    // which many themes draw too faint to read.
    auto* footer
        = new SettingsText(QStringLiteral("Reminders drop gently from the notch and your pet may join in. They never "
                                          "pile up: one at a time, and none while you focus."),
            11, QFont::Light, SettingsStyle::Tone::secondary, this);
    footer->setWordWrap(true);
    footer->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(footer);
    // Connected once the sections exist, as follow() needs their widgets. The placement signal is
    // in the list because the text under the daily line switch depends on whether the mood widget
    // is shown.
    connect(&m_stores.settings, &WellbeingSettings::changed, this, &WellbeingPane::follow);
    connect(&m_stores.water, &WaterLog::changed, this, &WellbeingPane::follow);
    connect(&m_stores.mood, &MoodLog::changed, this, &WellbeingPane::follow);
    connect(&m_prefs, &PreferencesStore::placementsChanged, this, &WellbeingPane::follow);
    // Sets the first visibility and fills the labels that were built with placeholder or empty
    // text.
    follow();
}

// Derived from the title: "Screen time" gives "wellbeing.screen-time" and "Check-in" gives
// "wellbeing.check-in". Rewording a section title therefore changes its anchor, and whatever
// refers to the old one must change too.
QString WellbeingPane::anchor(const QString& sectionTitle)
{
    return QStringLiteral("wellbeing.") + sectionTitle.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// The history is refreshed when the page is shown rather than when it is built, so a page that is
// opened again later gets the chance to catch up.
void WellbeingPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_stores.history.refreshIfNeeded(m_stores.clock.now());
}

void WellbeingPane::follow()
{
    const WellbeingSettings& s = m_stores.settings;
    // Hiding a card leaves its setting alone, so the chosen interval or time is back when the
    // switch is turned on again.
    m_breakEvery->setVisible(s.breaksEnabled());
    m_waterEvery->setVisible(s.waterReminders());
    m_waterBetween->setVisible(s.waterReminders());
    m_bedtimeCard->setVisible(s.bedtimeEnabled());
    m_waterProgress->setText(m_stores.water.progressText());
    m_streak->setText(QStringLiteral("%1-day streak").arg(m_stores.mood.streak()));
    // The placement is read afresh on each run, so the text follows when the mood widget is hidden
    // or shown elsewhere while the page is open.
    m_lineDetail->setText(m_prefs.placement(WidgetKind::mood) != WidgetPlacement::off
            ? QStringLiteral("Your daily line is personal. Turn this off to keep it to the notch.")
            : QStringLiteral("Your line appears in the Mood & gratitude widget, which is hidden right now. Turning "
                             "this on puts it on your desktop."));
}

QWidget* WellbeingPane::section(const QString& title, const QList<QWidget*>& content)
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    auto* header = new SettingsText(title.toUpper(), 11, QFont::DemiBold, SettingsStyle::Tone::secondary, box);
    header->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(header);
    for (QWidget* widget : content) {
        // The widgets arrive as children of the pane and move into the section's box, which owns
        // them from here on. Their order in the list is their order on the page.
        widget->setParent(box);
        layout->addWidget(widget);
    }
    // Uses the title as passed in, not the upper-case text of the header.
    SettingsAnchor::mark(box, anchor(title));
    return box;
}

// Builds one row: icon, title with an optional detail line, and a single control on the right. A
// row that needs several controls wraps them in one widget first, as the waking hours do.
QWidget* WellbeingPane::card(const QString& symbol, const QString& title, const QString& detail, QWidget* control)
{
    auto* frame = new SettingsCard(12, 0.04, 0, this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(frame);
    // The width is reserved even without a symbol, so the titles of cards with and without an icon
    // line up.
    icon->setFixedWidth(26);
    // The icon is drawn at 32 pixels and smoothed down to 16, in the text colour the palette has
    // at this moment.
    if (!symbol.isEmpty())
        icon->setPixmap(QPixmap::fromImage(Icons::image(symbol, 32, palette().color(QPalette::WindowText)))
                            .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, frame);
    titleLabel->setFont(WBStyle::rounded(13, QFont::Medium));
    texts->addWidget(titleLabel);
    // Only a null string leaves the line out; an empty but non-null one still gets its label.
    // waterSection() looks that label up afterwards, so its goal card needs a non-null detail.
    if (!detail.isNull()) {
        auto* detailLabel = new SettingsText(detail, 11, QFont::Light, SettingsStyle::Tone::secondary, frame);
        detailLabel->setWordWrap(true);
        // The name by which waterSection() finds the label again; the two strings must match.
        detailLabel->setObjectName(QStringLiteral("detail"));
        texts->addWidget(detailLabel);
    }
    // The stretch gives spare width to the texts, so the control stays at the right edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);
    // The control may have been created with another parent; from here the card owns it.
    control->setParent(frame);
    row->addWidget(control);
    frame->contentLayout()->addLayout(row);
    return frame;
}

QWidget* WellbeingPane::toggleCard(
    const QString& symbol, const QString& title, const QString& detail, bool on, const std::function<void(bool)>& write)
{
    auto* row = new SettingsToggleRow(symbol, palette().color(QPalette::Highlight), title, detail, this);
    // Set before the signal is connected, so showing the stored state cannot write it back.
    row->setOn(on);
    connect(row, &SettingsToggleRow::toggled, this, write);
    auto* frame = new SettingsCard(12, 0.04, 0, this);
    frame->addWidget(row);
    return frame;
}

// Edits a time of day kept as minutes since midnight, in both directions: 1350 shows as 22:30, and
// choosing 07:15 writes 435.
QWidget* WellbeingPane::timeField(int minutes, const std::function<void(int)>& write)
{
    auto* field = new QTimeEdit(this);
    // The 12 or 24 hour style is read once, when the field is built.
    field->setDisplayFormat(m_prefs.use24HourClock() ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    // Bounded to a single day because QTime is invalid from 24:00 on: 1440 becomes 1439 and shows
    // as 23:59. The connection follows after this, so a bounded value is shown but not stored
    // until the user changes the time.
    field->setTime(QTime(qBound(0, minutes, 1439) / 60, qBound(0, minutes, 1439) % 60));
    connect(
        field, &QTimeEdit::timeChanged, this, [write](const QTime& time) { write(time.hour() * 60 + time.minute()); });
    return field;
}

QWidget* WellbeingPane::focusSection()
{
    // A reference to the settings object itself, so the lambdas that capture it by reference stay
    // valid after this method returns. The other section builders rely on the same.
    WellbeingSettings& s = m_stores.settings;
    // The length runs from 5 to 180 minutes. Choosing 25 or 50 adds no entry to the tray menu,
    // since WellbeingMenu::focusLengths() offers those two already.
    return section(QStringLiteral("Focus"),
        {toggleCard(QStringLiteral("scope"), QStringLiteral("Calm wallpaper while focusing"),
             QStringLiteral("Swaps in a quiet scene until the session ends."), s.calmWallpaperWhileFocusing(),
             [&s](bool on) { s.setCalmWallpaperWhileFocusing(on); }),
            card(QStringLiteral("timer"), QStringLiteral("Your own length"),
                QStringLiteral("Shown next to 25 and 50 minutes in the tray menu and the notch."),
                stepper(
                    5, 180, 5, s.customFocusMinutes(), QStringLiteral(" min"),
                    [&s](int value) { s.setCustomFocusMinutes(value); }, this)),
            toggleCard(QStringLiteral("bell"), QStringLiteral("Soft chime when a session ends"), QString(),
                s.focusSound(), [&s](bool on) { s.setFocusSound(on); })});
}

QWidget* WellbeingPane::breaksSection()
{
    WellbeingSettings& s = m_stores.settings;
    // Kept in a member so that follow() can hide it while breaks are off. A stored interval
    // outside these four leaves the box without a selection and is replaced only when the user
    // picks one.
    m_breakEvery = card(QString(), QStringLiteral("Every"),
        QStringLiteral("Counts only time you're actively using your computer."),
        picker(
            110, labelled({20, 30, 45, 60}, [](int m) { return QStringLiteral("%1 min").arg(m); }),
            s.breakIntervalMinutes(), [&s](int value) { s.setBreakIntervalMinutes(value); }, this));
    return section(QStringLiteral("Breaks"),
        {toggleCard(QStringLiteral("eye"), QStringLiteral("Rest your eyes"),
             QStringLiteral("After a stretch of screen time, a reminder to look at something far away for 20 "
                            "seconds. Waits while you focus or are in a meeting, and a real break resets it."),
             s.breaksEnabled(), [&s](bool on) { s.setBreaksEnabled(on); }),
            m_breakEvery});
}

QWidget* WellbeingPane::waterSection()
{
    WellbeingSettings& s = m_stores.settings;
    // Read once for the whole section. It decides which sizes are offered, which of the two glass
    // settings is shown and written, and the unit named under "Count in".
    const bool imperial = m_prefs.unitSystem() == UnitSystem::imperial;
    QWidget* goal = card(QStringLiteral("drop"), QStringLiteral("Daily goal"), m_stores.water.progressText(),
        stepper(
            1, 20, 1, s.waterGoalGlasses(), QStringLiteral(" glasses"),
            [&s](int value) { s.setWaterGoalGlasses(value); }, this));
    // follow() rewrites this text as water is logged or the goal changes, so the card's detail
    // label is kept.
    m_waterProgress = goal->findChild<QLabel*>(QStringLiteral("detail"));
    // Ounces and millilitres are separate settings: a choice here writes only the one for the
    // current unit system and leaves the other as it was.
    QWidget* size = imperial
        ? picker(
            110, labelled({6, 8, 10, 12, 16}, [](int v) { return QStringLiteral("%1 oz").arg(v); }), s.glassOz(),
            [&s](int value) { s.setGlassOz(value); }, this)
        : picker(
            110, labelled({200, 250, 300, 330, 400, 500}, [](int v) { return QStringLiteral("%1 ml").arg(v); }),
            s.glassML(), [&s](int value) { s.setGlassML(value); }, this);
    auto* countIn = new QComboBox(this);
    countIn->setFixedWidth(150);
    countIn->addItem(QStringLiteral("Glasses"), true);
    countIn->addItem(imperial ? QStringLiteral("oz") : QStringLiteral("ml"), false);
    countIn->setCurrentIndex(s.waterInGlasses() ? 0 : 1);
    // Goes by position, not by the item data, so "Glasses" has to stay the first entry here and in
    // the preselection above.
    connect(countIn, &QComboBox::activated, this, [&s](int index) { s.setWaterInGlasses(index == 0); });
    // The labels are formatted durations, but the value stored is still the plain number of
    // minutes, such as 90.
    m_waterEvery = card(QString(), QStringLiteral("Every"), QString(),
        picker(
            110, labelled({30, 45, 60, 90, 120}, [](int m) { return StatFraming::shortDuration(m); }),
            s.waterEveryMinutes(), [&s](int value) { s.setWaterEveryMinutes(value); }, this));
    // A card takes one control, so both time fields and the word between them share this widget.
    // Each field writes its own setting and neither limits the other.
    auto* between = new QWidget(this);
    auto* fields = new QHBoxLayout(between);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    fields->addWidget(timeField(s.wakeStartMinutes(), [&s](int value) { s.setWakeStartMinutes(value); }));
    auto* andLabel
        = new SettingsText(QStringLiteral("and"), 11, QFont::Normal, SettingsStyle::Tone::secondary, between);
    fields->addWidget(andLabel);
    fields->addWidget(timeField(s.wakeEndMinutes(), [&s](int value) { s.setWakeEndMinutes(value); }));
    m_waterBetween
        = card(QString(), QStringLiteral("Between"), QStringLiteral("Only during your waking hours."), between);
    return section(QStringLiteral("Water"),
        {goal, card(QString(), QStringLiteral("Glass size"), QStringLiteral("Units follow General > Units."), size),
            card(QString(), QStringLiteral("Count in"), QString(), countIn),
            toggleCard(QStringLiteral("bell"), QStringLiteral("Reminders"),
                QStringLiteral("A quiet nudge after a while of active time, skipped if you just had a glass or the "
                               "goal is met."),
                s.waterReminders(), [&s](bool on) { s.setWaterReminders(on); }),
            m_waterEvery, m_waterBetween});
}

QWidget* WellbeingPane::screenTimeSection()
{
    // Serves two places: its menu hangs on the button in the card, and the editor itself is the
    // second widget of the section.
    auto* editor = new AppLimitEditor(m_stores.settings, m_state, m_stores.history, this);
    auto* add = new QToolButton(this);
    add->setText(QStringLiteral("Add an app"));
    // A click opens the menu at once; the button has no action of its own.
    add->setPopupMode(QToolButton::InstantPopup);
    // A tool button does not take ownership of its menu, so the menu must be kept alive elsewhere
    // for as long as the button can open it.
    add->setMenu(editor->addMenu());
    return section(QStringLiteral("Screen time"),
        {card(QStringLiteral("hourglass"), QStringLiteral("Gentle app limits"),
             QStringLiteral("When an app gets close to its limit you get one quiet heads-up, and one more when you "
                            "reach it. Nothing is blocked."),
             add),
            editor});
}

QWidget* WellbeingPane::bedtimeSection()
{
    WellbeingSettings& s = m_stores.settings;
    // Built apart from the switch so that follow() can hide it while winding down is off.
    m_bedtimeCard = card(QString(), QStringLiteral("Bedtime"), QString(),
        timeField(s.bedtimeMinutes(), [&s](int value) { s.setBedtimeMinutes(value); }));
    return section(QStringLiteral("Bedtime"),
        {toggleCard(QStringLiteral("moon.stars"), QStringLiteral("Wind down before bed"),
             QStringLiteral("In the last hour the wallpaper slowly warms and dims, with one gentle reminder to wrap "
                            "up."),
             s.bedtimeEnabled(), [&s](bool on) { s.setBedtimeEnabled(on); }),
            m_bedtimeCard});
}

QWidget* WellbeingPane::checkInSection()
{
    WellbeingSettings& s = m_stores.settings;
    PreferencesStore& prefs = m_prefs;
    const bool placed = prefs.placement(WidgetKind::mood) != WidgetPlacement::off;
    auto* row = new SettingsToggleRow(QStringLiteral("face.smiling"), palette().color(QPalette::Highlight),
        QStringLiteral("Show your line on the desktop"), QStringLiteral(" "), this);
    // On only if the line is wanted and the mood widget is placed: with the setting on but the
    // widget hidden, the switch shows off, since nothing would appear on the desktop.
    row->setOn(s.showLineOnDesktop() && placed);
    // The row starts with a single space as its detail; follow() puts the real text into this
    // label before the constructor ends.
    m_lineDetail = row->detailLabel();
    // Switching on also places the mood widget if it is off, and leaves any other placement as the
    // user chose it. Switching off changes only the setting, so the widget stays where it is.
    connect(row, &SettingsToggleRow::toggled, this, [&s, &prefs](bool on) {
        s.setShowLineOnDesktop(on);
        if (on && prefs.placement(WidgetKind::mood) == WidgetPlacement::off)
            prefs.set(WidgetKind::mood, WidgetPlacement::always);
    });
    auto* frame = new SettingsCard(12, 0.04, 0, this);
    frame->addWidget(row);
    auto* extra = new QWidget(this);
    auto* line = new QHBoxLayout(extra);
    line->setContentsMargins(2, 0, 0, 0);
    line->setSpacing(8);
    auto* write = new QPushButton(QStringLiteral("Write today's line"), extra);
    GratitudeWindow& gratitude = m_stores.gratitude;
    connect(write, &QPushButton::clicked, this, [&gratitude] { gratitude.show(); });
    // Starts empty; follow() fills in the streak and updates it when the mood log changes.
    m_streak = new SettingsText(QString(), 11, QFont::Light, SettingsStyle::Tone::secondary, extra);
    line->addWidget(write);
    line->addWidget(m_streak);
    line->addStretch(1);
    return section(QStringLiteral("Check-in"), {frame, extra});
}

QWidget* WellbeingPane::breatheSection()
{
    WellbeingSettings& s = m_stores.settings;
    auto* tryIt = new QPushButton(QStringLiteral("Try it now"), this);
    BreatheSession& breathe = m_stores.breathe;
    // Starts at once, without the short delay of the tray entry, as there is no menu here that has
    // to close first.
    connect(tryIt, &QPushButton::clicked, this, [&breathe] { breathe.start(); });
    return section(QStringLiteral("Breathe"),
        {card(QStringLiteral("wind"), QStringLiteral("Breathe for a minute"),
             QStringLiteral("Six slow breaths with the Breathe rosette. Esc or a click ends it."), tryIt),
            toggleCard(QStringLiteral("bell"), QStringLiteral("Soft chime on each breath in"), QString(),
                s.breatheChime(), [&s](bool on) { s.setBreatheChime(on); })});
}
