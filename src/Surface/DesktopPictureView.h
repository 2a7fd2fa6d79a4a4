#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

class DesktopPicture;

// The background of the "transparent" mode where the window cannot be
// see-through (no compositing manager runs): the desktop's own picture, the
// part that lies under this view on the screen, so the window looks as if
// it were clear. Where windows are see-through it paints nothing, and it
// follows both the picture and the compositing manager as they change.
class DesktopPictureView : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopPictureView(DesktopPicture& picture, QWidget* parent = nullptr);

    // The part of the desktop under the view, in device pixels from the
    // desktop's top-left corner.
    QRect desktopArea() const;
    // What it paints now; null while it paints nothing.
    const QImage& shownPicture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the picture again when something it depends on changed, and
    // repaints.
    void reload();
    void read();

    DesktopPicture& m_picture;
    QImage m_image;
    QRect m_area;
    QPointer<QWidget> m_watchedWindow;
};
