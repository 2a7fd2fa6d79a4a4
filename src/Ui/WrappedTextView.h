#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

// A sentence in one font and the palette's text colour at an opacity, with no
// line limit: it wraps at word boundaries within its width. The top-app line
// and the Desktop headline.
class WrappedTextView : public WidgetView
{
    Q_OBJECT
public:
    WrappedTextView(const QFont& font, double opacity, const Palette& palette, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // Emits contentChanged() only when the text differs.
    void setText(const QString& text);

    // Wider sentences wrap: the width a scaled widget is laid out at.
    static constexpr int kMaxWidth = 440;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    double m_opacity;
    Palette m_palette;
    QString m_text;
};
