#pragma once

#include <QImage>
#include <QWidget>

// The picture of the user's own wallpaper, filling the view (cropped, never
// stretched): what "transparent" shows under the widgets where the
// desktop's own setting shows Kivo's picture instead of the user's.
class UserPictureView : public QWidget
{
    Q_OBJECT
public:
    // path may be empty or unreadable: the view then shows black.
    explicit UserPictureView(const QString& path, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
