#include "Ui/Layouts/LayoutItems.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A shown column of two labels and a stretch, as a rebuilt list has.
struct Column {
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    QPointer<QLabel> first = new QLabel(QStringLiteral("a"));
    QPointer<QLabel> second = new QLabel(QStringLiteral("b"));

    Column()
    {
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch();
        host.show();
    }
};

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(LayoutItems, DeleteAllEmptiesTheLayoutAndDeletesItsWidgetsAtOnce)
{
    Column column;
    LayoutItems::deleteAll(column.layout);
    EXPECT_EQ(column.layout->count(), 0);
    EXPECT_TRUE(column.first.isNull());
    EXPECT_TRUE(column.second.isNull());
}

TEST(LayoutItems, DeleteAllLaterHidesNowAndDeletesOnALaterTurn)
{
    Column column;
    LayoutItems::deleteAllLater(column.layout);
    EXPECT_EQ(column.layout->count(), 0);
    // Still alive: a row's button may be inside its own click handler.
    ASSERT_FALSE(column.first.isNull());
    ASSERT_FALSE(column.second.isNull());
    EXPECT_FALSE(column.first->isVisible());
    EXPECT_FALSE(column.second->isVisible());
    runDeferredDeletes();
    EXPECT_TRUE(column.first.isNull());
    EXPECT_TRUE(column.second.isNull());
}
