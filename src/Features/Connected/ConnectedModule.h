#pragma once

#include "Surface/FeatureModule.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Coalescer;
class MemoriesStore;
class PhotoFolders;
class PhotoLibrary;
class QClipboard;
class DayCardWindow;
class ServiceEndpoints;
class ShareService;
class SportsFeed;
class SportsStore;
class StocksFeed;
class StocksStore;
class TeamLogoCache;
class WakeNotifier;
struct GeoCoordinate;
struct Palette;
struct FeatureContext;

// The connected features: the stock watchlist, the favourite team and the
// day's photo memory with their own tickers and widgets, and the shareable day card behind the tray
// menu's "Share my day…". At start each store refreshes once; after that
// every preferences change (once per event-loop turn, however many were
// posted) and every wake from sleep asks the stores again, which decide
// for themselves whether anything is due.
class ConnectedModule : public FeatureModule
{
public:
    struct Services {
        const ServiceEndpoints& endpoints;
        WakeNotifier* wake = nullptr; // null: no wake handling
        // Where team logos are kept between runs; empty keeps none.
        QString logoFolder;
        // The wallpaper's colours at the moment the day card opens.
        std::function<Palette()> palette;
        // Hands a saved day card to the desktop's sharing; null leaves the
        // day card without a share button.
        ShareService* share = nullptr;
        // Where Copy puts the picture; null leaves the day card without it.
        QClipboard* clipboard = nullptr;
        // The indexed picture folders; null leaves photo memories out.
        PhotoLibrary* photos = nullptr;
        // The Pictures folder, the first the memories look in.
        QString picturesFolder;
        // The place text of a position, later, on the main thread.
        std::function<void(const GeoCoordinate&, std::function<void(std::optional<QString>)>)> placeName;
    };

    explicit ConnectedModule(Services services);
    ~ConnectedModule() override;

    QString name() const override { return QStringLiteral("connected"); }
    void registerWith(FeatureContext& context) override;
    void start() override;
    void stopping() override;

    StocksStore* stocks() const { return m_stocks.get(); }
    SportsStore* sports() const { return m_sports.get(); }
    MemoriesStore* memories() const { return m_memories.get(); }
    // The picture folders the memories read; null without a photo library.
    PhotoFolders* photoFolders() const { return m_photoFolders.get(); }
    DayCardWindow* dayCardWindow() const;
    // Opens (or refreshes and raises) the day card; what the menu item does.
    void showDayCard();

private:
    void refreshAll();
    void registerMemories(FeatureContext& context);
    void askPhotoAccess(std::function<void(bool)> answer);

    Services m_services;
    FeatureContext* m_context = nullptr;
    std::unique_ptr<StocksFeed> m_stocksFeed;
    std::unique_ptr<SportsFeed> m_sportsFeed;
    std::unique_ptr<StocksStore> m_stocks;
    std::unique_ptr<SportsStore> m_sports;
    std::unique_ptr<PhotoFolders> m_photoFolders;
    std::unique_ptr<MemoriesStore> m_memories;
    std::unique_ptr<TeamLogoCache> m_logos;
    std::unique_ptr<Coalescer> m_refresh;
    std::unique_ptr<QObject> m_observers;
    std::unique_ptr<DayCardWindow> m_dayCard;
};
