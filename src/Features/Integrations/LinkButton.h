#pragma once

#include <QAbstractButton>
#include <QColor>

// A plain button of the integrations tab drawn as text in the accent colour
// with an optional symbol in front: the back control, help links, "Import
// from cURL", "Add header". Its whole rectangle takes clicks.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    LinkButton(const QString& symbol, const QString& text, double size, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
};
