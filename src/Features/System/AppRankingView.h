#pragma once

#include "Models/AppUsage.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>

// The apps of the day as rows of name, bar and time. The first app's time is
// the full-width scale of every bar, whatever the order of the rest.
class AppRankingView : public WidgetView
{
    Q_OBJECT
public:
    AppRankingView(const QList<AppUsage>& apps, const Palette& palette, QWidget* parent = nullptr);

    const QList<AppUsage>& apps() const { return m_apps; }
    // Emits contentChanged() only when the apps differ.
    void setApps(const QList<AppUsage>& apps);

    // Where a row's parts go, in the view's coordinates.
    struct RowGeometry {
        QRectF name;
        QRectF track; // the bar's track
        double fillWidth = 0; // the bar's fill, from the track's leading end
        QRectF time;
    };
    QList<RowGeometry> rowGeometries() const;

    static constexpr int kNameWidth = 130;
    static constexpr int kTrackWidth = 200;
    static constexpr int kBarHeight = 10;
    static constexpr int kTimeWidth = 60;
    static constexpr int kGap = 12;
    static constexpr int kRowSpacing = 10;
    static constexpr int kRowWidth = kNameWidth + kGap + kTrackWidth + kGap + kTimeWidth;
    static constexpr int kMaxWidth = 520;
    static int rowHeight();

    static QFont nameFont();
    static QFont timeFont();
    static QFont emptyFont();
    static QString emptyText();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<AppUsage> m_apps;
    Palette m_palette;
};
