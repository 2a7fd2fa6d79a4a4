/*
 * Puts a caption over an AppRankingView, cuts the incoming apps to display rows and passes them
 * down. The inner view decides whether anything changed; its signal is passed on as this widget's
 * own.
 */
#include "Features/System/RankingWidget.h"

#include "Features/System/AppRankingView.h"
#include "Features/System/AppWidgetTexts.h"
#include "Ui/SectionLabel.h"

#include <QVBoxLayout>

RankingWidget::RankingWidget(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_ranking(new AppRankingView({}, palette, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(new SectionLabel(QStringLiteral("Where your time went"), palette, this), 0, Qt::AlignLeft);
    layout->addWidget(m_ranking, 0, Qt::AlignLeft);
    connect(m_ranking, &AppRankingView::contentChanged, this, [this] {
        // Invalidates the cached size hint before listeners react, since new rows can need a
        // different height.
        updateGeometry();
        Q_EMIT contentChanged();
    });
}

void RankingWidget::setRankedApps(const QList<AppUsage>& rankedApps)
{
    m_ranking->setApps(AppWidgetTexts::rankingRows(rankedApps));
}
