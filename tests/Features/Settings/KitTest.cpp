#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/ErrorText.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsPopover.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(CompactSegments, ReportsEveryPressAndShowsOnlyWhatItIsTold)
{
    CompactSegments segments({{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}});
    QList<QVariant> pressed;
    QObject::connect(&segments, &CompactSegments::selected, [&pressed](const QVariant& v) { pressed << v; });

    // A selection matching no option raises none.
    segments.setSelection(7);
    EXPECT_EQ(segments.selectedIndex(), -1);
    segments.segment(1)->click();
    EXPECT_EQ(pressed, QList<QVariant> {2});
    // The control never changes its selection itself.
    EXPECT_EQ(segments.selectedIndex(), -1);

    segments.setSelection(2);
    segments.segment(1)->click(); // the chosen one, pressed again
    EXPECT_EQ(pressed, (QList<QVariant> {2, 2}));
    EXPECT_EQ(segments.selectedIndex(), 1);
}

TEST(CompactSegments, WithoutOptionsItIsOnlyItsPadding)
{
    CompactSegments empty({});
    EXPECT_EQ(empty.size(), QSize(4, 4));
    EXPECT_EQ(empty.selectedIndex(), -1);
}

TEST(SettingsRow, ATileOnlyWithASymbol)
{
    SettingsRow plain(QString(), Qt::red, QStringLiteral("Title"), QString(), nullptr);
    EXPECT_EQ(plain.tile(), nullptr);
    EXPECT_EQ(plain.detailLabel(), nullptr);
    plain.resize(400, 60);
    plain.show();
    QApplication::processEvents();
    // The title starts at the row's 12 px padding.
    EXPECT_EQ(plain.titleLabel()->geometry().left(), 12);

    SettingsRow tiled(QStringLiteral("power"), Qt::red, QStringLiteral("Title"), QStringLiteral("Detail"), nullptr);
    ASSERT_NE(tiled.tile(), nullptr);
    EXPECT_EQ(tiled.tile()->sizeHint(), QSize(26, 26));
    tiled.resize(400, 60);
    tiled.show();
    QApplication::processEvents();
    // 12 padding + 26 tile + 12 spacing: where the dividers start.
    EXPECT_EQ(tiled.titleLabel()->geometry().left(), 50);
}

TEST(SettingsToggleRow, ReportsTheWishAndShowsWhatTheOwnerDecides)
{
    SettingsToggleRow row(QStringLiteral("power"), Qt::green, QStringLiteral("Open at login"), QString());
    QList<bool> wishes;
    QObject::connect(&row, &SettingsToggleRow::toggled, [&row, &wishes](bool on) {
        wishes << on;
        row.setOn(false); // the owner refuses
    });
    row.toggle()->click();
    EXPECT_EQ(wishes, QList<bool> {true});
    EXPECT_FALSE(row.isOn());
}

TEST(SettingsGroup, TitleAndFooterOnlyWhenGiven)
{
    SettingsGroup bare {QString(), QString()};
    EXPECT_TRUE(bare.title().isEmpty());
    EXPECT_EQ(bare.findChildren<QLabel*>().size(), 1); // the (hidden) footer label only
    SettingsGroup full(QStringLiteral("Startup"), QStringLiteral("A long footer that wraps."));
    EXPECT_EQ(full.title(), QStringLiteral("Startup"));
    EXPECT_EQ(full.footer(), QStringLiteral("A long footer that wraps."));
}

TEST(SettingsText, ShowsOutsideTextAsPlainText)
{
    SettingsText text(QStringLiteral("<b>bold</b>"), 12);
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
}

TEST(SettingsText, FollowsThePaletteWhenTheThemeChanges)
{
    QWidget parent;
    auto* text = new SettingsText(QStringLiteral("x"), 12, QFont::Normal, SettingsStyle::Tone::secondary, &parent);
    QPalette dark = parent.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Window, Qt::black);
    parent.setPalette(dark);
    const QColor shown = text->palette().color(QPalette::WindowText);
    EXPECT_EQ(shown.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(shown.alphaF(), SettingsStyle::secondaryOpacity, 0.01);
}

TEST(ErrorText, KeepsSecretsAndQueriesOutOfWhatPanesShow)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Could not reach https://api.example.com/v1/stats?api_key=abc123&site=x",
            "Could not reach https://api.example.com/v1/stats"},
        {"GET https://user:pass@example.com/feed#frag failed", "GET https://example.com/feed failed"},
        {"HTTP 401", "HTTP 401"},
        {"token=sk_live_abcdef rejected", "token=… rejected"},
        {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.payload", "Authorization: Bearer …"},
        {"no address here", "no address here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText::forDisplay(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    SettingsText shown(QString(), 11);
    shown.setErrorText(QStringLiteral("https://x.example/feed?token=1 timed out"));
    EXPECT_EQ(shown.text(), QStringLiteral("https://x.example/feed timed out"));
}

// A popover opens above its control when the screen has room there, below
// it near the top edge, and always stays on the screen with its arrow at the
// control.
TEST(SettingsPopover, StaysOnTheScreenPointingAtItsControl)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint control; // top-left of a 22 x 22 control, from the area's top-left
        bool above;
    };
    const Case cases[] = {
        {"middle of the screen", {area.width() / 2, area.height() / 2}, true},
        {"near the top edge", {area.width() / 2, 10}, false},
        {"at the right edge", {area.width() - 30, area.height() / 2}, true},
        {"at the left edge", {4, area.height() / 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.setGeometry(QRect(area.topLeft() + c.control, QSize(22, 22)));
        host.show();
        QApplication::processEvents();
        auto* content = new QWidget;
        content->setFixedHeight(120);
        QPointer<SettingsPopover> popover = new SettingsPopover(&host);
        popover->setContent(content, 16, 340);
        popover->showPointingAt(&host);
        const QRect frame = popover->geometry();
        EXPECT_EQ(frame.width(), 340);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_EQ(popover->pointsDown(), c.above);
        const QPoint centre = host.mapToGlobal(QPoint(11, 11));
        if (c.above) {
            EXPECT_LE(frame.bottom(), host.mapToGlobal(QPoint(0, 0)).y());
        } else {
            EXPECT_GE(frame.top(), host.mapToGlobal(QPoint(0, 22)).y());
        }
        // The content clears the arrow's strip on the side facing the control.
        const QRect inner(content->mapTo(popover, QPoint()), content->size());
        if (c.above) {
            EXPECT_LE(inner.bottom(), frame.height() - SettingsPopover::arrowHeight);
        } else {
            EXPECT_GE(inner.top(), SettingsPopover::arrowHeight);
        }
        // At the control: at its centre, or as near as the card's rounded
        // corner lets it go when the control hugs the screen's edge.
        const double tip = frame.x() + popover->arrowX();
        EXPECT_GE(tip, host.mapToGlobal(QPoint(0, 0)).x());
        EXPECT_LE(tip, host.mapToGlobal(QPoint(22, 0)).x());
        if (c.control.x() > 40 && c.control.x() < area.width() - 40) {
            EXPECT_LE(std::abs(tip - centre.x()), 1.0);
        }
        popover->close();
        QApplication::processEvents();
    }
}

} // namespace
