#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A capsule with an optional symbol and a label: the welcome pills, the
// finish chips and the tappable chips of the tour pages. Each part of its
// look is set by its user; a chip that is only a picture takes no focus.
class OnboardingChip : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double symbolSize = 10;
        QColor symbolColor = Qt::white;
        QFont font;
        QColor textColor = Qt::white;
        QColor fill;
        QColor border = Qt::transparent;
        double borderWidth = 0.5;
        int padX = 10;
        int padY = 6;
        int spacing = 5;
    };

    OnboardingChip(const QString& text, const Look& look, bool interactive, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look m_look;
};
