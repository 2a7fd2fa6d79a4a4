#include "Render/SceneGraph/TextureBank.h"

#include <QQuickWindow>
#include <QSGTexture>

std::shared_ptr<QSGTexture> TextureBank::texture(
    QQuickWindow& window, qint64 key, const std::function<QImage()>& picture)
{
    const Entry known = m_textures.value(key);
    if (auto held = known.texture.lock(); held && known.window == &window)
        return held;
    const QImage image = picture();
    if (image.isNull())
        return nullptr;
    // Small pictures (the figures of a sprite sheet) go to the scene
    // graph's shared atlas: one texture for hundreds of them, so they are
    // drawn in one batch and cost no texture object each.
    constexpr int atlasSide = 64;
    const bool small = image.width() <= atlasSide && image.height() <= atlasSide;
    std::shared_ptr<QSGTexture> made(window.createTextureFromImage(
        image, small ? QQuickWindow::TextureCanUseAtlas : QQuickWindow::CreateTextureOptions()));
    if (!made)
        return nullptr;
    ++m_uploads;
    m_uploadedPixels += qint64(image.width()) * image.height();
    m_textures.insert(key, {made, &window});
    if (m_textures.size() > 64 && m_textures.size() % 64 == 0)
        prune();
    return made;
}

void TextureBank::prune()
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->texture.expired())
            it = m_textures.erase(it);
        else
            ++it;
    }
}
