#pragma once

#include <QAbstractButton>

// One button of the scene gallery's filter: a symbol and a title on a
// capsule that is filled while the filter is on.
class FilterChip : public QAbstractButton
{
    Q_OBJECT
public:
    FilterChip(const QString& title, const QString& icon, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    bool m_on = false;
};
