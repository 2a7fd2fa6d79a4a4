#pragma once

#include <QAbstractButton>
#include <QList>
#include <QRectF>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QVariantAnimation;

// A small segmented control: one segment per option, the chosen one raised
// on a tinted track. Pressing a segment only reports it (selected()), also
// when it is already chosen; the owner decides the selection and shows it
// with setSelection(). A selection that matches no option raises none.
class CompactSegments : public QWidget
{
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString label;
    };

    explicit CompactSegments(const QList<Option>& options, QWidget* parent = nullptr);

    const QList<Option>& options() const { return m_options; }
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& value);
    // The index of the chosen segment; -1 when none matches.
    int selectedIndex() const;
    // Spreads `width` evenly over the segments (a picker of fixed width).
    void setTotalWidth(int width);
    QAbstractButton* segment(int index) const;
    // Renames a segment (a count in its label changed).
    void setLabel(int index, const QString& label);

Q_SIGNALS:
    void selected(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF segmentRect(int index) const;

    QList<Option> m_options;
    QList<QAbstractButton*> m_segments;
    QVariant m_selection;
    QHBoxLayout* m_layout;
    QVariantAnimation* m_slide;
    QRectF m_slideFrom;
};
