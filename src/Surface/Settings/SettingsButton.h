#pragma once

#include "Surface/Settings/SettingsStyle.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

// A push button of the settings window, drawn like the kit's other controls
// rather than by the desktop's widget style, so a pane reads the same under
// every theme:
//  - bordered: a small rounded face on a faint track (the usual button);
//  - prominent: filled with the accent colour (the one action that matters);
//  - link: text only, underlined while the pointer is over it.
class SettingsButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { bordered, prominent, link };

    SettingsButton(const QString& text, Look look = Look::bordered, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    // The text size in pixels and its weight (12 medium by default; links
    // take their line's size at the normal weight).
    void setTextSize(double size, std::optional<QFont::Weight> weight = std::nullopt);
    // The tone of a link's text (the accent by default).
    void setTone(SettingsStyle::Tone tone);
    // A fixed text colour (a link in a warning line) instead of the tone.
    void setFixedColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont textFont() const;

    Look m_look;
    double m_size = 12;
    std::optional<QFont::Weight> m_weight;
    SettingsStyle::Tone m_tone = SettingsStyle::Tone::accent;
    QColor m_fixed;
    bool m_hovered = false;
};
