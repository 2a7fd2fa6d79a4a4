#pragma once

#include "Ui/Palette.h"

#include <QAbstractButton>
#include <QString>

// A capsule button of the wellbeing widgets: an optional symbol and a
// title, filled with the accent when prominent (with dark content) and a
// faint wash of the text colour otherwise; the fill deepens under the
// pointer. The whole capsule takes the click.
class WBPillButton : public QAbstractButton
{
    Q_OBJECT
public:
    WBPillButton(
        const QString& title, const QString& symbol, const Palette& palette, bool prominent, QWidget* parent = nullptr);

    bool isProminent() const { return m_prominent; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
    Palette m_palette;
    bool m_prominent;
};
