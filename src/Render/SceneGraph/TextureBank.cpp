#include "Render/SceneGraph/TextureBank.h"

#include <QQuickWindow>
#include <QSGTexture>

std::shared_ptr<QSGTexture> TextureBank::texture(QQuickWindow& window, const QImage& image)
{
    const qint64 key = image.cacheKey();
    if (auto held = m_textures.value(key).lock())
        return held;
    std::shared_ptr<QSGTexture> made(window.createTextureFromImage(image));
    if (!made)
        return nullptr;
    m_textures.insert(key, made);
    if (m_textures.size() > 64 && m_textures.size() % 64 == 0)
        prune();
    return made;
}

void TextureBank::prune()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->expired())
            it = m_textures.erase(it);
        else
            ++it;
    }
}
