#pragma once

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <QUuid>

class AppState;

// One card per feed whose latest fetch succeeded: the feed's title and a row
// per item. Draws nothing while no feed has such a fetch.
class RssWidget : public DrawnContentView
{
    Q_OBJECT
public:
    struct Feed {
        QUuid id;
        QString title;
        QList<ServiceWidgetTexts::Chip> items;
        bool operator==(const Feed&) const = default;
    };

    RssWidget(const Palette& palette, const AppState& state, QWidget* parent = nullptr);

    static QList<Feed> feeds(const QList<SimpleIntegrationStats>& all);
    const QList<Feed>& feeds() const { return m_feeds; }

    static constexpr int kWidth = 520;
    static constexpr int kCardSpacing = 12;
    static constexpr int kInsetX = 14;
    static constexpr int kInsetY = 12;
    static constexpr int kRowSpacing = 10;
    static constexpr int kItemSpacing = 8;
    static constexpr int kSymbolColumn = 14;
    static constexpr int kSymbolTop = 2;
    static constexpr int kItemLines = 2;

protected:
    int preferredWidth() const override { return kWidth; }
    Drawing draw(int width) const override;

private:
    void refresh();

    Palette m_palette;
    const AppState& m_state;
    QList<Feed> m_feeds;
};
