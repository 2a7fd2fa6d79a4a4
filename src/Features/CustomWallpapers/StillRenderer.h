#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QThreadPool;

// Makes the still picture of one SVG wallpaper: the frame its page shows a
// moment after loading, 1280 pixels wide at the page's 16:10, as a JPEG of
// quality 90 written atomically beside it. The drawing runs on the pool it
// is given; done(ok) comes back on the thread that started it, exactly once,
// unless the renderer is destroyed first.
class StillRenderer : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kSize {1280, 800};

    StillRenderer(const QString& svgPath, const QString& outputPath, std::function<void(bool ok)> done,
        QThreadPool& pool, QObject* parent = nullptr);
    ~StillRenderer() override;

    void start();

    // The work itself, on any thread: false when the file cannot be read,
    // is no drawing, or the JPEG cannot be written.
    static bool render(const QString& svgPath, const QString& outputPath);

private:
    QString m_svgPath;
    QString m_outputPath;
    std::function<void(bool)> m_done;
    QThreadPool& m_pool;
    QFutureWatcher<bool> m_watcher;
};
