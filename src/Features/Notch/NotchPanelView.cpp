/*
 * Draws the panel as a graphics scene with one black body item and, as that item's child, a proxy
 * that holds live widgets. Three animators carry the numbers that move: the shape's values, the
 * reveal of the content and the drop highlight. Model signals only set their targets; each
 * animator frame ends in layoutScene, which reads all three and writes the result to the scene.
 * mountContent builds or destroys the widgets, and measureContent reports their natural size to
 * the model, whose signal then sends the open shape after it.
 */
#include "Features/Notch/NotchPanelView.h"

#include "Features/Notch/NotchAnimator.h"
#include "Features/Notch/NotchPanelHeader.h"
#include "Features/Notch/NotchShape.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/WallpaperContentView.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Palette.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Indexes of the shape animator's values.
enum ShapeValue { kWidth, kHeight, kTop, kBottom, kShadowOpacity, kShadowRadius, kShadowY, kShapeValues };

// Content never taller than this is measured (the panel scales the rest).
constexpr int kUnlimitedHeight = 20000;

} // namespace

// The black shape with its shadow and drop outline; clips the content to
// the outline.
class NotchPanelView::Body : public QGraphicsItem
{
public:
    Body()
    {
        // The proxy is a child of this item and is cut at shape(), so content larger than a still
        // growing outline does not show outside it.
        setFlag(ItemClipsChildrenToShape);
        setCacheMode(NoCache);
    }

    void set(const QRectF& frame, const NotchShape& shape, double shadowOpacity, double shadowRadius, double shadowY,
        const QColor& highlight)
    {
        // Must run before the fields change: the scene asks boundingRect for the old area, which
        // it has to repaint.
        prepareGeometryChange();
        m_frame = frame;
        m_path = shape.path(frame);
        m_shadowOpacity = shadowOpacity;
        m_shadowRadius = shadowRadius;
        m_shadowY = shadowY;
        m_highlight = highlight;
        update();
    }

    const QPainterPath& path() const { return m_path; }
    QRectF frame() const { return m_frame; }

    QRectF boundingRect() const override
    {
        // The widest shadow stroke reaches m_shadowRadius past the outline; 2 more leave room for
        // the highlight pen and antialiasing. The open shape's 26 and 14 give 28 on the left, top
        // and right, and 42 below.
        const double r = m_shadowRadius + 2;
        return m_frame.adjusted(-r, -r, r, r + m_shadowY);
    }
    QPainterPath shape() const override { return m_path; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (m_path.isEmpty())
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        if (m_shadowOpacity > 0.005) {
            // A soft shadow from a few widening strokes of the outline: far
            // cheaper than blurring the shape, or than joining paths, on every
            // frame of the spring.
            constexpr int kLayers = 6;
            // The layers add up: next to the outline all six strokes overlap, at the far edge only
            // the widest remains. An opacity of 0.55 gives each about 0.092.
            const QColor layerColour = QColor::fromRgbF(0, 0, 0, float(m_shadowOpacity / kLayers));
            const QPainterPath shadow = m_path.translated(0, m_shadowY);
            painter->fillPath(shadow, layerColour);
            for (int i = kLayers; i >= 1; --i) {
                const double spread = m_shadowRadius * double(i) / kLayers;
                // A stroke is centred on its path, so a pen of twice the spread reaches one spread
                // outwards. For a radius of 26 the reach falls from 26 to about 4.3.
                painter->strokePath(shadow, QPen(layerColour, 2 * spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            }
        }
        painter->setBrush(Qt::black);
        painter->drawPath(m_path);
        if (m_highlight.alphaF() > 0.005) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(m_highlight, 2));
            painter->drawPath(m_path);
        }
    }

private:
    QRectF m_frame;
    QPainterPath m_path;
    double m_shadowOpacity = 0;
    double m_shadowRadius = 0;
    double m_shadowY = 0;
    QColor m_highlight {Qt::transparent};
};

// The shape and reveal animators start at the values of the model's current phase, so a view made
// for an open panel does not animate in. shapeTarget already runs in the initialiser list and
// reads m_model, which therefore has to stay declared before m_shape.
NotchPanelView::NotchPanelView(AppState& state, PreferencesStore& prefs, const BackgroundProviders& backgrounds,
    NotchPanelModel& model, WidgetViewFactory& factory, NotchDropTarget* dropTarget, const QSize& windowSize,
    QWidget* parent)
    : QGraphicsView(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_backgrounds(backgrounds)
    , m_model(model)
    , m_factory(factory)
    , m_dropTarget(dropTarget)
    , m_shape(new NotchAnimator(shapeTarget(model.phase()), this))
    , m_reveal(new NotchAnimator({model.phase() == NotchPanelModel::Phase::open ? 1.0 : 0.0}, this))
    , m_highlight(new NotchAnimator({0.0}, this))
    , m_remeasure(new Coalescer([this] { measureContent(); }, this))
{
    setObjectName(QStringLiteral("NotchPanelView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);

    auto* scene = new QGraphicsScene(this);
    // The items move on nearly every frame and there are very few of them, so searching them all
    // costs less than keeping an index up to date.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);
    // Has to exist before the first resize event or animator frame, since layoutScene uses it
    // unchecked.
    m_body = new Body;
    scene->addItem(m_body);
    resize(windowSize);
    // With the scene rect equal to the view, top-left alignment and no scroll bars, scene
    // coordinates are view pixels; layoutScene and shapeFrame count on that.
    scene->setSceneRect(QRectF(QPointF(0, 0), windowSize));

    connect(&model, &NotchPanelModel::phaseChanged, this, &NotchPanelView::phaseChanged);
    connect(&model, &NotchPanelModel::contentMountedChanged, this, &NotchPanelView::mountContent);
    connect(&model, &NotchPanelModel::contentSizeChanged, this, [this] {
        // The open shape follows the content's size with the open spring.
        if (m_model.phase() == NotchPanelModel::Phase::open)
            m_shape->animateTo(shapeTarget(NotchPanelModel::Phase::open), NotchMotion::Kind::openSpring);
        // Runs in every phase, because the content is centred by its own width.
        layoutScene();
    });
    connect(&model, &NotchPanelModel::geometryChanged, this, [this] {
        m_shape->jumpTo(shapeTarget(m_model.phase()));
        // The header and the room for the widgets follow the notch.
        if (m_content) {
            // The header gets the notch size only when it is built, and the widgets get their room
            // only at mounting. mountContent(true) returns early while content exists, so the old
            // content has to go first.
            mountContent(false);
            mountContent(m_model.contentMounted());
        }
    });
    connect(&model, &NotchPanelModel::dropTargetedChanged, this, [this](bool targeted) {
        // The value becomes the alpha of the accent outline in layoutScene.
        m_highlight->animateTo({targeted ? 0.75 : 0.0}, NotchMotion::Fade {0, 0.18, true});
    });
    for (NotchAnimator* animator : {m_shape, m_reveal, m_highlight})
        connect(animator, &NotchAnimator::frame, this, &NotchPanelView::layoutScene);
    // The model may have mounted its content before the signal was connected, so the current state
    // is taken over by hand.
    if (model.contentMounted())
        mountContent(true);
    layoutScene();
}

NotchPanelView::~NotchPanelView() = default;

Palette NotchPanelView::panelPalette(const Palette& wallpaper)
{
    // Starts from a default Palette, so only the accent carries over from the wallpaper.
    Palette palette;
    palette.top = Qt::black;
    palette.bottom = Qt::black;
    palette.accent = ColorHelpers::mix(wallpaper.accent, Qt::white, 0.12);
    palette.text = QColor::fromRgbF(1, 1, 1, 0.94f);
    palette.cardFill = QColor::fromRgbF(1, 1, 1, 0.07f);
    return palette;
}

// The order of the list must match ShapeValue, by which layoutScene reads it. Closed differs from
// the middle case only in shadow opacity, 0 against 0.28, so that shadow fades without changing
// its radius or offset.
QVector<double> NotchPanelView::shapeTarget(NotchPanelModel::Phase phase) const
{
    const QSizeF size = m_model.shapeSize(phase);
    const bool open = phase == NotchPanelModel::Phase::open;
    const double opacity = phase == NotchPanelModel::Phase::closed ? 0 : (open ? 0.55 : 0.28);
    return {size.width(), size.height(), m_model.topRadius(phase), m_model.bottomRadius(phase), opacity,
        open ? 26.0 : 10.0, open ? 14.0 : 4.0};
}

void NotchPanelView::phaseChanged(NotchPanelModel::Phase phase, NotchMotion::Kind motion)
{
    m_shape->animateTo(shapeTarget(phase), motion);
    const bool open = phase == NotchPanelModel::Phase::open;
    const double target = open ? 1.0 : 0.0;
    // Going between two phases that are not open leaves the target at 0, and a fade already
    // running is not started again.
    if (m_reveal->target().value(0) != target) {
        // The shape opens first and the content follows; on the way back the
        // content is gone before the shape has shrunk.
        const NotchMotion::Fade fade = open ? NotchMotion::Fade {0.07, 0.3, true} : NotchMotion::Fade {0, 0.12, false};
        // The fade has its own timing and knows nothing of the motion, so a change without motion
        // has to be turned into a jump here.
        if (motion == NotchMotion::Kind::none)
            m_reveal->jumpTo({target});
        else
            m_reveal->animateTo({target}, fade);
    }
}

// Safe to repeat in both directions: unmounting skips what is already gone, and mounting returns
// when content exists. m_content, m_proxy and m_widgets are set and cleared together.
void NotchPanelView::mountContent(bool mounted)
{
    if (!mounted) {
        if (m_proxy) {
            // A proxy deletes the widget it embeds; detaching it first leaves the content to be
            // deleted once, below.
            m_proxy->setWidget(nullptr);
            delete m_proxy;
            m_proxy = nullptr;
        }
        // The QPointer clears itself, but m_widgets is a plain pointer to a descendant that dies
        // here too, so it must be cleared before layoutScene or a later measure.
        delete m_content.data();
        m_widgets = nullptr;
        layoutScene();
        return;
    }
    if (m_content)
        return;
    const NotchGeometry& g = m_model.geometry();
    // Created without a parent, because a proxy accepts only a top-level widget; the proxy owns it
    // from setWidget on.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("NotchPanelContent"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new NotchPanelHeader(m_state, g.notchSize.width(), g.notchSize.height()));
    auto* area = new QWidget;
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(22, 10, 22, 22);
    m_widgets = new WallpaperContentView(m_state, m_prefs, WallpaperContentView::Style::panel, std::nullopt, m_factory);
    const Palette palette = panelPalette(Palette::resolve(m_prefs, m_state, m_backgrounds));
    // Kept in the view as well, since the drop outline is drawn in this colour.
    m_accent = palette.accent;
    m_widgets->setPalette(palette);
    // The 48 covers the area's side margins of 22 each, with 4 to spare: a maximum panel width of
    // 900 leaves 852 for the widgets.
    m_widgets->setAvailable(QSize(int(g.maxPanelSize.width()) - 48, kUnlimitedHeight));
    m_widgets->refresh();
    areaLayout->addWidget(m_widgets, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(area);
    m_content = content;
    // Connected after refresh, so the first build does not measure content that is not yet in its
    // proxy; the call at the end of this method does that.
    connect(m_widgets, &WallpaperContentView::rebuilt, this, &NotchPanelView::measureContent);
    // A widget whose content grows or shrinks while the panel is open (a
    // longer text, one more volume) keeps its views: it is measured again,
    // once per turn however many announce a change, and the shape follows.
    connect(m_widgets, &WallpaperContentView::contentChanged, m_remeasure, &Coalescer::trigger);
    // m_widgets is the context object, so the connection ends with the widgets and the lambda
    // cannot run after unmounting.
    connect(&m_state, &AppState::nowChanged, m_widgets, [this] {
        const Palette resolved = panelPalette(Palette::resolve(m_prefs, m_state, m_backgrounds));
        m_accent = resolved.accent;
        m_widgets->setPalette(resolved);
    });

    // The body is never moved from the scene's origin, so positions set on this child are scene
    // positions too.
    m_proxy = new QGraphicsProxyWidget(m_body);
    // The widgets are drawn once into a cache and the cache is scaled and
    // faded while the springs run; a widget that changes redraws it.
    m_proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    m_proxy->setWidget(content);
    measureContent();
}

void NotchPanelView::measureContent()
{
    if (!m_content || !m_widgets)
        return;
    // A widget that changed its size has only told its own parent so far;
    // the layouts above it learn of it one posted event at a time, and each
    // keeps what it last read of its children. Every container of the
    // content forgets what it measured, so this measure is the whole new one.
    for (QWidget* widget : m_content->findChildren<QWidget*>()) {
        if (QLayout* layout = widget->layout()) {
            layout->invalidate();
            widget->updateGeometry();
        }
    }
    // The widget area takes the natural size of its arrangement, not the
    // whole room it was offered.
    QLayout* inner = m_widgets->layout();
    // An arrangement without a layout counts as empty and takes no room.
    const QSize natural = inner ? inner->sizeHint().boundedTo(m_widgets->available()) : QSize(0, 0);
    // The fixed size changes what the layouts above would answer, so they are invalidated once
    // more, from the inside out, before the total is read.
    m_widgets->setFixedSize(natural);
    if (QLayout* area = m_widgets->parentWidget()->layout())
        area->invalidate();
    m_content->layout()->invalidate();
    QSize size = m_content->layout()->sizeHint();
    // Keeps the content at least 120 wider than the notch, rounded up: a notch of 200.5 gives 321.
    size.setWidth(std::max(size.width(), int(std::ceil(m_model.geometry().notchSize.width() + 120))));
    m_content->setFixedSize(size);
    m_model.setContentSize(QSizeF(size));
    // Places the content at its new size even if the model has no change to announce.
    layoutScene();
}

// Null while the content is not mounted.
QWidget* NotchPanelView::content() const
{
    return m_content;
}

QRectF NotchPanelView::shapeFrame() const
{
    return m_body->frame();
}

double NotchPanelView::reveal() const
{
    return m_reveal->value(0);
}

void NotchPanelView::layoutScene()
{
    const QVector<double>& v = m_shape->values();
    // A spring can swing past its target, and a negative size would give a frame turned inside
    // out.
    const double width = std::max(0.0, v[kWidth]);
    const double height = std::max(0.0, v[kHeight]);
    const double top = v[kTop];
    // The outline draws its straight sides one top radius inside the frame, so the frame is
    // widened by that much on both sides. A width of 200 with a radius of 10 gives a frame of 220,
    // which starts at 290 in a view 800 wide.
    const double frameWidth = width + 2 * top;
    const QRectF frame((this->width() - frameWidth) / 2, 0, frameWidth, height);
    QColor highlight = m_accent;
    highlight.setAlphaF(float(std::clamp(m_highlight->value(0), 0.0, 1.0)));
    m_body->set(frame, NotchShape {top, v[kBottom]}, v[kShadowOpacity], v[kShadowRadius], v[kShadowY], highlight);

    if (m_proxy && m_content) {
        const double reveal = std::clamp(m_reveal->value(0), 0.0, 1.0);
        const QSizeF content = m_content->size();
        // Scaling around the middle of the top edge keeps the content centred and hanging from the
        // top at any scale.
        m_proxy->setTransformOriginPoint(content.width() / 2, 0);
        m_proxy->setPos(frame.center().x() - content.width() / 2, 0);
        // The content grows the last 6 percent while it appears: a fitScale of 0.8 at half reveal
        // gives 0.8 * 0.97 = 0.776.
        m_proxy->setScale(m_model.fitScale() * (0.94 + 0.06 * reveal));
        m_proxy->setOpacity(reveal);
        // An invisible item gets no mouse events, so hidden widgets cannot be clicked.
        m_proxy->setVisible(reveal > 0.001);
        const double blur = 8 * (1 - reveal);
        // The blur shrinks from 8 to 0 and the effect goes once the reveal reaches 0.9375, so
        // settled content is drawn sharp and without the cost of an effect. The proxy owns the
        // effect, and setting null deletes it.
        if (blur > 0.5) {
            auto* effect = qobject_cast<QGraphicsBlurEffect*>(m_proxy->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsBlurEffect;
                effect->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
                m_proxy->setGraphicsEffect(effect);
            }
            effect->setBlurRadius(blur);
        } else if (m_proxy->graphicsEffect()) {
            m_proxy->setGraphicsEffect(nullptr);
        }
    }

    const QPainterPath& path = m_body->path();
    // Covers the outline in whole pixels, without the shadow; an outline without area gives an
    // empty region.
    const QRegion region = path.isEmpty() ? QRegion() : QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    // Frames that move only the reveal or the highlight leave the region alone and emit nothing.
    if (region != m_visibleRegion) {
        m_visibleRegion = region;
        Q_EMIT visibleRegionChanged(region);
    }
}

void NotchPanelView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Keeps scene coordinates equal to view pixels after the window changes size.
    scene()->setSceneRect(QRectF(QPointF(0, 0), size()));
    layoutScene();
}

bool NotchPanelView::viewportEvent(QEvent* event)
{
    const bool menu = event->type() == QEvent::ContextMenu;
    if ((!menu && event->type() != QEvent::ToolTip) || !m_proxy || !m_content)
        return QGraphicsView::viewportEvent(event);
    // The scene hands a context menu only to a proxy that has the keyboard
    // focus, which the panel never takes, and shows only its items' own
    // tooltips: both go to the content's widget under the pointer here.
    const QPoint at = menu ? static_cast<QContextMenuEvent*>(event)->pos() : static_cast<QHelpEvent*>(event)->pos();
    const QPoint global
        = menu ? static_cast<QContextMenuEvent*>(event)->globalPos() : static_cast<QHelpEvent*>(event)->globalPos();
    // Goes from view pixels through the scene to the content's own pixels, undoing position and
    // scale. For content 600 wide at scale 0.5, centred at 400, scene x 250 becomes content x 0.
    const QPoint onContent = m_proxy->mapFromScene(mapToScene(at)).toPoint();
    QWidget* target = m_content->rect().contains(onContent) ? m_content->childAt(onContent) : nullptr;
    if (!target) {
        if (!menu)
            QToolTip::hideText();
        // The event counts as handled over empty space too, so the view does not pass it on to the
        // scene.
        return true;
    }
    const QPoint local = target->mapFrom(m_content.data(), onContent);
    if (menu) {
        QContextMenuEvent forwarded(static_cast<QContextMenuEvent*>(event)->reason(), local, global);
        QCoreApplication::sendEvent(target, &forwarded);
    } else {
        QHelpEvent forwarded(QEvent::ToolTip, local, global);
        QCoreApplication::sendEvent(target, &forwarded);
        // A widget without a tooltip ignores the event, so an event nobody accepted means that an
        // older tip may still be showing.
        if (!forwarded.isAccepted())
            QToolTip::hideText();
    }
    return true;
}

// One local file among the URLs is enough; dropEvent leaves out the others.
bool NotchPanelView::dropIsValid(const QMimeData* mime) const
{
    if (m_model.phase() != NotchPanelModel::Phase::open || !m_dropTarget || !m_dropTarget->acceptsDrops() || !mime)
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

void NotchPanelView::dragEnterEvent(QDragEnterEvent* event)
{
    const bool valid = dropIsValid(event->mimeData());
    if (valid)
        m_model.setDropTargeted(true);
    event->setAccepted(valid);
    if (valid)
        event->acceptProposedAction();
}

void NotchPanelView::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on each move, because the phase or the drop target can change while the drag
    // hovers.
    if (dropIsValid(event->mimeData())) {
        // Always a copy, whatever the source proposed, so a source that offered a move has no
        // reason to remove its file.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void NotchPanelView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_model.setDropTargeted(false);
    event->accept();
}

void NotchPanelView::dropEvent(QDropEvent* event)
{
    // Comes before the checks because no leave event follows a drop; otherwise a refused drop
    // would leave the outline lit.
    m_model.setDropTargeted(false);
    if (m_model.phase() != NotchPanelModel::Phase::open || !m_dropTarget || !m_dropTarget->acceptsDrops()) {
        event->ignore();
        return;
    }
    QList<QUrl> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    // The empty list is tested first, so add is not called without files. A refusal by the target
    // is reported to the drag source as an ignored drop.
    if (files.isEmpty() || !m_dropTarget->add(files)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
