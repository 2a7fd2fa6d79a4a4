#pragma once

#include "Ui/Layouts/ItemListLayout.h"
#include "Ui/Layouts/LayoutArrangement.h"

// The notch panel's rows: children wrap into rows no wider than maxWidth,
// every row is centred on the widest one, and every child in a row gets the
// row's height. A child wider than maxWidth is offered maxWidth.
class PanelFlowLayout : public ItemListLayout
{
    Q_OBJECT
public:
    struct Options {
        int maxWidth = 0;
        int hSpacing = 0;
        int vSpacing = 0;
    };

    explicit PanelFlowLayout(const Options& options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }

    static LayoutArrangement arrange(const QList<QSize>& idealSizes, const Options& options);
    LayoutArrangement arrangement() const;

    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
};
