/*
 * Lays out the daily check-in form and passes its input to the mood log. The field starts from
 * today's stored line and is written back only by save(), while a mood click goes straight to the
 * log and the buttons are then set from what it holds. Save, Cancel and Escape all end in the
 * m_close callback, so the view needs no knowledge of the window around it.
 */
#include "Features/Wellbeing/GratitudeView.h"

#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Render/Icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

GratitudeView::GratitudeView(MoodLog& log, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_log(log)
    , m_close(std::move(close))
    , m_field(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 26, 20, 16);
    layout->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("Today's line"), this);
    title->setFont(WBStyle::rounded(18, QFont::DemiBold));
    auto* subtitle = new QLabel(QStringLiteral("One small good thing about today."), this);
    subtitle->setFont(WBStyle::rounded(12, QFont::Light));
    subtitle->setEnabled(false);
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(title);
    header->addWidget(subtitle);
    layout->addLayout(header);

    m_field->setPlaceholderText(QStringLiteral("The coffee was perfect this morning"));
    m_field->setFont(WBStyle::rounded(15, QFont::Normal));
    m_field->setTabChangesFocus(true);
    // Room for three lines of the field's own font plus 20 pixels: a line spacing of 20 gives 80.
    m_field->setFixedHeight(int(QFontMetricsF(m_field->font()).lineSpacing() * 3 + 20));
    const std::optional<MoodLog::Entry> today = m_log.todayEntry();
    m_field->setPlainText(today && today->line ? *today->line : QString());
    // The editor would turn Return into a new line, so eventFilter() has to see its keys first.
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (const MoodLevel mood : MoodLevels::all()) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setToolTip(MoodLevels::title(mood));
        button->setFixedSize(30, 26);
        button->setIcon(QIcon(QPixmap::fromImage(Icons::image(MoodLevels::icon(mood), 26, MoodLevels::tint(mood)))));
        connect(button, &QToolButton::clicked, this, [this, mood] {
            m_log.setMood(mood);
            // The click has already toggled the button, so pressing the current mood would leave
            // it unchecked; this restores the check from the log.
            refreshMoods();
        });
        // Order matters: refreshMoods() takes index 0 to be the mood stored as 1.
        m_moods.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { m_close(); });
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &GratitudeView::save);
    row->addWidget(cancel);
    row->addWidget(saveButton);
    layout->addLayout(row);

    auto* note = new QLabel(QStringLiteral("Stays on this computer."), this);
    note->setFont(WBStyle::rounded(10, QFont::Light));
    note->setEnabled(false);
    layout->addWidget(note);
    refreshMoods();
}

// Index i stands for raw mood i + 1, so a stored good (4) checks index 3 and unchecks the rest.
// With no entry or no mood today, none is checked.
void GratitudeView::refreshMoods()
{
    const std::optional<MoodLog::Entry> today = m_log.todayEntry();
    for (int i = 0; i < m_moods.size(); ++i)
        m_moods[i]->setChecked(today && today->mood && int(*today->mood) == i + 1);
}

void GratitudeView::save()
{
    m_log.setLine(m_field->toPlainText());
    m_close();
}

bool GratitudeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift with Return falls through to the editor and starts a new line; Key_Enter is the
        // keypad's key.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            save();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GratitudeView::keyPressEvent(QKeyEvent* event)
{
    // Reached when a button has the focus and passes Escape up to its parent; the field's own
    // Escape ends in eventFilter().
    if (event->key() == Qt::Key_Escape) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}
