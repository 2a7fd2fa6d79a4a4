/*
 * Checks the sticky note from its stored values up to its editor window. The note lives in the
 * settings, and editors, card, button and counter each have to follow a write made there by
 * another of them. The length limit counts visible characters and is applied to real edits, not
 * when a stored note is merely opened. The last test joins the editor window with the widget's
 * placement, where closing the window must be followed by its deferred deletion before a new one
 * is expected.
 */
#include "Features/Everyday/StickyNote.h"
#include "EverydayTestSupport.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/StickyNoteCard.h"
#include "Features/Everyday/StickyNoteControls.h"
#include "Features/Everyday/StickyNoteEditor.h"
#include "Features/Everyday/StickyNoteWidget.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include "support/AppTestPrinters.h"
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Stored names match by exact case. A name that is unknown, differs in case or is a null string
// falls back to a default, butter for the paper and handwritten for the hand, so a damaged setting
// still gives a usable note.
TEST(StickyNote, StoredPaperAndHand)
{
    EXPECT_EQ(StickyNote::paperFromStored(QStringLiteral("sage")), StickyNote::Paper::sage);
    EXPECT_EQ(StickyNote::paperFromStored(QStringLiteral("Sage")), StickyNote::Paper::butter);
    EXPECT_EQ(StickyNote::paperFromStored(QStringLiteral("teal")), StickyNote::Paper::butter);
    EXPECT_EQ(StickyNote::paperFromStored(QString()), StickyNote::Paper::butter);
    EXPECT_EQ(StickyNote::handFromStored(QStringLiteral("clean")), StickyNote::Hand::clean);
    EXPECT_EQ(StickyNote::handFromStored(QStringLiteral("Clean")), StickyNote::Hand::handwritten);
    EXPECT_EQ(StickyNote::paperTooltip(StickyNote::Paper::graphite), QStringLiteral("Graphite"));
    EXPECT_EQ(StickyNote::ink(StickyNote::Paper::graphite), QColor::fromRgbF(1, 1, 1, 0.88f));
}

TEST(StickyNote, TheLimitCountsWhatPeopleSeeAsCharacters)
{
    const QString family = QStringLiteral("👨‍👩‍👧"); // one character, several code points
    // The string holds eight UTF-16 units, three pairs and two joiners, so QString::size() would
    // answer 8 where a reader sees one picture.
    EXPECT_EQ(StickyNote::characterCount(family), 1);
    EXPECT_EQ(StickyNote::characterCount(QStringLiteral("e\u0301")), 1);
    QString long1;
    for (int i = 0; i < 300; ++i)
        long1 += family;
    const QString kept = StickyNote::limited(long1);
    // 300 families come down to 280 whole ones, 2240 units of the 2400. A cut at 280 units would
    // keep just 35 families, and a cut inside a family would break it into other pictures.
    EXPECT_EQ(StickyNote::characterCount(kept), 280);
    EXPECT_TRUE(long1.startsWith(kept));
    const QString exact = QString(280, u'x');
    EXPECT_EQ(StickyNote::limited(exact), exact);
    EXPECT_EQ(StickyNote::limited(exact + u'y'), exact);
}

// Settings and preferences are built on the defaults and the notification center, so those two
// must stay declared first. GoogleTest makes a new fixture for each test, and the fixed locale
// keeps the machine's own language out of the preferences.
struct StickyFixture : ::testing::Test {
    Defaults defaults;
    NotificationCenter center;
    EverydaySettings settings {defaults};
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(StickyFixture, AnEditThatChangesNothingNeverCutsALongNote)
{
    // A note longer than the limit, written by other means.
    const QString longNote = QString(300, u'a');
    // Writing straight to the settings passes by the limit, which is how a note of 300 characters
    // can exist at all.
    settings.set(EverydaySettings::stickyText, longNote);
    StickyNoteControls::NoteEditor editor(settings);
    EXPECT_EQ(settings.value(EverydaySettings::stickyText), longNote); // opening the editor cut nothing
    // Replacing the text with itself must not count as typing; if it did, the stored note would
    // drop from 300 to 280 characters without the user having changed it.
    editor.setPlainText(longNote); // an edit that leaves the text as it was
    EXPECT_EQ(settings.value(EverydaySettings::stickyText), longNote);
    editor.moveCursor(QTextCursor::End);
    // The text is 301 characters long for a moment. The cut keeps the first 280, so the new letter
    // at the end goes along with the last twenty of the old ones, in the settings and in the
    // editor alike.
    editor.insertPlainText(QStringLiteral("b")); // a real edit cuts it
    EXPECT_EQ(settings.value(EverydaySettings::stickyText), QString(280, u'a'));
    EXPECT_EQ(editor.toPlainText(), QString(280, u'a'));
}

TEST_F(StickyFixture, EditorsAndTheWidgetShareOneNote)
{
    StickyNoteControls::NoteEditor first(settings);
    StickyNoteControls::NoteEditor second(settings);
    StickyNoteWidget widget(Palette::sceneStandIn(), true, settings);
    EXPECT_TRUE(widget.card().showsPlaceholder());
    EXPECT_EQ(widget.editButton()->symbol(), QStringLiteral("square.and.pencil"));
    first.setPlainText(QStringLiteral("Buy milk"));
    // The other editor and the card are read directly after the edit, with no turn of the event
    // loop, so the change has to reach them within the write itself.
    EXPECT_EQ(second.toPlainText(), QStringLiteral("Buy milk"));
    EXPECT_EQ(widget.card().shownText(), QStringLiteral("Buy milk"));
    EXPECT_EQ(widget.editButton()->symbol(), QStringLiteral("pencil"));
    // Only white space: the card shows the placeholder, the button still says edit.
    settings.set(EverydaySettings::stickyText, QStringLiteral("  \n "));
    EXPECT_TRUE(widget.card().showsPlaceholder());
    EXPECT_EQ(widget.editButton()->toolTip(), QStringLiteral("Edit note"));

    // Made before the text is set, so the count below shows that it follows later writes and does
    // not just read the note once.
    StickyNoteControls::Counter counter(settings, QFont());
    settings.set(EverydaySettings::stickyText, QString(280, u'x'));
    EXPECT_EQ(counter.text(), QStringLiteral("280/280"));

    StickyNoteWidget desktop(Palette::sceneStandIn(), false, settings);
    EXPECT_EQ(desktop.editButton(), nullptr);
}

TEST_F(StickyFixture, CardSizes)
{
    const StickyNoteCard empty(QString(), StickyNote::Paper::butter, StickyNote::Hand::handwritten);
    EXPECT_EQ(empty.cardSize(), QSizeF(244, 168));
    // The whole item is 20 larger than the card in both directions.
    EXPECT_EQ(empty.size(), QSizeF(264, 188));
    EXPECT_EQ(StickyNoteCard::placeholder(), QStringLiteral("Write a note in Settings > Widgets > Sticky note."));
    QString many;
    for (int i = 0; i < 20; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    const StickyNoteCard tall(many, StickyNote::Paper::sky, StickyNote::Hand::clean);
    // 168 is a least height: twenty lines make the card grow downwards while its width stays at
    // 244.
    EXPECT_GT(tall.cardSize().height(), 168);
    EXPECT_EQ(tall.cardSize().width(), 244);
}

TEST_F(StickyFixture, OpeningTheEditorPutsTheNoteOnTheDesktop)
{
    QStringList events;
    StickyNoteEditor editor(settings, prefs, [&events](const QString& name) { events.append(name); });
    prefs.set(WidgetKind::stickyNote, WidgetPlacement::off);
    editor.show();
    // Opening the editor moves a note that is off to a visible place, since it could otherwise be
    // edited without being seen. A placement already chosen, such as the notch below, is left as
    // it is.
    EXPECT_EQ(prefs.placement(WidgetKind::stickyNote), WidgetPlacement::always);
    ASSERT_NE(editor.window(), nullptr);
    QWidget* first = editor.window();
    prefs.set(WidgetKind::stickyNote, WidgetPlacement::notch);
    editor.show();
    EXPECT_EQ(prefs.placement(WidgetKind::stickyNote), WidgetPlacement::notch);
    EXPECT_EQ(editor.window(), first); // reused while open
    // The callback runs once per call of show(), including the second one, which reuses the open
    // window.
    EXPECT_EQ(events.size(), 2);
    first->close();
    // Deferred deletion normally waits for an event loop, which this test does not run, so it is
    // carried out by hand. After it the pointer held in first is dangling, which is why the new
    // window is compared with null and not with the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor.window(), nullptr);
    editor.show();
    EXPECT_NE(editor.window(), nullptr);
}

} // namespace
