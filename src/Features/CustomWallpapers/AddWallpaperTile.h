#pragma once

#include <QAbstractButton>

// The first tile of the wallpaper library: a dashed frame that opens the
// file picker when clicked and takes a file dropped on it.
class AddWallpaperTile : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AddWallpaperTile(QWidget* parent = nullptr);

    bool isDropTargeted() const { return m_dropTargeted; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / 1.6); }
    QSize sizeHint() const override { return QSize(160, 100); }

Q_SIGNALS:
    // The first file of a drop (the others are left alone).
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_dropTargeted = false;
};
