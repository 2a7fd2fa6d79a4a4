#pragma once

#include "Surface/Settings/SettingsStyle.h"

#include <QAbstractButton>
#include <QWidget>

// One symbol from the icon table, drawn in a tone of the palette (or a fixed
// colour) in a square of `size` pixels.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    SymbolView(const QString& symbol, int size, SettingsStyle::Tone tone = SettingsStyle::Tone::secondary,
        QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setTone(SettingsStyle::Tone tone);
    void setFixedColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    SettingsStyle::Tone m_tone;
    QColor m_fixed;
};

// A borderless button that is only a symbol (the search field's clear
// button, a row's delete or options button). Its whole square takes clicks.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, int glyphSize, int boxSize, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setTone(SettingsStyle::Tone tone);
    void setFixedColor(const QColor& color);

    QSize sizeHint() const override { return QSize(m_box, m_box); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_glyph;
    int m_box;
    SettingsStyle::Tone m_tone = SettingsStyle::Tone::secondary;
    QColor m_fixed;
};
