#pragma once

#include <QWidget>

// The rounded tile around one notch-panel item: the content padded by 18
// points left and right and 16 at the top and bottom, on a faint white wash
// with a hairline edge.
class PanelTile : public QWidget
{
    Q_OBJECT
public:
    explicit PanelTile(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
