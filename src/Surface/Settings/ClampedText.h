#pragma once

#include "Surface/Settings/SettingsStyle.h"

#include <QWidget>

// Plain text wrapped onto at most a set number of lines, the last one cut
// with an ellipsis when the text runs longer, so a row that holds it never
// grows past the height it sets for that many lines. The whole text stays
// in the tooltip when cut.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString& text, double size, QFont::Weight weight = QFont::Normal,
        SettingsStyle::Tone tone = SettingsStyle::Tone::primary, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    // The lines as drawn at the current width.
    QStringList shownLines() const;
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList layOut(int width, bool* cut) const;
    void relayout();

    QString m_text;
    QFont m_font;
    SettingsStyle::Tone m_tone;
    int m_maxLines = 2;
    QStringList m_lines;
    bool m_cut = false;
};
