#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The ring that flashes around the control a search jump leads to: an
// accent outline 3 px outside each widget marked with the highlighted id,
// with a soft accent glow, fading in and out over 0.35 s.
//
// It is one transparent widget laid over the whole pane (a child of the
// pane's container, kept on top and as large as it) that takes no mouse
// input, so the control under a ring stays usable while it shows.
class FlashRingOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeMs = 350;

    explicit FlashRingOverlay(QWidget* container);

    // The id to ring now; empty for none. The previous id fades out while the
    // new one fades in.
    void setHighlight(const QString& id);
    QString highlight() const { return m_highlight; }
    // How strongly an id's ring shows now, 0 to 1.
    double opacity(const QString& id) const;
    // The rectangles (in the overlay's coordinates) of the rings drawn for id.
    QList<QRectF> ringRects(const QString& id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fade {
        double value = 0.0;
        QPointer<QVariantAnimation> animation;
    };
    void fadeTo(const QString& id, double target);

    QPointer<QWidget> m_container;
    QString m_highlight;
    QHash<QString, Fade> m_fades;
};
