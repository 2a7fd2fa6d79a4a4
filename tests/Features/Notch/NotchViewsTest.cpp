/*
 * Checks what the notch's panel and toast views draw, measure and pass on to the widgets inside
 * them. The panel tests mount content through the model, let posted events run, open the panel
 * without animation, and then send Qt events to the view's viewport as a window system would.
 * Widgets appear there as scaled pictures, so points are mapped from widget to slot, content,
 * scene and viewport before an event is sent. The toast test drives its model directly and
 * compares the sizes the view measures with the limits of the shape.
 */
#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Features/Notch/NotchPanelHeader.h"
#include "Features/Notch/NotchPanelModel.h"
#include "Features/Notch/NotchPanelView.h"
#include "Features/Notch/NotchToastModel.h"
#include "Features/Notch/NotchToastView.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/WidgetSlot.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/WidgetView.h"

#include "support/ProgramViews.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsProxyWidget>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Stands in for the file shelf: `accepts` switches whether it takes drops, and `added` collects
// what it was given.
struct ShelfStandIn : NotchDropTarget {
    bool acceptsDrops() const override { return accepts; }
    bool add(const QList<QUrl>& files) override
    {
        added += files;
        return true;
    }
    bool accepts = true;
    QList<QUrl> added;
};

// A panel view with its real model and preferences. Just one kind of widget is placed in the
// notch, which is why tests can expect exactly one slot in the content. Replacing that kind's
// factory before open() puts a test's own widget there.
struct PanelViewRig {
    PanelViewRig()
    {
        for (const WidgetKind kind : WidgetKinds::allCases())
            prefs.set(kind, kind == WidgetKind::currentApp ? WidgetPlacement::notch : WidgetPlacement::off);
    }
    static void settle()
    {
        // Handling one posted event may post others, such as a layout after a measurement, so the
        // loop is given several rounds.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Content is mounted and settled first so that its size is known when the phase changes.
    // Without animation the shape then has its final size at once, and tests can measure it
    // directly.
    void open()
    {
        model.setContentMounted(true);
        settle();
        model.setPhase(NotchPanelModel::Phase::open, NotchMotion::Kind::none);
    }

    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    AppState state;
    ProgramViews program {&state};
    NotchGeometry geometry = NotchGeometry::measure(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
    NotchPanelModel model {geometry};
    ShelfStandIn shelf;
    QSize window {int(geometry.maxPanelSize.width()) + 88, int(geometry.maxPanelSize.height()) + 44};
    BackgroundProviders backgrounds;
    NotchPanelView view {state, prefs, backgrounds, model, program.views, &shelf, window};
};

} // namespace

TEST(NotchPanelHeader, PicksTheBatteryImageAndTint)
{
    const QColor dim = QColor::fromRgbF(1, 1, 1, 0.62f);
    const QColor red = QColor::fromRgbF(1.0f, 0.42f, 0.38f);
    const QColor green = QColor::fromRgbF(0.35f, 0.85f, 0.45f);
    struct Case {
        qint64 percentage;
        bool charging;
        bool present;
        const char* symbol;
        QColor tint;
    };
    // The levels go to the nearest quarter: 12 lies below the midpoint 12.5 and shows 0, 87 lies
    // below 87.5 and shows 75, 88 shows 100. Red applies under 20, so 19 and 20 share an image but
    // not a tint. Charging outranks a low level, and a missing battery outranks its 0 percent.
    const Case cases[] = {
        {12, false, true, "battery.0", red},
        {19, false, true, "battery.25", red},
        {20, false, true, "battery.25", dim},
        {62, false, true, "battery.50", dim},
        {87, false, true, "battery.75", dim},
        {88, false, true, "battery.100", dim},
        {40, true, true, "battery.100.bolt", green},
        {5, true, true, "battery.100.bolt", green},
        {0, false, false, "powerplug", dim},
    };
    for (const Case& c : cases) {
        BatteryInfo battery;
        battery.percentage = c.percentage;
        battery.isCharging = c.charging;
        battery.isPresent = c.present;
        EXPECT_EQ(NotchPanelHeader::batterySymbol(battery), QLatin1String(c.symbol)) << c.percentage;
        EXPECT_EQ(NotchPanelHeader::batteryTint(battery), c.tint) << c.percentage;
    }
}

TEST(NotchPanelView, MeasuresItsContentAndSpringsTheShapeToIt)
{
    PanelViewRig rig;
    QList<QRegion> regions;
    QObject::connect(&rig.view, &NotchPanelView::visibleRegionChanged, [&](const QRegion& r) { regions.append(r); });
    EXPECT_TRUE(rig.view.shapeFrame().isEmpty()) << "closed on a screen without a notch: nothing drawn";
    rig.open();
    ASSERT_NE(rig.view.content(), nullptr);
    const QSizeF content = rig.model.contentSize();
    // At least the notch's 190 and 120 more. The height must exceed 56, the sum of the header and
    // margins, or the widget got no room.
    EXPECT_GE(content.width(), 190 + 120);
    EXPECT_GT(content.height(), 24 + 10 + 22) << "the header, the margins and the widget";
    const QSizeF open = rig.model.openSize();
    const QRectF frame = rig.view.shapeFrame();
    // The drawn shape is 24 wider than the open size; as it is centred, that is 12 on each side.
    EXPECT_NEAR(frame.width(), open.width() + 24, 1e-6);
    EXPECT_NEAR(frame.height(), open.height(), 1e-6);
    EXPECT_NEAR(frame.center().x(), rig.window.width() / 2.0, 0.5) << "centred on the notch";
    EXPECT_EQ(frame.top(), 0) << "hanging from the top edge";
    ASSERT_FALSE(regions.isEmpty());
    EXPECT_TRUE(regions.last().boundingRect().intersects(frame.toAlignedRect()));
    EXPECT_DOUBLE_EQ(rig.view.reveal(), 1);

    // Closing without animation empties the region at once. Only then is the content unmounted, so
    // the shape is never open without it.
    rig.model.setPhase(NotchPanelModel::Phase::closed, NotchMotion::Kind::none);
    EXPECT_TRUE(regions.last().isEmpty());
    rig.model.setContentMounted(false);
    EXPECT_EQ(rig.view.content(), nullptr);
}

TEST(NotchPanelHeader, DrawsAPlugWithoutABatteryNotABatteryBeingCharged)
{
    // The images differ in a good share of their pixels from every battery
    // image, the charging one above all.
    BatteryInfo none;
    none.isPresent = false;
    // Both images are drawn in white, so their outlines differ in alpha alone, which is what the
    // loop compares.
    const QImage plug = Icons::image(NotchPanelHeader::batterySymbol(none), 32, Qt::white);
    for (const char* battery : {"battery.100.bolt", "battery.0", "battery.25", "battery.50", "battery.100"}) {
        const QImage other = Icons::image(QLatin1String(battery), 32, Qt::white);
        // Counts pixels where one image is nearly solid and the other nearly clear, so soft edges
        // do not add up. More than 128 of the 1024 pixels must differ.
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                differing += std::abs(qAlpha(plug.pixel(x, y)) - qAlpha(other.pixel(x, y))) > 128;
        }
        EXPECT_GT(differing, 32 * 32 / 8) << battery;
    }
}

TEST(NotchPanelView, LaysOutContentThatGrowsWhileOpenAgain)
{
    PanelViewRig rig;
    WidgetView* growing = nullptr;
    // Registered before open(), because the factory runs when the content is mounted. The pointer
    // is kept so that the test can resize the widget later.
    rig.program.views.registerKind(
        WidgetKind::currentApp,
        [&](const WidgetViewContext&) {
            growing = new WidgetView;
            growing->setFixedSize(300, 80);
            return growing;
        },
        [](const AppState&, const PreferencesStore&) { return true; });
    rig.open();
    rig.settle();
    ASSERT_NE(growing, nullptr);
    const QSizeF before = rig.model.contentSize();
    const QWidget* content = rig.view.content();

    growing->setFixedSize(300, 400);
    Q_EMIT growing->contentChanged();
    rig.settle();
    EXPECT_EQ(rig.view.content(), content) << "measured again, not rebuilt";
    // The widget grew by 320, but the slot draws it at a scale of its own, so only a gain of more
    // than 150 is asked for.
    EXPECT_GT(rig.model.contentSize().height(), before.height() + 150);
    EXPECT_EQ(rig.view.content()->size(), rig.model.contentSize().toSize()) << "nothing of it clipped";
    EXPECT_EQ(rig.model.openSize().height(), rig.model.contentSize().height()) << "the open shape follows";

    growing->setFixedSize(300, 80);
    Q_EMIT growing->contentChanged();
    rig.settle();
    EXPECT_EQ(rig.model.contentSize(), before) << "and shrinks back";
}

TEST(NotchPanelView, TakesFileDropsOnlyWhileOpenAndWhileTheShelfTakesThem)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"));
    struct Case {
        const char* name;
        bool open;
        bool shelf;
        QList<QUrl> urls;
        bool taken;
    };
    // The taken drop is the first case; the others each change one condition of it, so a failure
    // points to that condition.
    const Case cases[] = {
        {"open, shelf in the notch, a file", true, true, {file}, true},
        {"closing panel", false, true, {file}, false},
        {"shelf not in the notch", true, false, {file}, false},
        {"a web link is no file", true, true, {QUrl(QStringLiteral("https://example.org/a"))}, false},
    };
    for (const Case& c : cases) {
        PanelViewRig rig;
        rig.shelf.accepts = c.shelf;
        if (c.open)
            rig.open();
        QMimeData data;
        data.setUrls(c.urls);
        const QPoint at(rig.window.width() / 2, 40);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig.view.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken) << c.name;
        EXPECT_EQ(rig.model.dropTargeted(), c.taken) << c.name;
        // The drop is sent even where the drag was refused, to show that the shelf then gets
        // nothing. Either way the highlight must be off afterwards.
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig.view.viewport(), &drop);
        EXPECT_FALSE(rig.model.dropTargeted()) << c.name;
        EXPECT_EQ(rig.shelf.added.size(), c.taken ? 1 : 0) << c.name;
    }
}

TEST(NotchPanelView, HandsClicksOnTheOpenPanelToItsWidgets)
{
    // A widget with one button somewhere inside it, drawn at each size the
    // notch offers. The slot draws it as a picture: a click must still
    // reach the button itself, scaled with the picture.
    struct Case {
        const char* name;
        WidgetSizeOption size;
        bool clickBesideFirst;
        bool pressOnButton;
        bool releaseOnButton;
        int clicks;
    };
    const Case cases[] = {
        {"a click on the button", WidgetSizeOption::medium, false, true, true, 1},
        {"a click on the smaller widget", WidgetSizeOption::small, false, true, true, 1},
        {"a click on the larger widget", WidgetSizeOption::large, false, true, true, 1},
        {"released off the button", WidgetSizeOption::medium, false, true, false, 0},
        {"a click beside the button", WidgetSizeOption::medium, false, false, false, 0},
        {"a click beside the button, then one on it", WidgetSizeOption::medium, true, true, true, 1},
    };
    for (const Case& c : cases) {
        PanelViewRig rig;
        int clicks = 0;
        QPushButton* button = nullptr;
        rig.program.views.registerKind(
            WidgetKind::currentApp,
            [&](const WidgetViewContext&) {
                auto* view = new QWidget;
                auto* layout = new QVBoxLayout(view);
                // The margins and the 120 by 30 button make a 300 by 120 widget with the button at
                // 40,50 and its centre at 100,65. It sits off centre, so a wrong scale or offset
                // would tend to miss it.
                layout->setContentsMargins(40, 50, 140, 40);
                button = new QPushButton(QStringLiteral("Open"));
                button->setFixedSize(120, 30);
                QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
                layout->addWidget(button);
                return view;
            },
            [](const AppState&, const PreferencesStore&) { return true; });
        rig.prefs.setSize(WidgetKind::currentApp, c.size);
        rig.open();
        rig.settle();
        ASSERT_NE(rig.view.content(), nullptr) << c.name;
        ASSERT_NE(button, nullptr) << c.name;
        const QList<WidgetSlot*> drawn = rig.view.content()->findChildren<WidgetSlot*>();
        ASSERT_EQ(drawn.size(), 1) << c.name;
        WidgetSlot* slot = drawn.front();
        // As the panel's first paint does.
        slot->image(1.0);
        // Takes a point in the widget's own coordinates, scales it to the slot, and carries it
        // through the content and its graphics proxy to the viewport. The result is in whole
        // pixels, so a point can shift slightly.
        const auto toViewport = [&](const QPointF& onView) {
            const QPointF onContent = slot->mapTo(rig.view.content(), onView * slot->scale());
            return rig.view.mapFromScene(rig.view.content()->graphicsProxyWidget()->mapToScene(onContent));
        };
        const QPointF onButton = QRectF(button->geometry()).center();
        const QPointF beside = button->geometry().topLeft() - QPointF(20, 20);
        const auto click = [&](const QPointF& pressAt, const QPointF& releaseAt) {
            const QPoint press = toViewport(pressAt);
            const QPoint release = toViewport(releaseAt);
            QMouseEvent down(QEvent::MouseButtonPress, press, rig.view.viewport()->mapToGlobal(press), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rig.view.viewport(), &down);
            // A release names the left button as its cause but lists none as still held, as Qt
            // does for real ones.
            QMouseEvent up(QEvent::MouseButtonRelease, release, rig.view.viewport()->mapToGlobal(release),
                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rig.view.viewport(), &up);
        };
        // A press that hits no button must not leave anything behind that would swallow or
        // redirect the next click.
        if (c.clickBesideFirst)
            click(beside, beside);
        click(c.pressOnButton ? onButton : beside, c.releaseOnButton ? onButton : beside);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

namespace {

// A widget that notes what the pointer does to it and its one child.
struct PointerProbe : QWidget {
    QStringList heard;
    QWidget* child = nullptr;
    PointerProbe()
    {
        // Without tracking Qt delivers moves only while a button is held, and the hover test holds
        // none.
        setMouseTracking(true);
        setFixedSize(300, 120);
        child = new QWidget(this);
        child->setGeometry(200, 40, 60, 40);
        child->setToolTip(QStringLiteral("Inner"));
        // The child is a plain QWidget with no handlers of its own, so its enter and leave events
        // are noted through this filter. The filter passes them on and stops nothing.
        child->installEventFilter(this);
    }
    void note(const char* what, QWidget* who)
    {
        heard.append(QString::fromLatin1(what) + (who == this ? "" : "@child"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            note("enter", child);
        else if (event->type() == QEvent::Leave)
            note("leave", child);
        return QWidget::eventFilter(watched, event);
    }
    void enterEvent(QEnterEvent*) override { note("enter", this); }
    void leaveEvent(QEvent*) override { note("leave", this); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        heard.append(QStringLiteral("move %1").arg(event->position().x()));
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        heard.append(QStringLiteral("menu %1,%2").arg(event->pos().x()).arg(event->pos().y()));
    }
};

} // namespace

TEST(NotchPanelView, HandsHoverMenusAndTooltipsOnTheOpenPanelToItsWidgets)
{
    PanelViewRig rig;
    PointerProbe* probe = nullptr;
    rig.program.views.registerKind(
        WidgetKind::currentApp,
        [&](const WidgetViewContext&) {
            probe = new PointerProbe;
            return probe;
        },
        [](const AppState&, const PreferencesStore&) { return true; });
    rig.open();
    rig.settle();
    ASSERT_NE(probe, nullptr);
    const QList<WidgetSlot*> drawn = rig.view.content()->findChildren<WidgetSlot*>();
    ASSERT_EQ(drawn.size(), 1);
    WidgetSlot* slot = drawn.front();
    slot->image(1.0);
    QWidget* viewport = rig.view.viewport();
    const auto toViewport = [&](const QPointF& onProbe) {
        const QPointF onContent = slot->mapTo(rig.view.content(), onProbe * slot->scale());
        return rig.view.mapFromScene(rig.view.content()->graphicsProxyWidget()->mapToScene(onContent));
    };
    const auto moveTo = [&](const QPointF& onProbe) {
        const QPoint at = toViewport(onProbe);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    };

    // Moving in, onto the child and off it again, with no button held.
    moveTo(QPointF(20, 20));
    // The child covers x 200 to 260 and y 40 to 80, so this point is on it and the next one is off
    // it again.
    moveTo(QPointF(220, 60));
    moveTo(QPointF(40, 60));
    // Going onto the child is no leave for the probe, and coming back is no second enter. The
    // moves compare as text, so the x values must map back to exactly 20 and 40.
    EXPECT_EQ(probe->heard,
        (QStringList {QStringLiteral("enter"), QStringLiteral("move 20"), QStringLiteral("enter@child"),
            QStringLiteral("leave@child"), QStringLiteral("move 40")}));

    probe->heard.clear();
    const QPoint menuAt = toViewport(QPointF(50, 70));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, menuAt, viewport->mapToGlobal(menuAt));
    QCoreApplication::sendEvent(viewport, &menu);
    ASSERT_EQ(probe->heard.size(), 1);
    // Where it was asked for, give or take the rounding of the panel's scale.
    const QStringList place = probe->heard.first().mid(5).split(QLatin1Char(','));
    ASSERT_EQ(place.size(), 2) << probe->heard.first().toStdString();
    EXPECT_NEAR(place.at(0).toInt(), 50, 1);
    EXPECT_NEAR(place.at(1).toInt(), 70, 1);

    // This point lies on the child, so the tip must be the child's; the probe itself has none.
    const QPoint tipAt = toViewport(QPointF(230, 60));
    QHelpEvent tip(QEvent::ToolTip, tipAt, viewport->mapToGlobal(tipAt));
    QCoreApplication::sendEvent(viewport, &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Inner"));
    // The tooltip is shared by the whole application and would otherwise remain for later tests.
    QToolTip::hideText();
}

TEST(NotchToastView, SizesTheShapeToItsTextsWithinLimits)
{
    NotchToastModel model(NotchGeometry::measure(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)));
    NotchToastView view(model);
    view.resize(648, 164);
    NotchToastItem item;
    item.title = QStringLiteral("Done");
    // Setting a toast makes the view measure its texts and store the result in the model, so
    // contentSize() can be read right after.
    model.setToast(item);
    const QSizeF titleOnly = model.contentSize();
    // The badge (28) is taller than a title line, so it sets the row: the
    // notch's 24, 7 above the row and 12 below it. That is 7 more than the
    // shape's floor of notch + 40, which a toast therefore never shows.
    EXPECT_EQ(titleOnly.height(), 24 + 7 + 28 + 12);
    item.detail = QStringLiteral("Your 25 min timer is done");
    model.setToast(item);
    const QSizeF withDetail = model.contentSize();
    EXPECT_GT(withDetail.height(), titleOnly.height()) << "a detail adds a line";
    EXPECT_GT(withDetail.width(), titleOnly.width());
    item.detail = QString();
    model.setToast(item);
    EXPECT_EQ(model.contentSize(), titleOnly) << "an empty detail draws no second line";

    model.setShown(true, NotchMotion::Kind::none);
    // The opened shape is at least 190 + 96 = 286 wide, however short the title is.
    EXPECT_EQ(model.shapeSize(), QSizeF(190 + 96, titleOnly.height())) << "a short title opens to the notch + 96";
    item.detail = QStringLiteral("Your 25 min timer is done");
    model.setToast(item);
    EXPECT_EQ(model.shapeSize().height(), withDetail.height()) << "two lines: the shape follows the text column";
    item.title = QString(48, QLatin1Char('W'));
    model.setToast(item);
    EXPECT_GT(model.contentSize().width(), 560);
    EXPECT_EQ(model.shapeSize().width(), 560) << "a long title is clipped at 560";
    // Sets the size by hand, past what the texts would give, to reach both upper limits: 900 by
    // 300 is held to 560 by 120.
    model.setContentSize(QSizeF(900, 300));
    EXPECT_EQ(model.shapeSize(), QSizeF(560, 120));

    model.setShown(false, NotchMotion::Kind::none);
    // The hidden shape keeps 0.7 of the notch's width, 133 here, so a toast coming out widens as
    // it drops.
    EXPECT_EQ(model.shapeSize(), QSizeF(0.7 * 190, 0)) << "without a notch the hidden toast has no height";
    EXPECT_EQ(model.topRadius(false), 0);
    EXPECT_EQ(model.bottomRadius(false), 0);
    EXPECT_EQ(NotchToastView::defaultTint(), QColor::fromRgbF(0.62f, 0.70f, 1.0f));
}
