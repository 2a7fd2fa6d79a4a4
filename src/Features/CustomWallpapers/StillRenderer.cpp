#include "Features/CustomWallpapers/StillRenderer.h"

#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"
#include "Platform/RegularFile.h"

#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

StillRenderer::StillRenderer(const QString& svgPath, const QString& outputPath, std::function<void(bool ok)> done,
    QThreadPool& pool, QObject* parent)
    : QObject(parent)
    , m_svgPath(svgPath)
    , m_outputPath(outputPath)
    , m_done(std::move(done))
    , m_pool(pool)
{
    connect(&m_watcher, &QFutureWatcher<bool>::finished, this, [this] {
        if (m_done)
            std::exchange(m_done, {})(m_watcher.result());
    });
}

StillRenderer::~StillRenderer()
{
    // The drawing may still run; its result is no longer wanted.
    m_watcher.disconnect();
}

void StillRenderer::start()
{
    m_watcher.setFuture(QtConcurrent::run(&m_pool, &StillRenderer::render, m_svgPath, m_outputPath));
}

bool StillRenderer::render(const QString& svgPath, const QString& outputPath)
{
    const auto svg = RegularFile::read(svgPath, CustomWallpaperStore::kMaxBytes);
    if (!svg)
        return false;
    const QImage still = SvgWallpaperPlayer::renderFlat(*svg, kSize, SvgWallpaperPlayer::kStillTime);
    if (still.isNull())
        return false;
    // Written beside and renamed into place: a crash mid-write never leaves
    // a broken still that would be taken for a finished one.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || !still.save(&output, "JPG", 90))
        return false;
    return output.commit();
}
