/*
 * Draws the favourite team's card from its own copies of the store's favourite and snapshot. A
 * store signal goes through the coalescer to reload(), which renews the copies and, when they
 * differ, asks for new geometry and a repaint. blocks() decides from the copies which sections
 * exist; sizeHint() and paintEvent() both walk that list with blockHeight(), so the requested size
 * and the painted layout agree. The block painters dereference the favourite unchecked and rely on
 * the test at the top of paintEvent().
 */
#include "Features/Connected/SportsWidget.h"

#include "Features/Connected/ConnectedCard.h"
#include "Features/Connected/SportsDayLabels.h"
#include "Features/Connected/SportsLeague.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/TeamLogo.h"
#include "Features/Connected/TeamLogoCache.h"
#include "Platform/Clock.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Framing/InlineSeparator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kSportsLabelGap = 10;
constexpr double kSportsInsetX = 16;
constexpr double kBlockInsetY = 13;
constexpr double kNextInsetY = 11;
// Room at each end of the score row: a 26 wide logo, a gap of 8 and the remaining 62 for the
// abbreviation. The 34 subtracted in paintScoreRow() is that logo plus gap.
constexpr double kSideWidth = 96;

QColor winGreen(const Palette& palette)
{
    // Dark text goes with a light ground, where the deeper shade is the readable one. lossRed()
    // chooses in the same way.
    return palette.hasDarkText() ? QColor::fromRgbF(0.10f, 0.52f, 0.33f) : QColor::fromRgbF(0.45f, 0.86f, 0.62f);
}

QColor lossRed(const Palette& palette)
{
    return palette.hasDarkText() ? QColor::fromRgbF(0.74f, 0.22f, 0.24f) : QColor::fromRgbF(1.0f, 0.52f, 0.48f);
}

QFont scoreBadgeFont()
{
    return Fonts::font(10.5, QFont::Bold, Fonts::Design::rounded);
}
QFont captionFont()
{
    return Fonts::font(12, QFont::Normal, Fonts::Design::rounded);
}
QFont scoreFont(bool strong)
{
    // Digits of equal width keep a score from shifting sideways when only a digit changes.
    return Fonts::withMonospacedDigits(
        Fonts::font(26, strong ? QFont::DemiBold : QFont::Light, Fonts::Design::rounded));
}
QFont abbreviationFont(bool us)
{
    return Fonts::font(13, us ? QFont::DemiBold : QFont::Medium, Fonts::Design::rounded);
}
QFont nextTitleFont()
{
    return Fonts::font(13, QFont::Medium, Fonts::Design::rounded);
}
QFont nextNoteFont()
{
    return Fonts::font(10.5, QFont::Normal, Fonts::Design::rounded);
}
QFont kickoffFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(12.5, QFont::Medium, Fonts::Design::rounded));
}

double topLineHeight()
{
    // The first term is the badge pill, which paintResult() makes 4 taller than its text. Result
    // and live blocks both use this height, so their score rows start at the same offset.
    return std::max(QFontMetricsF(scoreBadgeFont()).height() + 4, QFontMetricsF(captionFont()).height());
}

double scoreRowHeight()
{
    // At least the 26 of the logos in paintScoreRow(). The strong font is measured whatever weight
    // is drawn, so the row's height does not depend on who won.
    return std::max(26.0, QFontMetricsF(scoreFont(true)).height());
}

} // namespace

SportsWidget::SportsWidget(const Palette& palette, bool inNotch, const SportsStore& store, TeamLogoCache& logos,
    const Clock& clock, std::function<bool()> use24HourClock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_logos(logos)
    , m_clock(clock)
    , m_use24HourClock(std::move(use24HourClock))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both store signals share one coalescer, so a change of favourite and snapshot together leads
    // to one reload that sees both new values.
    m_reload = new Coalescer([this] { reload(); }, this);
    connect(&store, &SportsStore::favouriteChanged, m_reload, &Coalescer::trigger);
    connect(&store, &SportsStore::snapshotChanged, m_reload, &Coalescer::trigger);
    // An arriving logo changes neither copy, so reload() would return early and the picture would
    // not appear. Hence the direct repaint.
    connect(&logos, &TeamLogoCache::imageArrived, this, [this] {
        update();
        Q_EMIT contentChanged();
    });
    m_favourite = store.favourite();
    m_snapshot = store.snapshot();
}

void SportsWidget::reload()
{
    // A signal that brings equal values stops here and costs no layout pass or repaint.
    if (m_favourite == m_store.favourite() && m_snapshot == m_store.snapshot())
        return;
    m_favourite = m_store.favourite();
    m_snapshot = m_store.snapshot();
    // The new snapshot may show other blocks and so need another height; the layout has to ask
    // sizeHint() again.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QString SportsWidget::header() const
{
    if (!m_favourite || !m_snapshot)
        return QString();
    QString tail;
    // An empty standing counts as a missing one, and the league's name takes its place.
    if (m_snapshot->standing && !m_snapshot->standing->isEmpty())
        tail = *m_snapshot->standing;
    else if (const auto league = SportsLeague::find(m_favourite->leagueID))
        tail = league->name;
    return m_favourite->team.shortName + InlineSeparator::text() + tail;
}

QList<SportsWidget::Block> SportsWidget::blocks() const
{
    if (!m_favourite || !m_snapshot)
        return {};
    const auto& next = m_snapshot->next;
    // A running game has the card to itself, even when the snapshot also holds a last result. In
    // every list returned here, live and next imply that the next game is set, and result that the
    // last one is; paintEvent() dereferences them on that promise.
    if (next && next->isLive())
        return {Block::live};
    QList<Block> list;
    if (m_snapshot->last)
        list.append(Block::result);
    if (next)
        list.append(Block::next);
    return list;
}

const SportsGame::Side& SportsWidget::opponent(const SportsGame& game) const
{
    // Needs a favourite. Sides are matched by team id, and a game whose home side is not the
    // favourite is taken as an away game. The reference points into the game passed in and must
    // not outlive it.
    return game.home.id == m_favourite->team.id ? game.away : game.home;
}

QString SportsWidget::versus(const SportsGame& game) const
{
    // The same id test as in opponent(), so the word and the team named after it agree: "vs" at
    // home, "at" away.
    return game.home.id == m_favourite->team.id ? QStringLiteral("vs") : QStringLiteral("at");
}

QString SportsWidget::badge() const
{
    if (!m_favourite || !m_snapshot || !m_snapshot->last)
        return QString();
    // An unknown outcome goes through the switch as a draw, and the return after it asks again to
    // tell the two apart: a real draw reads "Drew", an unknown outcome "Final".
    switch (m_snapshot->last->outcome(m_favourite->team.id).value_or(SportsGame::Outcome::draw)) {
    case SportsGame::Outcome::win:
        return QStringLiteral("Won");
    case SportsGame::Outcome::loss:
        return QStringLiteral("Lost");
    case SportsGame::Outcome::draw:
        break;
    }
    return m_snapshot->last->outcome(m_favourite->team.id) ? QStringLiteral("Drew") : QStringLiteral("Final");
}

QString SportsWidget::caption() const
{
    if (!m_favourite || !m_snapshot || !m_snapshot->last)
        return QString();
    const SportsGame& game = *m_snapshot->last;
    // The day is worked out against the clock at each call, so a repaint can change the caption
    // while the snapshot stays the same.
    return versus(game) + QLatin1Char(' ') + opponent(game).shortName + InlineSeparator::text()
        + SportsDayLabels::playedOn(game.date, m_clock.now());
}

QString SportsWidget::kickoffText() const
{
    if (!m_snapshot || !m_snapshot->next)
        return QString();
    // The callback may be empty, which counts as false. It is asked at each call, so a changed
    // setting shows with the next paint.
    return SportsDayLabels::kickoff(m_snapshot->next->date, m_clock.now(), m_use24HourClock && m_use24HourClock());
}

double SportsWidget::blockHeight(Block block) const
{
    if (block == Block::next) {
        // Title and note with 1 between them, but no less than the 20 of the logo in paintNext().
        // With lines of 16 and 13 the text takes 30, and the two insets of 11 make the block 52.
        const double text = QFontMetricsF(nextTitleFont()).height() + 1 + QFontMetricsF(nextNoteFont()).height();
        return std::max(20.0, text) + 2 * kNextInsetY;
    }
    // Live and result blocks have the same build: top line, a gap of 10, score row and an inset of
    // 13 at both ends. paintLive() and paintResult() repeat the gap of 10, so it must change in
    // all three places.
    return topLineHeight() + 10 + scoreRowHeight() + 2 * kBlockInsetY;
}

QSize SportsWidget::sizeHint() const
{
    if (!m_favourite || !m_snapshot)
        return QSize(0, 0);
    double height = ConnectedCard::labelHeight() + kSportsLabelGap;
    const QList<Block> list = blocks();
    for (Block block : list)
        height += blockHeight(block);
    // blocks() returns two entries at most, so a single divider of 0.5 is enough; paintEvent()
    // advances by the same amount.
    if (list.size() > 1)
        height += 0.5;
    // Rounded up so that the last block keeps its full height: 136.5 becomes 137.
    return QSize(kWidth, int(std::ceil(height)));
}

void SportsWidget::paintEvent(QPaintEvent*)
{
    if (!m_favourite || !m_snapshot)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double labelHeight = ConnectedCard::labelHeight();
    ConnectedCard::paintLabel(painter, QRectF(0, 0, kWidth, labelHeight), header(), m_palette);
    // The card fills what is left below the label, so it also takes up the fraction gained by
    // rounding in sizeHint().
    const QRectF card(0, labelHeight + kSportsLabelGap, kWidth, height() - labelHeight - kSportsLabelGap);
    ConnectedCard::paint(painter, card, m_palette);
    double y = card.top();
    const QList<Block> list = blocks();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            painter.fillRect(QRectF(0, y, kWidth, 0.5), ColorHelpers::faded(m_palette.text, 0.06));
            y += 0.5;
        }
        const QRectF rect(0, y, kWidth, blockHeight(list.at(i)));
        switch (list.at(i)) {
        case Block::live:
            paintLive(painter, rect, *m_snapshot->next);
            break;
        case Block::result:
            paintResult(painter, rect, *m_snapshot->last);
            break;
        case Block::next:
            paintNext(painter, rect, *m_snapshot->next);
            break;
        }
        y += rect.height();
    }
}

void SportsWidget::paintResult(QPainter& painter, const QRectF& rect, const SportsGame& game) const
{
    const QRectF inner = rect.adjusted(kSportsInsetX, kBlockInsetY, -kSportsInsetX, -kBlockInsetY);
    const QString text = badge();
    // The colour is chosen by the badge's text, so these words must stay in step with badge().
    // "Drew" and "Final" both get the muted text colour.
    const QColor colour = text == QLatin1String("Won") ? winGreen(m_palette)
        : text == QLatin1String("Lost")                ? lossRed(m_palette)
                                                       : m_palette.textAt(0.6);
    const QFontMetricsF badgeMetrics(scoreBadgeFont());
    const double lineHeight = topLineHeight();
    // The padding is 7 at each side and 2 above and below, centred in the top line. A text 30 wide
    // and 13 high gives a pill of 44 by 17, whose corner radius of 8.5 makes the ends round.
    const QRectF pill(inner.left(), inner.top() + (lineHeight - badgeMetrics.height() - 4) / 2,
        badgeMetrics.horizontalAdvance(text) + 14, badgeMetrics.height() + 4);
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(capsule, ColorHelpers::faded(colour, 0.14));
    painter.setFont(scoreBadgeFont());
    painter.setPen(colour);
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.setFont(captionFont());
    painter.setPen(m_palette.textAt(0.55));
    // The caption gets the width left over by the pill and a gap of 6, and is shortened with an
    // ellipsis when it does not fit.
    const QRectF captionRect(pill.right() + 6, inner.top(), inner.right() - pill.right() - 6, lineHeight);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(captionFont()).elidedText(caption(), Qt::ElideRight, captionRect.width()));
    paintScoreRow(
        painter, QRectF(inner.left(), inner.top() + lineHeight + 10, inner.width(), scoreRowHeight()), game, false);
}

void SportsWidget::paintLive(QPainter& painter, const QRectF& rect, const SportsGame& game) const
{
    const QRectF inner = rect.adjusted(kSportsInsetX, kBlockInsetY, -kSportsInsetX, -kBlockInsetY);
    const double lineHeight = topLineHeight();
    const QColor red = lossRed(m_palette);
    const QPointF centre(inner.left() + 5, inner.top() + lineHeight / 2);
    // Without this the discs would be outlined in whatever pen was used before. The pale disc goes
    // first, since the solid one lies on top of it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorHelpers::faded(red, 0.3));
    painter.drawEllipse(centre, 5, 5);
    painter.setBrush(red);
    painter.drawEllipse(centre, 3, 3);
    QFont live = scoreBadgeFont();
    // Set before the width is measured: the spacing adds 0.8 for each of the four letters, 3.2 in
    // all, and the detail text is placed after that width.
    live.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    painter.setFont(live);
    painter.setPen(red);
    const double liveWidth = QFontMetricsF(live).horizontalAdvance(QStringLiteral("LIVE"));
    painter.drawText(QRectF(inner.left() + 16, inner.top(), liveWidth + 2, lineHeight),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LIVE"));
    if (!game.detail.isEmpty()) {
        painter.setFont(Fonts::withMonospacedDigits(Fonts::font(12, QFont::Medium, Fonts::Design::rounded)));
        painter.setPen(m_palette.textAt(0.6));
        painter.drawText(QRectF(inner.left() + 16 + liveWidth + 8, inner.top(), inner.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, game.detail);
    }
    // No side has won yet, so both scores are drawn strong.
    paintScoreRow(
        painter, QRectF(inner.left(), inner.top() + lineHeight + 10, inner.width(), scoreRowHeight()), game, true);
}

void SportsWidget::paintNext(QPainter& painter, const QRectF& rect, const SportsGame& game) const
{
    const QRectF inner = rect.adjusted(kSportsInsetX, kNextInsetY, -kSportsInsetX, -kNextInsetY);
    const SportsGame::Side& them = opponent(game);
    TeamLogo::paint(painter, QRectF(inner.left(), inner.center().y() - 10, 20, 20), them.logo, them.abbreviation,
        m_palette.text, m_logos);
    const QString kickoff = kickoffText();
    const QFontMetricsF kickoffMetrics(kickoffFont());
    // The kickoff is measured first because it is drawn in full at the right edge; the title has
    // to fit into what remains.
    const double kickoffWidth = kickoffMetrics.horizontalAdvance(kickoff);
    painter.setFont(kickoffFont());
    // The accent as text: deepened or lifted where the palette's own accent
    // would not read on the card.
    painter.setPen(m_palette.accentText(0.95));
    painter.drawText(QRectF(inner.right() - kickoffWidth - 1, inner.top(), kickoffWidth + 1, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, kickoff);
    const double left = inner.left() + 30;
    // The text starts 30 in, after the 20 wide logo and a gap of 10. On this card the inner area
    // runs from 16 to 344, so a kickoff 80 wide leaves 344 - 80 - 6 - 46 = 212. A kickoff too long
    // for the row gives 0, not a negative width.
    const double width = std::max(0.0, inner.right() - kickoffWidth - 6 - left);
    const QFontMetricsF titleMetrics(nextTitleFont());
    // The same sum as in blockHeight(); the two lines are centred as one group, which keeps them
    // level with the logo.
    const double textHeight = titleMetrics.height() + 1 + QFontMetricsF(nextNoteFont()).height();
    const double top = inner.center().y() - textHeight / 2;
    painter.setFont(nextTitleFont());
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.85));
    painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(versus(game) + QLatin1Char(' ') + them.shortName, Qt::ElideRight, width));
    painter.setFont(nextNoteFont());
    painter.setPen(m_palette.textAt(0.42));
    painter.drawText(QRectF(left, top + titleMetrics.height() + 1, width, QFontMetricsF(nextNoteFont()).height()),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Next game"));
}

void SportsWidget::paintScoreRow(QPainter& painter, const QRectF& rect, const SportsGame& game, bool emphasize) const
{
    const QString& us = m_favourite->team.id;
    // Draws one end of the row, mirrored for the other. The home side is on the left whichever
    // team is the favourite; the favourite stands out by a heavier, less faded abbreviation.
    const auto paintSide = [&](const SportsGame::Side& side, bool leading) {
        const bool isUs = side.id == us;
        const QRectF logo(leading ? rect.left() : rect.right() - 26, rect.center().y() - 13, 26, 26);
        TeamLogo::paint(painter, logo, side.logo, side.abbreviation, m_palette.text, m_logos);
        painter.setFont(abbreviationFont(isUs));
        painter.setPen(ColorHelpers::faded(m_palette.text, isUs ? 0.9 : 0.6));
        const QRectF text(
            leading ? logo.right() + 8 : rect.right() - kSideWidth, rect.top(), kSideWidth - 34, rect.height());
        painter.drawText(text, (leading ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, side.abbreviation);
    };
    paintSide(game.home, true);
    paintSide(game.away, false);

    // A side without a score shows a dash, so the row keeps its shape.
    const auto scoreText = [](const SportsGame::Side& side) { return side.score.value_or(QStringLiteral("-")); };
    // Outside a live game only a side marked as the winner is strong; with no winner marked, both
    // scores stay light.
    const bool homeStrong = emphasize || game.home.winner == true;
    const bool awayStrong = emphasize || game.away.winner == true;
    const double centre = rect.center().x();
    // The colon holds the middle, and each score has a box of 60 set 8 away from it, aligned
    // towards the colon. In a row 328 wide the colon spans 160 to 168, the home score 92 to 152
    // and the away score 176 to 236.
    const QRectF colon(centre - 4, rect.top(), 8, rect.height());
    painter.setFont(Fonts::font(18, QFont::Light, Fonts::Design::rounded));
    painter.setPen(m_palette.textAt(0.3));
    painter.drawText(colon, Qt::AlignCenter, QStringLiteral(":"));
    painter.setFont(scoreFont(homeStrong));
    painter.setPen(ColorHelpers::faded(m_palette.text, homeStrong ? 0.95 : 0.6));
    painter.drawText(QRectF(colon.left() - 8 - 60, rect.top(), 60, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
        scoreText(game.home));
    painter.setFont(scoreFont(awayStrong));
    painter.setPen(ColorHelpers::faded(m_palette.text, awayStrong ? 0.95 : 0.6));
    painter.drawText(QRectF(colon.right() + 8, rect.top(), 60, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
        scoreText(game.away));
}
