#pragma once

#include <QWidget>

// A scene's mood word in a small capsule.
class MoodTag : public QWidget
{
    Q_OBJECT
public:
    explicit MoodTag(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
