// The widgets stacked over a view that draws through a window of its own
// are shown as pictures, taken again only when they paint.
#include "Wallpapers/Engine/CoveringLayers.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

class Swatch : public QWidget
{
public:
    Swatch(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
    }
    void setColor(QColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// Draws one small spot somewhere within itself, or nothing.
class Spot : public QWidget
{
public:
    using QWidget::QWidget;
    std::optional<QRect> spot;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (spot)
            QPainter(this).fillRect(*spot, Qt::white);
    }
};

struct Shown {
    QImage picture;
    QRectF where;
    int z = -1;
};

// A window as the desktop's: a root holding the scene's view below a
// widget layer, and a pet layer above the root.
class CoveringLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 120);
        root = new QWidget(&window);
        root->setGeometry(0, 0, 200, 120);
        view = new QWidget(root);
        view->setGeometry(0, 0, 200, 120);
        widgets = new Swatch(Qt::red, root);
        widgets->setGeometry(20, 10, 60, 40);
        pet = new Swatch(Qt::blue, &window);
        pet->setGeometry(100, 70, 30, 30);
        layers = new CoveringLayers(view);
        QObject::connect(layers, &CoveringLayers::pictureChanged,
            [this](QWidget* layer, const QImage& picture, const QRectF& where, int z) {
                shown[layer] = {picture, where, z};
            });
        QObject::connect(layers, &CoveringLayers::layerGone, [this](QWidget* layer) { shown.remove(layer); });
        window.show();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QWidget window;
    QWidget* root = nullptr;
    QWidget* view = nullptr;
    Swatch* widgets = nullptr;
    Swatch* pet = nullptr;
    CoveringLayers* layers = nullptr;
    QHash<QWidget*, Shown> shown;
};

} // namespace

TEST_F(CoveringLayersTest, EveryWidgetAboveTheViewIsShownInStackingOrder)
{
    ASSERT_EQ(layers->layers(), (QList<QWidget*> {widgets, pet}));
    ASSERT_TRUE(shown.contains(widgets));
    ASSERT_TRUE(shown.contains(pet));
    EXPECT_EQ(shown[widgets].where, QRectF(20, 10, 60, 40));
    EXPECT_EQ(shown[pet].where, QRectF(100, 70, 30, 30));
    EXPECT_LT(shown[widgets].z, shown[pet].z);
    EXPECT_EQ(shown[widgets].picture.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(CoveringLayersTest, APictureIsTakenAgainOnlyWhenItsWidgetPaints)
{
    const int before = layers->captures();
    // Nothing painting, nothing taken, however many turns pass.
    settle();
    EXPECT_EQ(layers->captures(), before);

    // Changes within one turn make one picture, of the last state.
    widgets->setColor(Qt::green);
    widgets->repaint();
    widgets->setColor(Qt::cyan);
    widgets->repaint();
    settle();
    EXPECT_EQ(layers->captures(), before + 1);
    EXPECT_EQ(shown[widgets].picture.pixelColor(5, 5), QColor(Qt::cyan));
}

TEST_F(CoveringLayersTest, HiddenLoweredAndNewWidgetsAreFollowed)
{
    pet->hide();
    settle();
    EXPECT_FALSE(shown.contains(pet));

    widgets->lower(); // now under the view: the view covers it
    settle();
    EXPECT_FALSE(shown.contains(widgets));

    auto* overlay = new Swatch(Qt::yellow, root);
    overlay->setGeometry(0, 0, 10, 10);
    overlay->show();
    settle();
    EXPECT_EQ(layers->layers(), (QList<QWidget*> {overlay}));
    EXPECT_EQ(shown[overlay].picture.pixelColor(2, 2), QColor(Qt::yellow));

    overlay->move(50, 60);
    settle();
    EXPECT_EQ(shown[overlay].where, QRectF(50, 60, 10, 10));
}

TEST_F(CoveringLayersTest, OnlyTheDrawnPartOfALayerBecomesAPicture)
{
    // A layer over the whole window that draws a little (a column with one
    // widget) is shown as that little; one that draws nothing, as nothing.
    auto* column = new Spot(root);
    column->setGeometry(0, 0, 200, 120);
    column->spot = QRect(30, 40, 10, 5);
    column->show();
    settle();
    ASSERT_TRUE(shown.contains(column));
    EXPECT_EQ(shown[column].where, QRectF(30, 40, 10, 5));
    EXPECT_EQ(shown[column].picture.size(), QSize(10, 5));

    column->spot.reset();
    column->update();
    settle();
    ASSERT_TRUE(shown.contains(column));
    EXPECT_TRUE(shown[column].picture.isNull());
}
