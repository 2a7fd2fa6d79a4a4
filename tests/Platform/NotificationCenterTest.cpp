#include "Platform/NotificationCenter.h"
#include "Platform/Coalescer.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameInOrderAndStopsWithTheContext)
{
    NotificationCenter center;
    QStringList seen;
    auto context = std::make_unique<QObject>();
    center.observe(QStringLiteral("zelt.a"), context.get(), [&](const Notification& n) {
        seen << QStringLiteral("first:") + n.userInfo.value(QStringLiteral("tab")).toString();
    });
    center.observe(
        QStringLiteral("zelt.a"), context.get(), [&](const Notification&) { seen << QStringLiteral("second"); });
    center.observe(QStringLiteral("zelt.b"), context.get(), [&](const Notification&) { seen << QStringLiteral("b"); });

    center.post(QStringLiteral("zelt.a"), {{QStringLiteral("tab"), QStringLiteral("wallpaper")}});
    EXPECT_EQ(seen, (QStringList {QStringLiteral("first:wallpaper"), QStringLiteral("second")}))
        << "a post on the main thread is delivered before post() returns";

    context.reset();
    center.post(QStringLiteral("zelt.a"));
    center.post(QStringLiteral("zelt.b"));
    EXPECT_EQ(seen.size(), 2);
}

TEST(NotificationCenter, PostFromAnotherThreadArrivesOnTheMainThread)
{
    NotificationCenter center;
    QObject context;
    QThread* deliveredOn = nullptr;
    int count = 0;
    center.observe(QStringLiteral("zelt.integrations.changed"), &context, [&](const Notification&) {
        deliveredOn = QThread::currentThread();
        ++count;
    });

    std::unique_ptr<QThread> worker(QThread::create([&] { center.post(QStringLiteral("zelt.integrations.changed")); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(count, 0) << "not delivered on the posting thread";
    for (int i = 0; i < 50 && count == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(Coalescer, BurstRunsOncePerEventLoopTurn)
{
    int runs = 0;
    Coalescer relayout([&] { ++runs; });
    for (int i = 0; i < 10; ++i)
        relayout.trigger();
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    relayout.trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}
