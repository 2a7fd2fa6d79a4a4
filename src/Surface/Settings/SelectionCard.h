#pragma once

#include "Surface/Settings/SettingsCard.h"

class SettingsText;
class SymbolView;

// The chrome shared by the displays and desktops cards: a padded, tinted
// card whose first line is a symbol with a title and a subtitle.
class SelectionCard : public SettingsCard
{
    Q_OBJECT
public:
    SelectionCard(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    SettingsText* m_title;
    SettingsText* m_subtitle;
};
