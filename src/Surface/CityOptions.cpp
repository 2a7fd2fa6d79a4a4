/*
 * Builds a small form of title, text field and status line, and turns a finished edit into a city
 * lookup. The field starts with the stored city. When editing ends, the trimmed text goes to the
 * location manager, whose callback sets the status line and, on a match, stores the choice.
 */
#include "Surface/CityOptions.h"

#include "Platform/Defaults.h"
#include "Sampling/LocationManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

CityOptions::CityOptions(LocationManager& location, Defaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_location(location)
    , m_defaults(defaults)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(tr("City for the weather when your location is not known"), this);
    title->setWordWrap(true);
    column->addWidget(title);
    m_field->setPlaceholderText(tr("Your time zone's city"));
    m_field->setClearButtonEnabled(true);
    m_field->setText(LocationManager::chosenCitySetting.read(m_defaults).value_or(QString()));
    column->addWidget(m_field);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);
    connect(m_field, &QLineEdit::editingFinished, this, &CityOptions::apply);
}

QString CityOptions::status() const
{
    return m_status->text();
}

void CityOptions::apply()
{
    // Input of spaces alone trims to an empty string, which the write below turns into nullopt.
    const QString typed = m_field->text().trimmed();
    // The guarded pointer goes null when the panel is destroyed, so an answer that arrives later
    // touches nothing.
    QPointer<CityOptions> self(this);
    m_location.chooseCity(typed, [self, typed](bool found) {
        if (!self)
            return;
        // A miss returns before the write, so the previously stored city stays in the settings.
        if (!found) {
            self->m_status->setText(tr("No city called \"%1\" in the list").arg(typed));
            return;
        }
        // Kept only once it is known, so the next run finds it again.
        LocationManager::chosenCitySetting.write(
            self->m_defaults, typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
        const std::optional<QString> place = self->m_location.placeName();
        self->m_status->setText(self->m_location.hasFix()
                ? tr("Your location is known; this city waits for when it is not")
                : tr("Weather for %1").arg(place.value_or(typed)));
    });
}
