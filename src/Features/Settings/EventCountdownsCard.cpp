/*
 * Edits the list of countdown events held in the preferences, which stays the only copy: the card
 * keeps just the widgets that show it. Adding and removing both read the whole list, change it and
 * write it back, and neither touches the rows. The rows are rebuilt from scratch when the store
 * signals a change, so edits made here and elsewhere take the same path to the screen. The
 * injected clock supplies both the form's first date and the moment from which each row's next
 * date is worked out.
 */
#include "Features/Settings/EventCountdownsCard.h"

#include "Platform/Clock.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The recurrence as a small capsule beside the title.
class Pill : public QWidget
{
public:
    Pill(const QString& text, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_text(text)
    {
        // Measured with the same font that paintEvent() draws with; if the two differed, the text
        // could be cut off. A text 40 wide and 13 high gives a capsule of 52 by 15.
        const QFontMetrics metrics(SettingsStyle::font(10, QFont::Medium));
        setFixedSize(metrics.horizontalAdvance(text) + 12, metrics.height() + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A radius of half the height turns the short sides into half circles.
        SettingsStyle::paintCard(painter, QRectF(rect()), palette(), height() / 2.0, 0.08);
        painter.setFont(SettingsStyle::font(10, QFont::Medium));
        painter.setPen(SettingsStyle::secondary(palette()));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

EventCountdownsCard::EventCountdownsCard(PreferencesStore& prefs, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_list(new QVBoxLayout)
    , m_title(new QLineEdit)
    , m_date(new QDateTimeEdit)
    , m_recurrence(new QComboBox)
    , m_add(new SettingsButton(QStringLiteral("Add"), SettingsButton::Look::prominent))
{
    setObjectName(QStringLiteral("eventCountdownsCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    header->addWidget(new SettingsText(QStringLiteral("Event countdowns"), 13, QFont::Medium));
    auto* subtitle = new SettingsText(QStringLiteral("Launches, birthdays, deadlines. Shown on the wallpaper as "
                                                     "\"14 days to\u2026\". Recurring events roll to the next "
                                                     "occurrence once they pass."),
        11, QFont::Light, SettingsStyle::Tone::secondary);
    subtitle->setWrapping(true);
    header->addWidget(subtitle);
    layout->addLayout(header);

    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    layout->addLayout(m_list);

    auto* form = new QHBoxLayout;
    form->setSpacing(8);
    m_title->setPlaceholderText(QStringLiteral("Event name"));
    SettingsStyle::styleField(m_title);
    m_title->setAccessibleName(QStringLiteral("Event name"));
    form->addWidget(m_title, 1);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    // The date is set only here. add() clears the title and the recurrence but leaves the date, so
    // the next event starts from the one last entered.
    m_date->setDateTime(clock.now().addDays(7));
    m_date->setAccessibleName(QStringLiteral("Event date"));
    SettingsStyle::styleField(m_date);
    form->addWidget(m_date);
    // Each item carries its enum value as data, and add() reads that instead of the position. The
    // order still matters for the default, because the form starts at and returns to the first
    // item.
    for (const CountdownRecurrence recurrence : allCasesOf<CountdownRecurrence>())
        m_recurrence->addItem(recurrenceName(recurrence), int(recurrence));
    m_recurrence->setFixedWidth(100);
    m_recurrence->setAccessibleName(QStringLiteral("Repeats"));
    SettingsStyle::styleField(m_recurrence);
    form->addWidget(m_recurrence);
    // The title starts empty, and textChanged does not fire until it is edited, so the starting
    // state has to be set by hand.
    m_add->setEnabled(false);
    form->addWidget(m_add);
    layout->addLayout(form);

    // This also runs when add() clears the title, which disables the button again after each event
    // added.
    connect(m_title, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_add->setEnabled(!trimmed(text).isEmpty()); });
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        // Return follows the same rule as the button: a title of blanks adds nothing.
        if (m_add->isEnabled())
            add();
    });
    connect(m_add, &SettingsButton::clicked, this, &EventCountdownsCard::add);
    connect(&m_prefs, &PreferencesStore::countdownsChanged, this, &EventCountdownsCard::rebuildRows);
    rebuildRows();
}

QString EventCountdownsCard::recurrenceName(CountdownRecurrence recurrence)
{
    switch (recurrence) {
    case CountdownRecurrence::none:
        return QStringLiteral("One-time");
    case CountdownRecurrence::weekly:
        return QStringLiteral("Weekly");
    case CountdownRecurrence::monthly:
        return QStringLiteral("Monthly");
    case CountdownRecurrence::yearly:
        return QStringLiteral("Yearly");
    }
    // Reached only by a number cast to the enum that matches none of its cases.
    return QString();
}

QString EventCountdownsCard::trimmed(const QString& title)
{
    qsizetype begin = 0;
    qsizetype end = title.size();
    // Narrower than QString::trimmed(), which strips every kind of white space.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(title.at(begin)))
        ++begin;
    // Two spaces, "Trip" and a tab make 7 characters: begin stops at 2, end at 6, and mid(2, 4)
    // returns "Trip". With blanks only, begin has already reached end, this loop does not run and
    // the result is empty.
    while (end > begin && blank(title.at(end - 1)))
        --end;
    return title.mid(begin, end - begin);
}

QString EventCountdownsCard::dateText(const QDateTime& date, const QLocale& locale)
{
    // The order of month, day and year is fixed; the locale supplies the month's name and the
    // whole format of the time.
    return locale.toString(date.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
        + locale.toString(date.time(), locale.timeFormat(QLocale::ShortFormat));
}

void EventCountdownsCard::add()
{
    // Checked again here because add() is public and can be called without the button. The title
    // is stored without its outer blanks.
    const QString title = trimmed(m_title->text());
    if (title.isEmpty())
        return;
    CountdownEvent event;
    // A fresh identifier lets remove() tell apart two events with the same title and date.
    event.id = QUuid::createUuid();
    event.title = title;
    event.date = m_date->dateTime();
    event.recurrence = CountdownRecurrence(m_recurrence->currentData().toInt());
    QList<CountdownEvent> events = m_prefs.countdowns();
    events.append(event);
    m_prefs.setCountdowns(events);
    m_title->clear();
    m_recurrence->setCurrentIndex(0);
}

void EventCountdownsCard::remove(const QUuid& id)
{
    QList<CountdownEvent> events = m_prefs.countdowns();
    // An unknown identifier removes nothing, and the unchanged list is still written back.
    events.removeIf([&id](const CountdownEvent& event) { return event.id == id; });
    m_prefs.setCountdowns(events);
}

void EventCountdownsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 12, 0.04);
}

void EventCountdownsCard::rebuildRows()
{
    // Later, not now: the change may come from a row's own delete button,
    // which is still handling its click.
    for (QWidget* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // One reading of the clock serves all rows, so their next dates are worked out from the same
    // moment.
    const QDateTime now = m_clock.now();
    const QLocale locale;
    for (const CountdownEvent& event : m_prefs.countdowns()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(10);
        const bool recurring = event.recurrence != CountdownRecurrence::none;
        line->addWidget(new SymbolView(
            recurring ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("calendar.badge.clock"), 12,
            SettingsStyle::Tone::secondary));
        auto* title = new SettingsText(event.title, 12, QFont::Medium);
        title->setObjectName(QStringLiteral("countdownTitle"));
        line->addWidget(title);
        if (recurring)
            line->addWidget(new Pill(recurrenceName(event.recurrence).toLower()));
        line->addStretch(1);
        // Shows the date computed for this moment, not the stored one, which for a recurring event
        // may lie in the past.
        auto* next = new SettingsText(
            dateText(event.effectiveDate(now), locale), 11, QFont::Light, SettingsStyle::Tone::secondary);
        next->setObjectName(QStringLiteral("countdownDate"));
        line->addWidget(next);
        auto* remove = new SymbolButton(QStringLiteral("minus.circle.fill"), 14, 20);
        QColor red(Qt::red);
        red.setAlphaF(0.7f);
        remove->setFixedColor(red);
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setAccessibleName(QStringLiteral("Delete ") + event.title);
        remove->setObjectName(QStringLiteral("countdownDelete"));
        const QUuid id = event.id;
        // The local button hides the method of the same name, so the call needs "this->". The
        // identifier is captured by value because the event does not outlive the loop.
        connect(remove, &SymbolButton::clicked, this, [this, id] { this->remove(id); });
        line->addWidget(remove);
        // The row was made without a parent; adding it to the card's layout makes it a child of
        // the card.
        m_list->addWidget(row);
        m_rows << row;
    }
}
