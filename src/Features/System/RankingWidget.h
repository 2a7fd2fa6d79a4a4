#pragma once

#include "Models/AppUsage.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>

class AppRankingView;

// "Where your time went": the caption over the ranking of the first five
// apps of the day.
class RankingWidget : public WidgetView
{
    Q_OBJECT
public:
    explicit RankingWidget(const Palette& palette, QWidget* parent = nullptr);

    // Takes the whole ranking and shows its first rows; emits
    // contentChanged() only when those rows differ.
    void setRankedApps(const QList<AppUsage>& rankedApps);
    AppRankingView* ranking() const { return m_ranking; }

    static constexpr int kSpacing = 12;

private:
    AppRankingView* m_ranking;
};
