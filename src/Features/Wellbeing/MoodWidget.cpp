/*
 * Draws the check-in card and, in the notch copy, places the mood buttons and the line button on
 * it. A click goes to the log or opens the check-in window; a change in the log or the settings
 * leads to refresh(), which rebuilds the texts, icon and tint that paintEvent() draws. sizeHint(),
 * placeButtons() and paintEvent() each add up the same heights and gaps from the top, so a change
 * to one needs the same change in the others.
 */
#include "Features/Wellbeing/MoodWidget.h"

#include "Features/Wellbeing/GratitudeWindow.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/WBDay.h"
#include "Features/Wellbeing/WBPillButton.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Render/Icons.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kMoodWidth = 300;
constexpr double kMoodIcon = 44;

// One of the five mood buttons of the notch copy.
class MoodButton : public QAbstractButton
{
public:
    MoodButton(MoodLevel mood, const Palette& palette, QWidget* parent)
        : QAbstractButton(parent)
        , m_mood(mood)
        , m_palette(palette)
    {
        setToolTip(MoodLevels::title(mood));
        setFixedSize(40, 32);
        // Repaints on entering and leaving, which the hover shades in paintEvent() need.
        setAttribute(Qt::WA_Hover);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = MoodLevels::tint(m_mood);
        const bool hovered = underMouse();
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            isChecked() ? WBStyle::faded(tint, 0.2) : WBStyle::faded(m_palette.text, hovered ? 0.12 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        const QColor symbol = isChecked() ? tint : WBStyle::faded(m_palette.text, hovered ? 0.85 : 0.6);
        // Centres the 15-pixel icon in the 40 by 32 button: 12.5 at each side, 8.5 above and
        // below.
        Icons::paint(painter, QRectF(12.5, 8.5, 15, 15), MoodLevels::icon(m_mood), symbol);
    }

private:
    MoodLevel m_mood;
    Palette m_palette;
};

QString headlineFor(const std::optional<MoodLevel>& mood)
{
    if (!mood)
        return QStringLiteral("How's today going?");
    switch (*mood) {
    case MoodLevel::rough:
        return QStringLiteral("A rough day");
    case MoodLevel::low:
        return QStringLiteral("Feeling low");
    case MoodLevel::okay:
        return QStringLiteral("Feeling okay");
    case MoodLevel::good:
        return QStringLiteral("Feeling good");
    case MoodLevel::great:
        return QStringLiteral("Feeling great");
    }
    return QString();
}

QFont lineFont()
{
    QFont font = WBStyle::rounded(14, QFont::Light);
    font.setItalic(true);
    return font;
}

} // namespace

MoodWidget::MoodWidget(const Palette& palette, bool inNotch, MoodLog& log, WellbeingSettings& settings,
    GratitudeWindow& gratitude, Clock& clock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_log(log)
    , m_settings(settings)
    , m_clock(clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        for (const MoodLevel mood : MoodLevels::all()) {
            auto* button = new MoodButton(mood, m_palette, this);
            // setMood() leads through changed() back to refresh(), which sets the checks.
            connect(button, &QAbstractButton::clicked, this, [this, mood] { m_log.setMood(mood); });
            m_moodButtons.append(button);
        }
        auto* pill = new WBPillButton(QString(), QStringLiteral("square.and.pencil"), m_palette, false, this);
        // The window is captured by reference and must outlive this widget.
        connect(pill, &QAbstractButton::clicked, this, [&gratitude] { gratitude.show(); });
        m_lineButton = pill;
    }
    connect(&m_log, &MoodLog::changed, this, &MoodWidget::refresh);
    connect(&m_settings, &WellbeingSettings::changed, this, &MoodWidget::refresh);
    refresh();
}

MoodWidget::Texts MoodWidget::texts(const MoodLog& log, const QDateTime& now, bool inNotch, bool showLineOnDesktop)
{
    Texts texts;
    const std::optional<MoodLog::Entry> today = log.todayEntry();
    texts.headline = headlineFor(today ? today->mood : std::nullopt);
    const int streak = log.streak();
    // A streak of 1 falls to the next cases: with an entry today it reads "Checked in today", with
    // only yesterday's it shows the prompt.
    if (streak >= 2)
        texts.detail = QString::number(streak) + QStringLiteral("-day check-in streak");
    else if (today)
        texts.detail = QStringLiteral("Checked in today");
    else
        texts.detail
            = inNotch ? QStringLiteral("Tap the one that fits") : QStringLiteral("Check in from the tray menu");
    // The setting governs the desktop copy alone; the notch copy shows the latest line whatever it
    // says.
    if (!inNotch && !showLineOnDesktop)
        return texts;
    const std::optional<MoodLog::Line> latest = log.latestLine();
    if (!latest)
        return texts;
    texts.line = QStringLiteral("\u201C") + latest->text + QStringLiteral("\u201D");
    if (latest->day == WBDay::key(now)) {
        texts.lineDay = QStringLiteral("Today");
    } else if (latest->day == WBDay::key(1, now)) {
        texts.lineDay = QStringLiteral("Yesterday");
    } else {
        const QDate day = QDate::fromString(latest->day, QStringLiteral("yyyy-MM-dd"));
        // A key that does not parse as a date is shown as it stands.
        texts.lineDay = day.isValid() ? QLocale().toString(day, QStringLiteral("dddd, MMM d")) : latest->day;
    }
    return texts;
}

void MoodWidget::refresh()
{
    const QDateTime now = m_clock.now();
    const Texts texts = MoodWidget::texts(m_log, now, m_inNotch, m_settings.showLineOnDesktop());
    const std::optional<MoodLog::Entry> today = m_log.todayEntry();
    // 0 stands for no mood: fromRaw() refuses it and no button matches, since they count from 1.
    const int todayMood = today && today->mood ? int(*today->mood) : 0;
    const std::optional<MoodLevel> mood = MoodLevels::fromRaw(todayMood);
    const QString icon = mood ? MoodLevels::icon(*mood) : QStringLiteral("circle.dotted");
    // Done before the early return: clicking the checked mood unchecks its button while texts and
    // icon stay equal, and this loop checks it again.
    for (int i = 0; i < m_moodButtons.size(); ++i)
        m_moodButtons[i]->setChecked(todayMood == i + 1);
    if (m_lineButton) {
        const bool hasLine = today && today->line && !today->line->isEmpty();
        m_lineButton->setText(hasLine ? QStringLiteral("Edit today's line") : QStringLiteral("Write today's line"));
        m_lineButton->resize(m_lineButton->sizeHint());
    }
    if (texts == m_texts && icon == m_todayIcon)
        return;
    m_texts = texts;
    m_todayIcon = icon;
    // An invalid colour tells paintEvent() that today has no mood.
    m_todayTint = mood ? MoodLevels::tint(*mood) : QColor();
    updateGeometry();
    // The layout may leave the size as it is, and then no resize event would move the line button
    // below a taller line.
    placeButtons();
    update();
    Q_EMIT contentChanged();
}

double MoodWidget::headerBottom() const
{
    // With a null painter, sectionLabel() serves here for the height it returns; paintEvent() adds
    // the same 10 before the circle.
    return WBStyle::sectionLabel(nullptr, {}, QStringLiteral("Check-in"), m_palette) + 10 + kMoodIcon;
}

double MoodWidget::lineHeight() const
{
    if (m_texts.line.isEmpty())
        return 0;
    const QFontMetricsF metrics(lineFont());
    // The width leaves out the 10 pixels by which paintEvent() indents the line.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, kMoodWidth - 10, 1000), Qt::TextWordWrap, m_texts.line);
    // At most three lines of text, then a gap of 2 and the day label.
    return std::min(box.height(), metrics.lineSpacing() * 3) + 2
        + QFontMetricsF(WBStyle::rounded(11, QFont::Normal)).height();
}

// Without a line, the notch copy is 78 taller than the header: 42 for the mood row and 36 for the
// line button, gaps included. The sum is rounded up so that no fraction is cut off.
QSize MoodWidget::sizeHint() const
{
    double height = headerBottom();
    if (m_inNotch)
        height += 10 + 32;
    if (!m_texts.line.isEmpty())
        height += 10 + lineHeight();
    if (m_inNotch)
        height += 10 + 26;
    return QSize(kMoodWidth, int(std::ceil(height)));
}

void MoodWidget::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void MoodWidget::placeButtons()
{
    // The desktop copy gets no buttons, so m_lineButton must not be used there.
    if (!m_inNotch)
        return;
    const double top = headerBottom() + 10;
    // The buttons are 40 wide and 6 apart; the fifth ends at 4 * 46 + 40 = 224, within the width
    // of 300.
    for (int i = 0; i < m_moodButtons.size(); ++i)
        m_moodButtons[i]->move(i * 46, int(top));
    double y = top + 32 + 10;
    if (!m_texts.line.isEmpty())
        y += lineHeight() + 10;
    m_lineButton->move(0, int(y));
}

void MoodWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double y = WBStyle::sectionLabel(&painter, QPointF(0, 0), QStringLiteral("Check-in"), m_palette) + 10;
    const QRectF circle(0, y, kMoodIcon, kMoodIcon);
    const bool hasMood = m_todayTint.isValid();
    painter.setPen(Qt::NoPen);
    painter.setBrush(hasMood ? WBStyle::faded(m_todayTint, 0.16) : WBStyle::faded(m_palette.text, 0.06));
    painter.drawEllipse(circle);
    // Insets of 12.5 leave a 19-pixel icon in the 44-pixel circle.
    Icons::paint(painter, circle.adjusted(12.5, 12.5, -12.5, -12.5), m_todayIcon,
        hasMood ? m_todayTint : m_palette.textAt(0.4, true));
    const double x = kMoodIcon + 12;
    const double textWidth = kMoodWidth - x;
    // Measured first so that headline and detail centre as one block beside the circle: a block of
    // 38 starts (44 - 38) / 2 = 3 down.
    const double block = WBStyle::headline(nullptr, {}, m_texts.headline, m_palette, textWidth) + 3
        + WBStyle::detail(nullptr, {}, m_texts.detail, m_palette, textWidth, 1);
    double textY = y + (kMoodIcon - block) / 2;
    textY += WBStyle::headline(&painter, QPointF(x, textY), m_texts.headline, m_palette, textWidth) + 3;
    WBStyle::detail(&painter, QPointF(x, textY), m_texts.detail, m_palette, textWidth, 1);
    y += kMoodIcon + 10;
    // Skips the mood row, whose buttons paint themselves.
    if (m_inNotch)
        y += 32 + 10;
    if (!m_texts.line.isEmpty()) {
        const double height = lineHeight();
        painter.setBrush(WBStyle::faded(m_palette.accent, 0.6));
        painter.drawRoundedRect(QRectF(0, y, 2, height), 1, 1);
        const QFont font = lineFont();
        const QFontMetricsF metrics(font);
        // Takes off what lineHeight() added for the gap and the day label; a change there has to
        // be made here too.
        const double textHeight = height - 2 - QFontMetricsF(WBStyle::rounded(11, QFont::Normal)).height();
        painter.setFont(font);
        painter.setPen(WBStyle::faded(m_palette.text, 0.82));
        painter.drawText(QRectF(10, y, kMoodWidth - 10, textHeight), Qt::TextWordWrap, m_texts.line);
        WBStyle::text(&painter, QPointF(10, y + textHeight + 2), m_texts.lineDay, WBStyle::rounded(11, QFont::Normal),
            m_palette.textAt(0.4));
    }
}
