#pragma once

#include "Ui/CalmLine.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>

class QVBoxLayout;
class SectionLabel;

// A caption over calm lines, 10 points apart: the rhythm and reminders
// widgets. With no lines it shows nothing at all, caption included.
class LineListView : public WidgetView
{
    Q_OBJECT
public:
    LineListView(const QString& caption, const Palette& palette, QWidget* parent = nullptr);

    const QList<CalmLine::Content>& lines() const { return m_lines; }
    // Emits contentChanged() once, and only when the lines differ.
    void setLines(const QList<CalmLine::Content>& lines);

    QString caption() const;
    QList<CalmLine*> lineViews() const { return m_lineViews; }

    static constexpr int kSpacing = 10;

private:
    Palette m_palette;
    QVBoxLayout* m_layout;
    SectionLabel* m_caption;
    QList<CalmLine*> m_lineViews;
    QList<CalmLine::Content> m_lines;
};
