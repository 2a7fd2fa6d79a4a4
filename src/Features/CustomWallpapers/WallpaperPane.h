#pragma once

#include "Core/LiveWallpaperID.h"
#include "Features/CustomWallpapers/WallpaperPaneServices.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QList>
#include <QWidget>
#include <optional>

class Coalescer;
class CustomWallpapersSection;
class FilterChip;
class MoodTag;
class OtherBackgroundsCard;
class QGridLayout;
class QPushButton;
class QSlider;
class SceneCard;
class ScenePreview;
class SettingsText;
class SymbolView;
class ToggleSwitch;

// The Wallpaper tab of the settings window: what sits behind the widgets.
// From top to bottom: the scene the desktop shows now with the motion
// switch, the adaptive switch with why the scene was chosen, the gallery of
// live scenes (all, or the six calm ones), the user's own wallpapers, the
// widget opacity, and the other backgrounds. It asks the same resolver as
// the desktop windows, so it always names the scene they show, and it
// follows the settings, the model and focus sessions as they change.
class WallpaperPane : public QWidget
{
    Q_OBJECT
public:
    using Services = WallpaperPaneServices;
    static inline const QString filterKey = QStringLiteral("zelt.wallpaper.filter");

    explicit WallpaperPane(const Services& services, QWidget* parent = nullptr);
    ~WallpaperPane() override;

    // The scenes the gallery shows for a filter text: the six calm ones
    // for exactly "unwind", all fourteen otherwise.
    static QList<LiveWallpaperID> visibleScenes(const QString& filter);
    // The sentence under the adaptive switch for a decision; none for a pick.
    static std::optional<QString> statusLine(const WallpaperResolver::Decision& decision);
    // The opacity label: "Auto", or the stored value as a whole percentage
    // rounded half away from zero.
    static QString backingLabel(std::optional<double> backing);

    QString filter() const;
    void setFilter(const QString& filter);
    void choose(LiveWallpaperID scene);
    void setAdaptive(bool on);
    QList<SceneCard*> sceneCards() const { return m_cards; }
    std::optional<LiveWallpaperID> hovered() const { return m_hovered; }
    void setHovered(std::optional<LiveWallpaperID> scene);
    QString statusText() const;
    QString heroTitle() const;
    QString eyebrow() const;

private:
    QWidget* buildHero();
    QWidget* buildAdaptive();
    QWidget* buildGallery();
    QWidget* buildBacking();
    void rebuildGrid();
    void refresh();
    double autoBacking() const;

    Services m_services;
    Coalescer* m_refresh;
    std::optional<LiveWallpaperID> m_hovered;

    ScenePreview* m_heroPreview = nullptr;
    SettingsText* m_eyebrow = nullptr;
    SettingsText* m_heroTitle = nullptr;
    MoodTag* m_heroMood = nullptr;
    SettingsText* m_heroBlurb = nullptr;
    QWidget* m_motionRow = nullptr;
    ToggleSwitch* m_motion = nullptr;
    QPushButton* m_useScene = nullptr;

    ToggleSwitch* m_adaptive = nullptr;
    QWidget* m_statusRow = nullptr;
    SymbolView* m_statusSymbol = nullptr;
    SettingsText* m_status = nullptr;

    SettingsText* m_gallerySubtitle = nullptr;
    FilterChip* m_all = nullptr;
    FilterChip* m_unwind = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<SceneCard*> m_cards;

    QSlider* m_backing = nullptr;
    SettingsText* m_backingLabel = nullptr;
    QPushButton* m_autoBacking = nullptr;
};
