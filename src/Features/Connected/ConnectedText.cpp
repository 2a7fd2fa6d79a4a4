/*
 * Builds a title and a wrapping summary line as one block; the returned layout has no parent, so
 * the caller must add it to its own.
 */
#include "Features/Connected/ConnectedText.h"

#include "Surface/Settings/SettingsText.h"

#include <QVBoxLayout>

QVBoxLayout* ConnectedText::heading(const QString& title, const QString& summary, QWidget* parent)
{
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(new SettingsText(title, 14, QFont::DemiBold, SettingsStyle::Tone::primary, parent));
    auto* line = new SettingsText(summary, 11.5, QFont::Normal, SettingsStyle::Tone::secondary, parent);
    line->setWordWrap(true);
    heading->addWidget(line);
    return heading;
}
