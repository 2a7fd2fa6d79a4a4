/*
 * Keeps a column of line widgets in step with a list of contents, under a caption that is hidden
 * while the list is empty.
 */
#include "Ui/LineListView.h"

#include "Ui/SectionLabel.h"

#include <QVBoxLayout>

LineListView::LineListView(const QString& caption, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_layout(new QVBoxLayout(this))
    , m_caption(new SectionLabel(caption, palette, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_layout->addWidget(m_caption, 0, Qt::AlignLeft);
    m_caption->setVisible(false);
}

QString LineListView::caption() const
{
    return m_caption->text();
}

void LineListView::setLines(const QList<CalmLine::Content>& lines)
{
    if (lines == m_lines)
        return;
    const bool sameCount = lines.size() == m_lines.size();
    m_lines = lines;
    // Views are reused: surplus ones go from the end and missing ones are appended, so view i
    // stays paired with line i. Deleting a widget also takes it out of the layout.
    while (m_lineViews.size() > m_lines.size())
        delete m_lineViews.takeLast();
    while (m_lineViews.size() < m_lines.size()) {
        auto* line = new CalmLine(m_palette, this);
        m_layout->addWidget(line);
        m_lineViews.append(line);
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_lineViews.at(i)->setContent(m_lines.at(i));
    m_caption->setVisible(!m_lines.isEmpty());
    // The same lines with new words: each line says itself whether its
    // size changed.
    if (!sameCount)
        updateGeometry();
    // Reached only when the lines differ, so setting equal lines neither repaints nor signals.
    update();
    Q_EMIT contentChanged();
}
