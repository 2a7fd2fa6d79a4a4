#pragma once

#include "Ui/Layouts/ItemListLayout.h"
#include "Ui/Layouts/LayoutArrangement.h"

// Flows the desktop widgets top to bottom in columns, left to right, and can
// pin its last child (the clock) to the bottom-left corner. The first column
// leaves room for the pinned child and is at least as wide as it; a child
// that is first in its column never wraps, however tall it is.
class WallpaperStackLayout : public ItemListLayout
{
    Q_OBJECT
public:
    struct Options {
        int maxHeight = 1; // height of the column area, and the layout's height when anchoring
        int rowSpacing = 0;
        int columnSpacing = 0;
        bool anchorsLast = false;
    };

    explicit WallpaperStackLayout(const Options& options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    void setOptions(const Options& options);

    // The arrangement of children with these ideal sizes.
    static LayoutArrangement arrange(const QList<QSize>& idealSizes, const Options& options);
    LayoutArrangement arrangement() const;

    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
};
