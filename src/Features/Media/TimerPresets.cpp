/*
 * Supplies the preset timer lengths and their labels, and runs the prompt for a custom length,
 * whose text passes through parseMinutes() before a timer is started and the event tracked.
 */
#include "Features/Media/TimerPresets.h"

#include "Features/Media/TimersStore.h"
#include "State/Analytics.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>

const QList<int>& TimerPresets::minutes()
{
    static const QList<int> presets {1, 3, 5, 10, 15, 25, 30, 45, 60};
    return presets;
}

// Whole hours are tested first, so 60 reads "1 hr" and not "60 min"; 45 reads "45 min" and 90
// reads "1 hr 30 min".
QString TimerPresets::label(int minutes)
{
    if (minutes % 60 == 0)
        return QStringLiteral("%1 hr").arg(minutes / 60);
    if (minutes <= 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 hr %2 min").arg(minutes / 60).arg(minutes % 60);
}

std::optional<int> TimerPresets::parseMinutes(const QString& text)
{
    // Nine digits at most, so toInt() cannot overflow. "+5" gives 5; "-5" matches here but fails
    // the range check below.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    if (value < 1 || value > 600)
        return std::nullopt;
    return value;
}

void TimerPresets::askForCustom(TimersStore& store, Analytics& analytics, QWidget* parent)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Start a timer"));
    dialog.setLabelText(QStringLiteral("How many minutes?"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QStringLiteral("20"));
    dialog.setOkButtonText(QStringLiteral("Start"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    // The line edit belongs to the dialog's internals, so it is looked up once text mode is set,
    // and the prompt still works if none is found. Selecting the preset text lets typing replace
    // it.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setPlaceholderText(QStringLiteral("For example 20"));
        field->setMinimumWidth(200);
        field->selectAll();
    }
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.activateWindow();
    // exec() blocks here in its own event loop until the dialog closes, so the store and analytics
    // must stay alive that long.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<int> minutes = parseMinutes(dialog.textValue());
    if (!minutes)
        return;
    store.start(*minutes);
    analytics.track(QStringLiteral("timer_started"),
        {{QStringLiteral("minutes"), QString::number(*minutes)},
            {QStringLiteral("from"), QStringLiteral("menu_custom")}});
}
