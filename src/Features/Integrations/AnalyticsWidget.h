#pragma once

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QUuid>

class AppState;
class PreferencesStore;
class QVBoxLayout;

// Today's visitors and page views of each site-analytics account whose
// latest fetch succeeded: a caption and two chips per site. Empty (no room,
// nothing drawn) while there is none.
class AnalyticsWidget : public WidgetView
{
    Q_OBJECT
public:
    struct Block {
        QUuid id;
        QString title;
        QList<ServiceWidgetTexts::Chip> chips;
        bool operator==(const Block&) const = default;
    };

    AnalyticsWidget(
        const Palette& palette, const AppState& state, const PreferencesStore& prefs, QWidget* parent = nullptr);

    static QList<Block> blocks(const QList<AnalyticsStats>& all, const FramingSettings& settings);
    const QList<Block>& blocks() const { return m_blocks; }

    static constexpr int kBlockSpacing = 16;
    static constexpr int kRowSpacing = 10;

private:
    void refresh();
    void rebuild();

    Palette m_palette;
    const AppState& m_state;
    const PreferencesStore& m_prefs;
    QList<Block> m_blocks;
    QVBoxLayout* m_column;
};
