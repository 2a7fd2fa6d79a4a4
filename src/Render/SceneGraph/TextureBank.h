#pragma once

#include <QHash>
#include <QImage>
#include <memory>

class QQuickWindow;
class QSGTexture;

// The textures of one mirrored scene, shared by every item that shows the
// same picture: a replicated tile or star is uploaded once, however many
// copies of it the replicators draw. Used only while the scene graph syncs
// (the GUI thread waits then), so it needs no lock; a texture lives as long
// as some node holds it.
class TextureBank
{
public:
    std::shared_ptr<QSGTexture> texture(QQuickWindow& window, const QImage& image);
    // Entries whose texture no node holds any more.
    void prune();

private:
    QHash<qint64, std::weak_ptr<QSGTexture>> m_textures;
};
