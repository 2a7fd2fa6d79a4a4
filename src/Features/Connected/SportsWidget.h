#pragma once

#include "Features/Connected/SportsFavourite.h"
#include "Features/Connected/SportsSnapshot.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <functional>
#include <optional>

class Clock;
class Coalescer;
class SportsStore;
class TeamLogoCache;

// The favourite team's card: the running game with its live score, or the
// last result with its badge, and below it the next game with its kickoff.
// The header names the team and its standing (or league). It follows the
// store and the logo cache, redrawing once per event-loop turn.
class SportsWidget : public WidgetView
{
    Q_OBJECT
public:
    static constexpr int kWidth = 360;

    enum class Block { live, result, next };

    SportsWidget(const Palette& palette, bool inNotch, const SportsStore& store, TeamLogoCache& logos,
        const Clock& clock, std::function<bool()> use24HourClock, QWidget* parent = nullptr);

    bool inNotch() const { return m_inNotch; }
    // The label text before upper-casing: "<short name> · <standing or league>".
    QString header() const;
    // The blocks shown, top to bottom.
    QList<Block> blocks() const;
    // The badge of the result block: "Won", "Lost", "Drew" or "Final".
    QString badge() const;
    QString caption() const;
    QString kickoffText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();
    double blockHeight(Block block) const;
    void paintResult(QPainter& painter, const QRectF& rect, const SportsGame& game) const;
    void paintLive(QPainter& painter, const QRectF& rect, const SportsGame& game) const;
    void paintNext(QPainter& painter, const QRectF& rect, const SportsGame& game) const;
    void paintScoreRow(QPainter& painter, const QRectF& rect, const SportsGame& game, bool emphasize) const;
    const SportsGame::Side& opponent(const SportsGame& game) const;
    QString versus(const SportsGame& game) const;

    Palette m_palette;
    bool m_inNotch;
    const SportsStore& m_store;
    TeamLogoCache& m_logos;
    const Clock& m_clock;
    std::function<bool()> m_use24HourClock;
    Coalescer* m_reload = nullptr;
    std::optional<SportsFavourite> m_favourite;
    std::optional<SportsSnapshot> m_snapshot;
};
