/*
 * Builds a tour page whose preview and chips both follow the preferences store. A chip click runs
 * choose(), which writes to the store and touches no widget; the store's change signals then bring
 * control to refresh(), which swaps the scene and restyles the chips. Changes made elsewhere in
 * the store reach the page by the same route. m_shown remembers which scene the frame was last set
 * to, so that a signal that changes nothing visible does not restart the animation.
 */
#include "Features/Onboarding/OnboardingWallpapersPage.h"

#include "Features/Onboarding/OnboardingChip.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTourLayout.h"
#include "State/PreferencesStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The frame's fixed size and its mask both come from this value, so the mask is computed once and
// not on resize.
constexpr QSize kPreview(360, 210);

// The preview's frame: the scene inside, clipped to rounded corners, a thin
// white edge drawn over it.
class SceneFrame : public QWidget
{
public:
    explicit SceneFrame(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kPreview);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(), QSizeF(kPreview)), 14, 14);
        // A child widget is not clipped to its parent's rounded look, so the scene needs a mask of
        // its own. A region has hard pixel edges; the antialiased line drawn on top softens them.
        m_mask = QRegion(path.toFillPolygon().toPolygon());
    }

    // Needs makeEdge() to have run, because the scene is stacked under the edge; a newly added
    // child would otherwise lie on top and cover the line.
    void hold(QWidget* scene)
    {
        scene->setParent(this);
        scene->setGeometry(rect());
        scene->setMask(m_mask);
        // setParent() hides a widget, so it has to be shown again.
        scene->show();
        scene->stackUnder(m_edge);
    }

    void makeEdge()
    {
        m_edge = new Edge(this);
        m_edge->setGeometry(rect());
        m_edge->raise();
    }

private:
    class Edge : public QWidget
    {
    public:
        explicit Edge(QWidget* parent)
            : QWidget(parent)
        {
            // The edge covers the whole frame and would otherwise take the mouse events meant for
            // the scene.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(OnboardingStyle::white(0.14), 1));
            // Half a pixel inwards puts the 1-pixel line fully inside the widget, and the radius
            // shrinks with it: 14 - 0.5 = 13.5.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        }
    };

    QRegion m_mask;
    QWidget* m_edge = nullptr;
};

} // namespace

// The order matters: the chips are created in it, and refresh() pairs chip i with entry i.
const std::vector<LiveWallpaperID>& OnboardingWallpapersPage::scenes()
{
    static const std::vector<LiveWallpaperID> list
        = {LiveWallpaperID::rain, LiveWallpaperID::mist, LiveWallpaperID::jellies};
    return list;
}

// The fallback is for display and is not written back. With rain stored but the background not
// live, this gives jellies while the store keeps rain.
LiveWallpaperID OnboardingWallpapersPage::shownScene(const PreferencesStore& prefs)
{
    const std::vector<LiveWallpaperID>& list = scenes();
    if (prefs.backgroundMode() == BackgroundMode::live
        && std::find(list.begin(), list.end(), prefs.liveWallpaper()) != list.end())
        return prefs.liveWallpaper();
    return LiveWallpaperID::jellies;
}

OnboardingWallpapersPage::OnboardingWallpapersPage(
    const QColor& tint, PreferencesStore& prefs, SceneFactory makeScene, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_prefs(prefs)
    , m_makeScene(std::move(makeScene))
    , m_shown(shownScene(prefs))
{
    auto* frame = new SceneFrame(nullptr);
    frame->makeEdge();
    m_frame = frame;

    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addStretch(1);
    for (const LiveWallpaperID scene : scenes()) {
        auto* chip = new OnboardingChip(title(scene), {}, true, controls);
        // chip() finds a chip by this name, so both must build it the same way.
        chip->setObjectName(QStringLiteral("scene.") + rawValue(scene));
        connect(chip, &OnboardingChip::clicked, this, [this, scene] { choose(scene); });
        chips->addWidget(chip);
        m_chips.push_back(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    column->addWidget(OnboardingStyle::label(
        QStringLiteral("11 more scenes, and create your own with AI"), 11.5, QFont::Normal, 0.5, controls));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingTourLayout(QStringLiteral("Live wallpapers"),
        QStringLiteral("Gently animated scenes that use almost no battery and keep the left side calm for your "
                       "widgets. They can even follow the weather outside."),
        frame, controls, this));

    connect(&prefs, &PreferencesStore::liveWallpaperChanged, this, &OnboardingWallpapersPage::refresh);
    connect(&prefs, &PreferencesStore::backgroundModeChanged, this, &OnboardingWallpapersPage::refresh);
    m_shown = shownScene(prefs);
    // The first scene is built here because refresh() builds one just when the scene differs from
    // m_shown, and at this point they are equal.
    if (m_makeScene) {
        if (QWidget* scene = m_makeScene(m_shown, nullptr)) {
            static_cast<SceneFrame*>(m_frame)->hold(scene);
            m_scene = scene;
        }
    }
    refresh();
}

// Returns null for a scene that has no chip.
OnboardingChip* OnboardingWallpapersPage::chip(LiveWallpaperID scene) const
{
    for (OnboardingChip* chip : m_chips) {
        if (chip->objectName() == QStringLiteral("scene.") + rawValue(scene))
            return chip;
    }
    return nullptr;
}

void OnboardingWallpapersPage::choose(LiveWallpaperID scene)
{
    // Both are written on every tap, also when nothing changes, so the
    // desktop always ends up on what the user just picked.
    m_prefs.setLiveWallpaper(scene);
    // The scene goes first: with the mode first, listeners could see live mode with the previous
    // scene still stored.
    m_prefs.setBackgroundMode(BackgroundMode::live);
}

void OnboardingWallpapersPage::refresh()
{
    const LiveWallpaperID shown = shownScene(m_prefs);
    // One tap can lead here twice. From a non-live background, tapping rain first stores the
    // scene, which still shows as jellies, so nothing is rebuilt; the switch to live then gives
    // rain and builds it.
    if (shown != m_shown && m_makeScene) {
        delete m_scene;
        // The factory may return null; the frame then stays empty and sceneView() returns null.
        m_scene = m_makeScene(shown, nullptr);
        if (m_scene)
            static_cast<SceneFrame*>(m_frame)->hold(m_scene);
    }
    // Updated even without a factory, so shown() and the chips still agree with the store.
    m_shown = shown;
    QColor border = m_tint;
    border.setAlphaF(0.8f);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const bool on = scenes()[i] == shown;
        OnboardingChip::Look look;
        look.font = OnboardingStyle::font(12, QFont::DemiBold);
        look.textColor = OnboardingStyle::white(on ? 1.0 : 0.7);
        look.fill = OnboardingStyle::white(on ? 0.18 : 0.07);
        look.border = on ? border : QColor(Qt::transparent);
        look.borderWidth = 1;
        look.padX = 14;
        look.padY = 6;
        m_chips[i]->setLook(look);
    }
}
