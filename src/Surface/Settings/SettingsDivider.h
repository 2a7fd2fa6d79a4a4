#pragma once

#include <QWidget>

// A hairline between two rows of a card, inset from the leading edge (50
// between tiled rows, so the line starts where the titles start).
class SettingsDivider : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsDivider(int inset, QWidget* parent = nullptr);

    int inset() const { return m_inset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset;
};
