/*
 * Shows the coming birthdays held by the store, or one line that tells why there are none to show.
 * Drawing measures the texts from top to bottom and stores painting closures with the positions it
 * found. The store's access and load flags pick the branch, and the model's clock drops days that
 * have passed; a change of either triggers a refresh. The access buttons are chosen in
 * updateButtons, and draw places the one that applies below its line.
 */
#include "Features/Everyday/BirthdaysWidget.h"

#include "Features/Everyday/DatePatterns.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydayPermissionHint.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Render/Icons.h"
#include "State/AppState.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>

namespace {

constexpr double kBirthdaysWidth = EverydayStyle::kColumnWidth;
constexpr double kAvatar = 32;

QString firstGrapheme(const QString& text)
{
    // A grapheme can span several QChars, such as an emoji or a letter with a combining accent, so
    // taking one QChar could split it. The finder returns -1 for empty text, which becomes an
    // empty string.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end <= 0 ? QString() : text.left(end);
}

} // namespace

BirthdaysWidget::BirthdaysWidget(
    const Palette& palette, bool inNotch, AppState& state, EverydayStore& store, int maxRows, QWidget* parent)
    : EverydayView(palette, inNotch, parent)
    , m_state(state)
    , m_store(store)
    , m_maxRows(maxRows)
{
    refreshOn(&m_store, &EverydayStore::changed);
    // Without the clock, a widget left open past midnight would keep yesterday's birthdays until
    // the store changed.
    refreshOn(&m_state, &AppState::nowChanged);
    refresh();
}

QString BirthdaysWidget::initials(const QString& name)
{
    // Empty parts are skipped, so two spaces in a row cost no initial. A single word gives one
    // initial, and a name of spaces alone ends up as the question mark.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        result += firstGrapheme(words.at(i));
    result = result.toUpper();
    return result.isEmpty() ? QStringLiteral("?") : result;
}

QString BirthdaysWidget::subtitle(const BirthdayEntry& entry)
{
    if (entry.turning) {
        const QString turns = QStringLiteral("Turns ") + QString::number(*entry.turning);
        return entry.daysAway == 0 ? turns + QStringLiteral(" today") : turns;
    }
    return entry.daysAway == 0 ? QStringLiteral("Say happy birthday") : QStringLiteral("Birthday");
}

QList<BirthdayEntry> BirthdaysWidget::visible() const
{
    const QDateTime dayStart = m_state.now().toLocalTime().date().startOfDay();
    QList<BirthdayEntry> shown;
    for (const BirthdayEntry& entry : m_store.birthdays()) {
        // The list may have been loaded on an earlier day. A birthday dated today equals the day's
        // start and stays.
        if (!(entry.date < dayStart))
            shown.append(entry);
    }
    return shown;
}

bool BirthdaysWidget::updateButtons()
{
    const EverydayAccess access = m_store.contactsAccess();
    const EverydayPermissionHint hint(
        QStringLiteral("gift"), QString(), QStringLiteral("Privacy_Contacts"), palette(), true);
    // Outside the notch both conditions are false. Inside it, undecided access calls for the
    // request button and denied access for the one that opens the settings.
    return showAccessButtons(
        inNotch() && access == EverydayAccess::notDetermined, inNotch() && access == EverydayAccess::denied,
        [this] { m_store.requestContactsAccess(); }, hint, m_store);
}

int BirthdaysWidget::preferredWidth() const
{
    return int(kBirthdaysWidth);
}

DrawnContentView::Drawing BirthdaysWidget::draw(int width) const
{
    Drawing drawing;
    const EverydayAccess access = m_store.contactsAccess();
    const QList<BirthdayEntry> shown = visible();
    const bool listing = access == EverydayAccess::granted && !shown.isEmpty();

    const EverydaySectionLabel label(
        tr("Birthdays"), palette(), listing ? std::optional<QString>(tr("Next 30 days")) : std::nullopt);
    drawing.shown << label.shownText();
    // The label was given a trailing text just when listing is true, so the dereference needs this
    // test.
    if (listing)
        drawing.shown << *label.trailing();
    // The closures are stored in the drawing and can run after this call, so they capture copies
    // of the text objects and of the current y.
    drawing.paintings << [label](QPainter& painter) { label.paint(painter, QPointF(0, 0), kBirthdaysWidth); };
    double y = label.size(kBirthdaysWidth).height() + 12;

    // Adds one line at y and returns its bottom. The running y does not move, so callers carry on
    // from the result.
    const auto calm = [&](const QString& message, const QString& icon = QStringLiteral("gift")) {
        const EverydayCalmLine line(icon, message, palette());
        drawing.shown << message;
        drawing.paintings << [line, y](QPainter& painter) { line.paint(painter, QPointF(0, y), kBirthdaysWidth); };
        return y + EverydayCalmLine::kHeight;
    };

    if (access == EverydayAccess::notDetermined && !inNotch())
        // No contacts found: where Kivo looks, in a line that fits.
        return finished(drawing, width, calm(tr("From vCards in ~/.contacts")));
    // Past the test above, undecided access means the notch, where the user can still be asked;
    // other access that is not granted points to the settings.
    if (access != EverydayAccess::granted) {
        const bool asking = access == EverydayAccess::notDetermined;
        const double bottom
            = calm(asking ? tr("See birthdays from Contacts") : tr("Allow Contacts access in Settings"));
        EverydayButton* button = asking ? requestButton() : openSettingsButton();
        if (!button)
            return finished(drawing, width, bottom);
        const QSize size = button->sizeHint();
        const QPointF origin(EverydayPermissionHint::kIndent, bottom + EverydayPermissionHint::kSpacing);
        // The button is a widget and not part of the painting, so it is moved into place here and
        // its height is added to the drawing's bottom.
        button->setGeometry(QRect(origin.toPoint(), size));
        drawing.shown << button->text();
        return finished(drawing, width, origin.y() + size.height());
    }
    if (shown.isEmpty()) {
        // A read that failed must not pass for a month without birthdays.
        if (m_store.birthdaysFailed())
            return finished(drawing, width,
                calm(tr("Your contacts could not be read"), QStringLiteral("exclamationmark.triangle")));
        // An empty list says nothing until the load is done, so the two cases get different words.
        return finished(drawing, width,
            calm(m_store.birthdaysLoaded() ? tr("No birthdays in the next 30 days") : tr("Looking through Contacts")));
    }

    for (qsizetype i = 0; i < shown.size() && i < m_maxRows; ++i) {
        if (i > 0)
            y += 6;
        y += drawRow(drawing, shown.at(i), y);
    }
    // With 8 birthdays and room for 5 this reads "+3 more this month".
    if (shown.size() > m_maxRows) {
        const EverydayText more(tr("+%1 more this month").arg(shown.size() - m_maxRows),
            EverydayStyle::font(12, QFont::Normal), palette().textAt(0.45));
        drawing.shown << more.text();
        y += 6;
        drawing.paintings << [more, y](QPainter& painter) { more.paint(painter, QPointF(52, y)); };
        y += more.height();
    }
    return finished(drawing, width, y);
}

// Measures the row first, then stores one closure that paints it. The full name and subtitle go
// into the drawing's texts even when the painted ones are shortened.
double BirthdaysWidget::drawRow(Drawing& drawing, const BirthdayEntry& entry, double y) const
{
    const QColor text = palette().text;
    const QColor accent = palette().accent;
    const bool today = entry.daysAway == 0;
    const EverydayText name(
        entry.name, EverydayStyle::font(15, today ? QFont::DemiBold : QFont::Normal), faded(text, today ? 0.97 : 0.88));
    const EverydayText sub(subtitle(entry), EverydayStyle::font(12, QFont::Light), palette().textAt(0.5));
    drawing.shown << name.text() << sub.text();
    // The when-badge.
    QList<EverydayText> badge;
    if (entry.daysAway == 0) {
        badge.append(EverydayText(tr("Today"), EverydayStyle::font(12, QFont::Bold), palette().accentText()));
    } else if (entry.daysAway == 1) {
        badge.append(EverydayText(tr("Tomorrow"), EverydayStyle::font(12, QFont::Medium), faded(text, 0.8)));
    } else {
        badge.append(EverydayText(DatePatterns::formatSkeleton(entry.date, QStringLiteral("EEEMMMd")),
            EverydayStyle::font(12, QFont::Medium), palette().textAt(0.75), 0, EverydayText::Digits::tabular));
        badge.append(EverydayText(tr("in %1 days").arg(entry.daysAway), EverydayStyle::font(11, QFont::Light),
            palette().textAt(0.45), 0, EverydayText::Digits::tabular));
    }
    double badgeWidth = 0;
    double badgeHeight = 0;
    for (const EverydayText& line : badge) {
        drawing.shown << line.text();
        badgeWidth = std::max(badgeWidth, line.width());
        badgeHeight += line.height();
    }
    // One point lies between badge lines, so a single line adds none and two lines add 1. The
    // painting loop steps by the same gap.
    badgeHeight += double(badge.size() - 1);
    // The tallest of avatar, text block and badge sets the height. With a content of 36, today's
    // card is 54 high and another row 44.
    const double content = std::max({kAvatar, name.height() + 2 + sub.height(), badgeHeight});
    const double padV = today ? 9 : 4;
    const double rowHeight = content + 2 * padV;

    // The card takes the column's width; its content sits 10 points in.
    const double inset = today ? 10 : 0;
    const double middle = y + rowHeight / 2;
    const QRectF avatar(inset, middle - kAvatar / 2, kAvatar, kAvatar);
    const EverydayText letters(initials(entry.name), EverydayStyle::font(12, QFont::DemiBold), palette().textAt(0.75));
    const double right = kBirthdaysWidth - inset;
    const double textLeft = inset + kAvatar + 12;
    // The badge keeps its full width and the texts get what is left, less a gap of 8. They start
    // at 10 + 32 + 12 = 54 on today's card and at 44 in other rows. The clamp keeps a wide badge
    // from giving a negative width.
    const double room = std::max(0.0, right - badgeWidth - 8 - textLeft);
    const double top = middle - (name.height() + 2 + sub.height()) / 2;
    const EverydayText shownName = name.elided(room);
    const EverydayText shownSub = sub.elided(room);
    drawing.paintings << [=](QPainter& painter) {
        if (today) {
            const QRectF card(0, y, kBirthdaysWidth, rowHeight);
            painter.fillPath(EverydayStyle::roundedRect(card, 14), faded(accent, 0.13));
            painter.setPen(QPen(faded(accent, 0.25), 0.5));
            painter.setBrush(Qt::NoBrush);
            // The half-point pen is centred on its path, so the path moves in by 0.25 to keep the
            // rim inside the card.
            painter.drawPath(EverydayStyle::roundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 14));
            painter.setPen(Qt::NoPen);
            QLinearGradient fill(avatar.topLeft(), avatar.bottomRight());
            fill.setColorAt(0, accent);
            fill.setColorAt(1, faded(accent, 0.6));
            painter.setBrush(fill);
            painter.drawEllipse(avatar);
            Icons::paint(painter, avatar.adjusted(9, 9, -9, -9), QStringLiteral("gift.fill"), Qt::white);
        } else {
            painter.setBrush(faded(text, 0.09));
            painter.drawEllipse(avatar);
            letters.paint(painter,
                QPointF(avatar.center().x() - letters.width() / 2, avatar.center().y() - letters.height() / 2));
        }
        double badgeY = middle - badgeHeight / 2;
        for (const EverydayText& line : badge) {
            line.paint(painter, QPointF(right - line.width(), badgeY));
            badgeY += line.height() + 1;
        }
        shownName.paint(painter, QPointF(textLeft, top));
        shownSub.paint(painter, QPointF(textLeft, top + name.height() + 2));
    };
    return rowHeight;
}
