/*
 * Lays out and paints a list of app usage as rows of name, bar and time, or one line of text when
 * the list is empty. setApps() replaces the list and asks for a new layout and a repaint.
 * rowGeometries() computes the positions from the current list and width, and paintEvent() draws
 * into them. Scale and bar fractions come from AppWidgetTexts, so the geometry and the painting
 * follow the same rule.
 */
#include "Features/System/AppRankingView.h"

#include "Features/System/AppWidgetTexts.h"
#include "Render/Fonts.h"
#include "Ui/CapsuleBar.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

AppRankingView::AppRankingView(const QList<AppUsage>& apps, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_apps(apps)
    , m_palette(palette)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppRankingView::setApps(const QList<AppUsage>& apps)
{
    // An equal list stops here, which avoids a layout pass and a signal for unchanged data.
    if (apps == m_apps)
        return;
    m_apps = apps;
    // The height hint depends on the number of rows, so the layout must ask again. The signal goes
    // out last, when apps() already returns the new list.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QFont AppRankingView::nameFont()
{
    return Fonts::font(14, QFont::Medium, Fonts::Design::rounded);
}

QFont AppRankingView::timeFont()
{
    // Digits of equal width keep the right-aligned times in line from row to row.
    return Fonts::withMonospacedDigits(Fonts::font(13, QFont::Light, Fonts::Design::rounded));
}

QFont AppRankingView::emptyFont()
{
    return Fonts::font(14, QFont::Normal, Fonts::Design::rounded);
}

QString AppRankingView::emptyText()
{
    return QStringLiteral("Kivo is just starting to learn your day.");
}

int AppRankingView::rowHeight()
{
    // The name and time fonts differ in size, so the taller one sets the height, with the bar's
    // height as the lower limit.
    const int text = std::max(QFontMetrics(nameFont()).height(), QFontMetrics(timeFont()).height());
    return std::max(text, kBarHeight);
}

QSize AppRankingView::sizeHint() const
{
    if (m_apps.isEmpty()) {
        const QFontMetrics metrics(emptyFont());
        // Keeps the width between 414 (130 + 12 + 200 + 12 + 60) and 520, whatever the text
        // measures; paintEvent() elides text that does not fit.
        return QSize(
            std::min(std::max(kRowWidth, metrics.horizontalAdvance(emptyText())), kMaxWidth), metrics.height());
    }
    const int rows = int(m_apps.size());
    // Spacing goes between rows only: three rows of height 20 need 3 * 20 + 2 * 10 = 80.
    return QSize(kRowWidth, rows * rowHeight() + (rows - 1) * kRowSpacing);
}

QList<AppRankingView::RowGeometry> AppRankingView::rowGeometries() const
{
    QList<RowGeometry> rows;
    const double scale = AppWidgetTexts::rankingScale(m_apps);
    const int height = rowHeight();
    // The rows keep their width and sit in the middle of a wider view.
    const double left = std::max(0.0, (std::min(width(), kMaxWidth) - kRowWidth) / 2.0);
    double top = 0;
    for (const AppUsage& app : m_apps) {
        RowGeometry row;
        row.name = QRectF(left, top, kNameWidth, height);
        const double trackLeft = left + kNameWidth + kGap;
        row.track = QRectF(trackLeft, top + (height - kBarHeight) / 2.0, kTrackWidth, kBarHeight);
        // paintEvent() does not use this width; it passes the same fraction to
        // CapsuleBar::paint().
        row.fillWidth = CapsuleBar::fillWidth(kTrackWidth, AppWidgetTexts::barFraction(app.seconds, scale));
        row.time = QRectF(trackLeft + kTrackWidth + kGap, top, kTimeWidth, height);
        rows.append(row);
        top += height + kRowSpacing;
    }
    return rows;
}

void AppRankingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_apps.isEmpty()) {
        painter.setFont(emptyFont());
        painter.setPen(m_palette.textAt(0.5));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(emptyFont()).elidedText(emptyText(), Qt::ElideRight, width()));
        return;
    }
    const QFont name = nameFont();
    const QFont time = timeFont();
    const QFontMetrics nameMetrics(name);
    const QList<RowGeometry> rows = rowGeometries();
    const double scale = AppWidgetTexts::rankingScale(m_apps);
    // rowGeometries() returns one entry per app in list order, so the index is valid in both
    // lists.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AppUsage& app = m_apps.at(i);
        const RowGeometry& row = rows.at(i);
        painter.setFont(name);
        painter.setPen(ColorHelpers::faded(m_palette.text, 0.9));
        painter.drawText(row.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            nameMetrics.elidedText(app.name, Qt::ElideRight, kNameWidth));
        // The first app sets the scale, so a later app with more time passes a fraction above 1.
        CapsuleBar::paint(painter, row.track, AppWidgetTexts::barFraction(app.seconds, scale), m_palette);
        painter.setFont(time);
        painter.setPen(m_palette.textAt(0.7));
        painter.drawText(
            row.time, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, StatFraming::duration(app.seconds));
    }
}
