#pragma once

#include "Surface/Settings/SettingsStyle.h"

#include <QLabel>

// A label of the settings window: plain text only (never rich text, since
// some texts come from outside), rounded type, and a tone that follows the
// desktop's palette when the theme changes.
class SettingsText : public QLabel
{
    Q_OBJECT
public:
    SettingsText(const QString& text, double size, QFont::Weight weight = QFont::Normal,
        SettingsStyle::Tone tone = SettingsStyle::Tone::primary, QWidget* parent = nullptr);

    void setTone(SettingsStyle::Tone tone);
    // A fixed colour instead of a tone (kept across theme changes).
    void setFixedColor(const QColor& color);
    // An error to show: web addresses lose their queries, fragments and
    // user names, and key or token values are masked (ErrorText).
    void setErrorText(const QString& error);
    // Wraps onto as many lines as it needs.
    void setWrapping(bool wrap);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    SettingsStyle::Tone m_tone;
    QColor m_fixed;
    bool m_applying = false;
};
