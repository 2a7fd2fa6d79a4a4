#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

// One labelled bar of the "time passing" widget: a label, a capsule bar and
// the whole percent passed.
class ProgressBarRow : public WidgetView
{
    Q_OBJECT
public:
    explicit ProgressBarRow(const Palette& palette, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    double fraction() const { return m_fraction; }
    // Emits contentChanged() only when what the row draws changes.
    void set(const QString& label, double fraction);

    // The bar's fill width: 220 × fraction, at least 6, within the track.
    double fillWidth() const;

    static constexpr int kLabelWidth = 76;
    static constexpr int kTrackWidth = 220;
    static constexpr int kBarHeight = 8;
    static constexpr int kPercentWidth = 38;
    static constexpr int kGap = 12;
    static constexpr int kWidth = kLabelWidth + kGap + kTrackWidth + kGap + kPercentWidth;

    static QFont labelFont();
    static QFont percentFont();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
    QString m_label;
    double m_fraction = 0; // always drawable: 0...1
};
