#pragma once

#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

class QQuickWindow;
class QSGTexture;

// The textures of one mirrored scene, shared by every item that shows the
// same picture: a replicated tile or star is uploaded once, however many
// copies of it the replicators draw. A picture is known by the key its
// raster was given, not by the image, so that the image can be dropped once
// uploaded and made again (under the same key) if the scene graph loses its
// textures. Used only while the scene graph syncs (the GUI thread waits
// then), so it needs no lock; a texture lives as long as some node holds it.
class TextureBank
{
public:
    // The texture of key, made from picture() when no node holds one.
    std::shared_ptr<QSGTexture> texture(QQuickWindow& window, qint64 key, const std::function<QImage()>& picture);
    // Entries whose texture no node holds any more.
    void prune();
    // Textures made so far (for tests and diagnostics).
    int uploads() const { return m_uploads; }
    qint64 uploadedPixels() const { return m_uploadedPixels; }

private:
    struct Entry {
        std::weak_ptr<QSGTexture> texture;
        // A texture belongs to the window's graphics context: items moved
        // into another window make theirs anew.
        const QQuickWindow* window = nullptr;
    };
    QHash<qint64, Entry> m_textures;
    int m_uploads = 0;
    qint64 m_uploadedPixels = 0;
};
