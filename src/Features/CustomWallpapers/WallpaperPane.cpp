/*
 * Builds the settings pane for live wallpapers and keeps it in step with the stored preferences.
 * The constructor builds the cards once; the build methods leave pointers to the changing widgets
 * in members, and refresh() fills those from the preferences, the resolver's decision and the
 * hovered scene. Clicks and slider moves mostly go the other way: their handlers write to the
 * preferences store, whose change signal comes back through the coalescer to refresh(). The
 * gallery filter and the hover are kept outside that store, so their setters call refresh()
 * themselves. The widgets have to exist before the first refresh(), which uses them without null
 * checks.
 */
#include "Features/CustomWallpapers/WallpaperPane.h"

#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/CustomWallpapersSection.h"
#include "Features/CustomWallpapers/FilterChip.h"
#include "Features/CustomWallpapers/MoodTag.h"
#include "Features/CustomWallpapers/OtherBackgroundsCard.h"
#include "Features/CustomWallpapers/SceneCard.h"
#include "Features/CustomWallpapers/ScenePreview.h"
#include "Platform/Coalescer.h"
#include "Platform/Defaults.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "State/Setting.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/Settings/ToggleSwitch.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/Layouts/LayoutItems.h"
#include "Wallpapers/Engine/LiveWallpaper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Which scenes the gallery lists ("all" or a mood); kept across openings.
const Setting<QString>& filterSetting()
{
    // Built on the first call, so the key is not read during static initialisation. "all" is the
    // fallback handed to the setting.
    static const Setting<QString> row {WallpaperPane::filterKey, QStringLiteral("all")};
    return row;
}

// The scenes behind the "unwind" filter. Their order here is the order of the cards in the grid.
const QList<LiveWallpaperID> kUnwind {LiveWallpaperID::tide, LiveWallpaperID::ripple, LiveWallpaperID::breathe,
    LiveWallpaperID::jellies, LiveWallpaperID::mist, LiveWallpaperID::rain};

// A card row's leading symbol and its two texts.
QHBoxLayout* headerRow(const QString& symbol, const QString& title, SettingsText* detail)
{
    // The caller creates the detail text and hands it in, so it can keep the pointer and change
    // the words later, as the gallery does with its subtitle. The icon's 26 px and the 12 px
    // spacing put the texts 38 px from the left; rows that should line up under them use 38 as
    // their left margin.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new SymbolView(symbol, 16, SettingsStyle::Tone::primary);
    icon->setFixedWidth(26);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new SettingsText(title, 13, QFont::Medium));
    detail->setWrapping(true);
    texts->addWidget(detail);
    // The stretch gives the texts the width left over by the icon, which the wrapping detail
    // needs.
    row->addLayout(texts, 1);
    return row;
}

// The shared frame of the adaptive, gallery and widget opacity cards: the same 12 px padding, with
// only the gap between their rows chosen by the caller.
SettingsCard* card(int spacing)
{
    auto* frame = new SettingsCard(12, 0.04, 0);
    frame->contentLayout()->setContentsMargins(12, 12, 12, 12);
    frame->contentLayout()->setSpacing(spacing);
    return frame;
}

} // namespace

// The order matters: the build methods create the widgets, the signals are connected, then
// rebuildGrid() fills the grid that buildGallery() left empty, and refresh() comes last because it
// also walks the cards.
WallpaperPane::WallpaperPane(const Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("wallpaperPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(SettingsPaneRegistry::paneTitle(SettingsTab::wallpaper),
        SettingsPaneRegistry::paneSubtitle(SettingsTab::wallpaper)));

    QWidget* hero = buildHero();
    SettingsAnchor::mark(hero, SettingsAnchors::wallpaperNow);
    layout->addWidget(hero);
    QWidget* adaptive = buildAdaptive();
    SettingsAnchor::mark(adaptive, SettingsAnchors::wallpaperAdaptive);
    layout->addWidget(adaptive);
    QWidget* gallery = buildGallery();
    SettingsAnchor::mark(gallery, SettingsAnchors::wallpaperGallery);
    layout->addWidget(gallery);
    auto* custom = new CustomWallpapersSection(m_services);
    SettingsAnchor::mark(custom, SettingsAnchors::wallpaperCustom);
    layout->addWidget(custom);
    QWidget* backing = buildBacking();
    SettingsAnchor::mark(backing, SettingsAnchors::wallpaperBacking);
    layout->addWidget(backing);
    auto* other = new OtherBackgroundsCard(m_services.prefs);
    SettingsAnchor::mark(other, SettingsAnchors::wallpaperOther);
    layout->addWidget(other);

    // The resolver's choice depends on the settings, the model (weather,
    // light, the minute) and focus sessions, which reach the desktop
    // windows through the background providers.
    connect(&m_services.prefs, &PreferencesStore::changed, m_refresh, &Coalescer::trigger);
    connect(&m_services.state, &AppState::changed, m_refresh, &Coalescer::trigger);
    connect(&m_services.backgrounds, &BackgroundProviders::changed, m_refresh, &Coalescer::trigger);
    connect(&m_services.resolver, &WallpaperResolver::decisionChanged, m_refresh, &Coalescer::trigger);
    rebuildGrid();
    refresh();
}

WallpaperPane::~WallpaperPane() = default;

// Anything but "unwind" lists every scene, so an unknown stored filter shows the whole gallery
// rather than an empty one.
QList<LiveWallpaperID> WallpaperPane::visibleScenes(const QString& filter)
{
    if (filter == QLatin1String("unwind"))
        return kUnwind;
    const auto& all = allCasesOf<LiveWallpaperID>();
    return QList<LiveWallpaperID>(all.cbegin(), all.cend());
}

// Says why a scene is showing when the user did not pick it. A plain pick needs no explanation and
// gives nullopt, which makes refresh() hide the status row.
std::optional<QString> WallpaperPane::statusLine(const WallpaperResolver::Decision& decision)
{
    const QString scene = title(decision.scene);
    switch (decision.source) {
    case WallpaperResolver::Source::pick:
        return std::nullopt;
    case WallpaperResolver::Source::adaptive:
        // Both texts go into a single arg() call, which fills the places in one pass; with chained
        // calls, a "%2" inside the scene's title would be taken for a place of its own.
        return QStringLiteral("Showing %1, because %2.")
            .arg(scene, decision.because.value_or(QStringLiteral("it suits the moment")));
    case WallpaperResolver::Source::focus:
        return QStringLiteral("Showing %1 while you focus.").arg(scene);
    case WallpaperResolver::Source::waiting:
        return QStringLiteral("Waiting for the weather. Showing %1 until then.").arg(scene);
    }
    return std::nullopt;
}

// An unset value and a stored one that is not finite both read "Auto", matching refresh(), which
// falls back to autoBacking() for both. Otherwise the fraction becomes a whole percentage, halves
// rounded up: 0.125 gives 12.5 and so "13%".
QString WallpaperPane::backingLabel(std::optional<double> backing)
{
    if (!backing)
        return QStringLiteral("Auto");
    if (!std::isfinite(*backing))
        return QStringLiteral("Auto");
    return QStringLiteral("%1%").arg(std::lround(*backing * 100));
}

QString WallpaperPane::filter() const
{
    return filterSetting().read(m_services.defaults);
}

// The cards are made anew for the new list and start without their selected and hovered state, so
// refresh() has to follow rebuildGrid().
void WallpaperPane::setFilter(const QString& filter)
{
    filterSetting().write(m_services.defaults, filter);
    rebuildGrid();
    refresh();
}

// Picking a card also switches the desktop to live scenes and turns the adaptive choice off, since
// otherwise the weather could go on deciding instead of the pick. The scene is stored before the
// mode changes, so whatever reacts to the mode already finds the new pick.
void WallpaperPane::choose(LiveWallpaperID scene)
{
    PreferencesStore& prefs = m_services.prefs;
    prefs.setLiveWallpaper(scene);
    prefs.setBackgroundMode(BackgroundMode::live);
    prefs.setLiveWallpaperAdaptive(false);
}

// Turning this on also switches to live scenes, as the matching has nothing to show in another
// mode. Turning it off leaves the background mode as it is.
void WallpaperPane::setAdaptive(bool on)
{
    m_services.prefs.setLiveWallpaperAdaptive(on);
    if (on)
        m_services.prefs.setBackgroundMode(BackgroundMode::live);
}

// The hover is state of the pane alone and no connected signal reports it, so the cards are
// updated here directly.
void WallpaperPane::setHovered(std::optional<LiveWallpaperID> scene)
{
    m_hovered = scene;
    refresh();
}

QString WallpaperPane::statusText() const
{
    // isHidden() tells whether the row itself was hidden by refresh(); isVisible() would also be
    // false while the pane is not on screen, and the sentence would then be lost.
    return m_statusRow->isHidden() ? QString() : m_status->text();
}

QString WallpaperPane::heroTitle() const
{
    return m_heroTitle->text();
}

QString WallpaperPane::eyebrow() const
{
    return m_eyebrow->text();
}

// The opacity the slider shows while none is set: the transparent mode's own dim in that mode,
// otherwise 0.34, which puts the slider at 340.
double WallpaperPane::autoBacking() const
{
    const PreferencesStore& prefs = m_services.prefs;
    return prefs.backgroundMode() == BackgroundMode::transparent ? prefs.transparentDim() : 0.34;
}

QWidget* WallpaperPane::buildHero()
{
    auto* frame = new SettingsCard(14, 0.04, 0);
    frame->setObjectName(QStringLiteral("wallpaperHero"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(16);
    frame->contentLayout()->setContentsMargins(0, 0, 0, 0);
    frame->contentLayout()->addLayout(row);
    // The scene given here is only a starting value; the constructor's refresh() replaces it with
    // the resolver's decision.
    m_heroPreview = new ScenePreview(LiveWallpaperID::jellies, false, 12, m_services.views);
    m_heroPreview->setFixedSize(236, 148);
    row->addWidget(m_heroPreview, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    m_eyebrow = new SettingsText(QString(), 10, QFont::DemiBold, SettingsStyle::Tone::secondary);
    column->addWidget(m_eyebrow);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_heroTitle = new SettingsText(QString(), 22, QFont::DemiBold);
    m_heroMood = new MoodTag(QString());
    titleRow->addWidget(m_heroTitle);
    titleRow->addWidget(m_heroMood);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    m_heroBlurb = new SettingsText(QString(), 12, QFont::Light, SettingsStyle::Tone::secondary);
    m_heroBlurb->setWrapping(true);
    column->addWidget(m_heroBlurb);
    column->addStretch(1);

    // The motion row and the "Use this scene" button share this place: refresh() shows the row
    // while live scenes are on and the button while they are off.
    m_motionRow = new QWidget;
    auto* motion = new QHBoxLayout(m_motionRow);
    motion->setContentsMargins(0, 0, 0, 0);
    motion->setSpacing(8);
    m_motion = new ToggleSwitch;
    m_motion->setAccessibleName(QStringLiteral("Motion"));
    connect(m_motion, &ToggleSwitch::clicked, this, [this](bool on) { m_services.prefs.setLiveWallpaperMotion(on); });
    motion->addWidget(m_motion);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    labels->addWidget(new SettingsText(QStringLiteral("Motion"), 12, QFont::Medium));
    labels->addWidget(
        new SettingsText(QStringLiteral("Pauses on its own while your desktop is covered or the screen is asleep."), 10,
            QFont::Light, SettingsStyle::Tone::secondary));
    motion->addLayout(labels, 1);
    column->addWidget(m_motionRow);
    m_useScene = new QPushButton(QStringLiteral("Use this scene"));
    m_useScene->setDefault(true);
    // Changes the mode only. The stored pick and the adaptive switch stay as they are, so the
    // resolver goes on deciding which scene is used.
    connect(
        m_useScene, &QPushButton::clicked, this, [this] { m_services.prefs.setBackgroundMode(BackgroundMode::live); });
    column->addWidget(m_useScene, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    // The preview's height plus the row's 14 px margins above and below: 176.
    frame->setMinimumHeight(148 + 28);
    return frame;
}

QWidget* WallpaperPane::buildAdaptive()
{
    SettingsCard* frame = card(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* detail = new SettingsText(QStringLiteral("Rain when it rains, mist on foggy mornings, stars on clear nights. "
                                                   "Changes gently, at most every 20 minutes. Picking a scene below "
                                                   "turns this off."),
        11, QFont::Light, SettingsStyle::Tone::secondary);
    row->addLayout(
        headerRow(QStringLiteral("cloud.sun"), QStringLiteral("Match the weather and time of day"), detail), 1);
    m_adaptive = new ToggleSwitch;
    m_adaptive->setAccessibleName(QStringLiteral("Match the weather and time of day"));
    connect(m_adaptive, &ToggleSwitch::clicked, this, [this](bool on) { setAdaptive(on); });
    row->addWidget(m_adaptive, 0, Qt::AlignVCenter);
    frame->contentLayout()->addLayout(row);

    // Starts without text; refresh() shows or hides the whole row depending on whether
    // statusLine() has a sentence.
    m_statusRow = new SettingsCard(8, 0, 0);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(10, 8, 10, 8);
    status->setSpacing(8);
    m_statusSymbol = new SymbolView(QStringLiteral("sparkles"), 12, SettingsStyle::Tone::accent);
    m_statusSymbol->setFixedWidth(18);
    status->addWidget(m_statusSymbol);
    m_status = new SettingsText(QString(), 11.5, QFont::Medium);
    m_status->setObjectName(QStringLiteral("wallpaperStatus"));
    m_status->setWrapping(true);
    status->addWidget(m_status, 1);
    // The member has a more general type than the card created above, so the cast is needed to
    // reach contentLayout(). It holds as long as m_statusRow is made as a SettingsCard.
    static_cast<SettingsCard*>(m_statusRow)->contentLayout()->setContentsMargins(0, 0, 0, 0);
    static_cast<SettingsCard*>(m_statusRow)->contentLayout()->addLayout(status);
    auto* indent = new QHBoxLayout;
    // 26 px of icon and 12 px of spacing, so the status starts below the header's texts.
    indent->setContentsMargins(38, 0, 0, 0);
    indent->addWidget(m_statusRow);
    frame->contentLayout()->addLayout(indent);
    return frame;
}

QWidget* WallpaperPane::buildGallery()
{
    SettingsCard* frame = card(12);
    frame->setObjectName(QStringLiteral("wallpaperGallery"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Left empty because the words depend on the filter; refresh() sets them.
    m_gallerySubtitle = new SettingsText(QString(), 11, QFont::Light, SettingsStyle::Tone::secondary);
    row->addLayout(
        headerRow(QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("Live scenes"), m_gallerySubtitle), 1);
    auto* chips = new SettingsCard(12, 0.05, 0);
    chips->contentLayout()->setContentsMargins(3, 3, 3, 3);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(4);
    m_all = new FilterChip(QStringLiteral("All"), QStringLiteral("square.grid.2x2"));
    m_unwind = new FilterChip(QStringLiteral("Unwind"), QStringLiteral("leaf"));
    // The chips do not mark themselves here. setFilter() stores the choice, and refresh() then
    // turns one chip on and the other off from the stored value.
    connect(m_all, &FilterChip::clicked, this, [this] { setFilter(QStringLiteral("all")); });
    connect(m_unwind, &FilterChip::clicked, this, [this] { setFilter(QStringLiteral("unwind")); });
    chipRow->addWidget(m_all);
    chipRow->addWidget(m_unwind);
    chips->contentLayout()->addLayout(chipRow);
    row->addWidget(chips, 0, Qt::AlignVCenter);
    frame->contentLayout()->addLayout(row);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(16);
    frame->contentLayout()->addLayout(m_grid);
    return frame;
}

void WallpaperPane::rebuildGrid()
{
    // The list is cleared along with the grid, because refresh() goes through m_cards and would
    // otherwise reach cards that are on their way out.
    LayoutItems::deleteAllLater(m_grid);
    m_cards.clear();
    constexpr int kColumns = 3;
    int index = 0;
    for (const LiveWallpaperID scene : visibleScenes(filter())) {
        auto* sceneCard = new SceneCard(scene, m_services.views);
        sceneCard->setObjectName(QStringLiteral("scene-") + rawValue(scene));
        // Each handler captures its scene by value, so it stays right after the loop has moved on.
        connect(sceneCard, &SceneCard::clicked, this, [this, scene] { choose(scene); });
        connect(sceneCard, &SceneCard::pointerEntered, this, [this, scene] { setHovered(scene); });
        connect(sceneCard, &SceneCard::pointerLeft, this, [this, scene] {
            // A leave that arrives after the next card's enter keeps that one.
            if (m_hovered == scene)
                setHovered(std::nullopt);
        });
        // Fills row by row: with three columns, index 4 lands in row 1, column 1, and the six
        // unwind scenes make two full rows.
        m_grid->addWidget(sceneCard, index / kColumns, index % kColumns, Qt::AlignTop | Qt::AlignLeft);
        m_cards.append(sceneCard);
        ++index;
    }
}

QWidget* WallpaperPane::buildBacking()
{
    SettingsCard* frame = card(10);
    auto* detail = new SettingsText(QStringLiteral("How strong the soft card behind your widgets is. Turn it up if a "
                                                   "bright or busy wallpaper makes them hard to read. Auto lets each "
                                                   "wallpaper choose."),
        11, QFont::Light, SettingsStyle::Tone::secondary);
    frame->contentLayout()->addLayout(
        headerRow(QStringLiteral("square.on.square"), QStringLiteral("Widget opacity"), detail));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(38, 0, 0, 0);
    row->setSpacing(10);
    m_backing = new QSlider(Qt::Horizontal);
    m_backing->setObjectName(QStringLiteral("widgetBacking"));
    // Thousandths of the opacity, as a slider holds whole numbers: 340 stands for 0.34, and the
    // top end of 900 keeps the user's choice at 0.9 or below.
    m_backing->setRange(0, 900);
    connect(m_backing, &QSlider::valueChanged, this, [this](int value) {
        // Only the user's moves are written, not the pane's own refresh.
        if (m_backing->property("refreshing").toBool())
            return;
        m_services.prefs.setWidgetBacking(value / 1000.0);
    });
    row->addWidget(m_backing, 1);
    m_backingLabel = new SettingsText(QString(), 11, QFont::Medium, SettingsStyle::Tone::secondary);
    m_backingLabel->setFixedWidth(38);
    m_backingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_backingLabel);
    m_autoBacking = new QPushButton(QStringLiteral("Auto"));
    // Clears the stored value instead of writing a number, so the automatic opacity can still
    // follow the background mode.
    connect(m_autoBacking, &QPushButton::clicked, this, [this] { m_services.prefs.setWidgetBacking(std::nullopt); });
    row->addWidget(m_autoBacking);
    frame->contentLayout()->addLayout(row);
    return frame;
}

// Brings every changing widget in line with the current settings. It writes no preference, which
// matters because a preference change triggers it again.
void WallpaperPane::refresh()
{
    PreferencesStore& prefs = m_services.prefs;
    const bool live = prefs.backgroundMode() == BackgroundMode::live;
    const bool motion = prefs.liveWallpaperMotion();
    // Asked once for the whole pass, so the hero, the status line and the selected card agree on
    // the scene. It is asked even while live scenes are off; the hero then shows, muted and still,
    // what would be used.
    const WallpaperResolver::Decision decision = m_services.resolver.decide(prefs, m_services.state);
    const LiveWallpaperID scene = decision.scene;

    m_heroPreview->setScene(scene);
    m_heroPreview->setAnimated(live && motion);
    m_heroPreview->setMuted(!live);
    m_eyebrow->setText((live ? QStringLiteral("Now showing") : QStringLiteral("Live scenes are off")).toUpper());
    m_heroTitle->setText(title(scene));
    m_heroMood->setText(mood(scene));
    m_heroBlurb->setText(blurb(scene));
    m_motionRow->setVisible(live);
    m_motion->setChecked(motion);
    m_useScene->setVisible(!live);

    m_adaptive->setChecked(prefs.liveWallpaperAdaptive());
    const auto sentence = statusLine(decision);
    m_statusRow->setVisible(bool(sentence));
    if (sentence) {
        m_status->setText(*sentence);
        m_statusSymbol->setSymbol(decision.symbol.isEmpty() ? QStringLiteral("sparkles") : decision.symbol);
    }

    const bool unwind = filter() == QLatin1String("unwind");
    m_gallerySubtitle->setText(unwind
            ? QStringLiteral("Slow, soft scenes to rest your eyes and slow your breathing.")
            : QStringLiteral("Drawn as vectors, so they stay light on battery. Hover to preview."));
    m_all->setOn(!unwind);
    m_unwind->setOn(unwind);
    for (SceneCard* sceneCard : std::as_const(m_cards)) {
        const bool hovered = m_hovered == sceneCard->scene();
        // The selected card is the scene the resolver decided on, which under adaptive matching or
        // focus may differ from the stored pick. Hovering animates a card even while live scenes
        // are off, but not when motion is turned off.
        sceneCard->setState(live && scene == sceneCard->scene(), hovered, hovered && motion);
    }

    const auto backing = prefs.widgetBacking();
    // setValue() emits valueChanged at once when the number changes. Without this mark the
    // slider's handler would store the shown value, and an automatic opacity would turn into a
    // fixed one just by being displayed.
    m_backing->setProperty("refreshing", true);
    // The finite check has to come before the clamp and the rounding, since clamp does not bring a
    // NaN into range. A dim of 0.95 would be shown as 900.
    const double shown = backing && std::isfinite(*backing) ? *backing : autoBacking();
    m_backing->setValue(int(std::lround(std::clamp(shown, 0.0, 0.9) * 1000)));
    m_backing->setProperty("refreshing", false);
    m_backingLabel->setText(backingLabel(backing));
    // Enabled whenever something is stored, even a value that is not finite and reads "Auto", so
    // that it can still be cleared.
    m_autoBacking->setEnabled(bool(backing));
}
