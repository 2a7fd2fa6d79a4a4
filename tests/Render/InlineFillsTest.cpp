// A frame's drawing runs on a thread of Qt's global pool, so the raster
// engine fills in place rather than queueing pieces there.
#include "Render/InlineFills.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// The program keeps the global pool to one thread; a task that queued
// more work there and waited for it would never finish.
class InlineFillsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_threads = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }

private:
    int m_threads = 0;
};

QImage disc()
{
    QImage image(900, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 120, 200, 180));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(10.5, 20.25, 870, 850));
    // Scaled smoothly: another step the raster engine splits when it can.
    painter.drawImage(QRectF(100, 100, 700, 650), image, QRectF(0, 0, 450, 450));
    return image;
}

TEST_F(InlineFillsTest, WorkRunsToItsEndOnAPoolThreadAndNestedWorkInPlace)
{
    const QThread* caller = QThread::currentThread();
    bool onPoolThread = false;
    bool nestedInPlace = false;
    InlineFills::run([&] {
        onPoolThread = QThreadPool::globalInstance()->contains(QThread::currentThread());
        const QThread* outer = QThread::currentThread();
        InlineFills::run([&] { nestedInPlace = QThread::currentThread() == outer; });
    });
    EXPECT_TRUE(onPoolThread);
    EXPECT_TRUE(nestedInPlace);
    EXPECT_EQ(QThread::currentThread(), caller);
}

TEST_F(InlineFillsTest, LargeFillsDrawTheSamePixelsAsOnTheCaller)
{
    QImage inPool;
    InlineFills::run([&] { inPool = disc(); });
    EXPECT_EQ(inPool, disc());
}

} // namespace
