#pragma once

#include "Platform/Coalescer.h"
#include "Ui/Palette.h"
#include "Ui/StatBlock.h"
#include "Ui/WidgetView.h"

#include <functional>

// The shape the money and count widgets share: one block per result that has
// something to show, 16 points apart, each a caption, an optional headline
// and a chip grid, 10 points apart. With no block the view is empty and takes
// no room.
//
// The view reads its blocks from a source function; subclasses name the
// model signals after which the source is asked again (at most once per
// event-loop turn). The children are rebuilt, and contentChanged() emitted,
// only when the blocks differ from what is drawn.
class StatListView : public WidgetView
{
    Q_OBJECT
public:
    using Source = std::function<QList<StatBlock>()>;

    explicit StatListView(const Palette& palette, QWidget* parent = nullptr);

    const QList<StatBlock>& blocks() const { return m_blocks; }
    void setBlocks(const QList<StatBlock>& blocks);

    static QFont headlineFont();
    static constexpr int kBlockSpacing = 16;
    static constexpr int kRowSpacing = 10;

protected:
    // Sets the source and reads it once now.
    void follow(Source source);
    // Asks the source again after sender emits signal.
    template <typename Sender, typename Signal> void refreshWhen(const Sender* sender, Signal signal)
    {
        connect(sender, signal, m_refresh, &Coalescer::trigger);
    }

private:
    void rebuild();

    Palette m_palette;
    QList<StatBlock> m_blocks;
    Source m_source;
    Coalescer* m_refresh;
};
