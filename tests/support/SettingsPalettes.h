#pragma once

#include "Ui/ColorHelpers.h"

#include <QLabel>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

// Desktop themes the settings window is drawn with: the stock light one,
// and dark ones built the way themes build them (a window colour, light
// text, a pale disabled text).
struct NamedSettingsPalette {
    QString name;
    QPalette palette;
};

inline QList<NamedSettingsPalette> settingsPalettes()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QList<NamedSettingsPalette> all {{QStringLiteral("light"), fusion->standardPalette()}};
    for (const auto& [name, window, text, highlight] :
        {std::tuple {"dark", QColor(53, 53, 53), QColor(255, 255, 255), QColor(42, 130, 218)},
            std::tuple {"darker", QColor(36, 36, 36), QColor(238, 238, 238), QColor(53, 132, 228)}}) {
        QPalette dark(QColor(window).lighter(120), window);
        dark.setColor(QPalette::WindowText, text);
        dark.setColor(QPalette::Text, text);
        dark.setColor(QPalette::ButtonText, text);
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
        dark.setColor(QPalette::Highlight, highlight);
        all.append({QString::fromLatin1(name), dark});
    }
    return all;
}

// The colour a label's text is drawn in, with the opacity it has.
inline QColor drawnTextColour(const QLabel* label)
{
    const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
    return label->palette().color(group, label->foregroundRole());
}

// The least contrast of a text colour on a pane of the palette: on the
// window, and on a card of the text colour at 6 % over it.
inline double worstSettingsContrast(const QColor& text, const QPalette& palette)
{
    const QColor window = ColorHelpers::over(palette.color(QPalette::Window), Qt::black);
    QColor card = palette.color(QPalette::WindowText);
    card.setAlphaF(0.06f);
    double worst = 21;
    for (const QColor& backdrop : {window, ColorHelpers::over(card, window)})
        worst = std::min(worst, ColorHelpers::contrastRatio(ColorHelpers::over(text, backdrop), backdrop));
    return worst;
}
