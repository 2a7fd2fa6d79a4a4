/*
 * Provides the controls for editing a note: colour swatches, a hand picker, a text field and a
 * character counter. They share no state with each other; each writes to or reads from
 * EverydaySettings and updates itself when the changed signal names its key. Several views of the
 * same setting therefore stay in step. The text field also needs a guard flag, because putting
 * text in from code raises the same signal as typing.
 */
#include "Features/Everyday/StickyNoteControls.h"

#include "Features/Everyday/EverydaySettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace StickyNoteControls {

Swatch::Swatch(StickyNote::Paper paper, int side, QWidget* parent)
    : QAbstractButton(parent)
    , m_paper(paper)
    , m_side(side)
{
    setToolTip(StickyNote::paperTooltip(paper));
    setAccessibleName(StickyNote::paperTooltip(paper));
    setCursor(Qt::PointingHandCursor);
    // sizeHint() depends on m_side, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

void Swatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize Swatch::sizeHint() const
{
    // Room for the ring 3 points outside the swatch.
    return QSize(m_side + 8, m_side + 8);
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face starts 4 points in, leaving an equal border all round for the selection ring.
    const QRectF face(4, 4, m_side, m_side);
    const QColor primary = palette().color(QPalette::WindowText);
    painter.setBrush(StickyNote::fill(m_paper));
    QColor edge = primary;
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 0.5));
    painter.drawEllipse(face.adjusted(0.25, 0.25, -0.25, -0.25));
    if (m_selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The ring's centre line is 2 points outside the face and its pen is 2 wide, so it covers
        // 1 to 3 points out. With a side of 22 the stroke ends at 29 in a 30-point widget.
        painter.drawEllipse(face.adjusted(-3 + 1, -3 + 1, 3 - 1, 3 - 1));
    }
}

NoteEditor::NoteEditor(EverydaySettings& settings, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_settings(settings)
{
    setPlaceholderText(tr("Groceries, a reminder, a kind word to yourself"));
    // Tab moves on to the next control instead of entering a tab character in the note.
    setTabChangesFocus(true);
    m_applying = true;
    setPlainText(m_settings.value(EverydaySettings::stickyText));
    m_applying = false;
    // Connected once the stored text is in place, so loading it does not count as an edit.
    connect(this, &QPlainTextEdit::textChanged, this, &NoteEditor::edited);
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::stickyText.key)
            follow();
    });
}

void NoteEditor::edited()
{
    if (m_applying)
        return;
    const QString typed = toPlainText();
    // Text equal to the stored note is left alone, so a stored note above the limit is not cut
    // until someone really changes it.
    if (typed == m_settings.value(EverydaySettings::stickyText))
        return;
    const QString kept = StickyNote::limited(typed);
    if (kept != typed) {
        m_applying = true;
        // Replacing the whole text sends the cursor to the start, hence the move to the end. The
        // cut always takes the tail: a character typed in the middle of a full note stays, and the
        // last one goes.
        setPlainText(kept);
        moveCursor(QTextCursor::End);
        m_applying = false;
    }
    // Stored after the field has been trimmed, so when the change is reported back, follow() finds
    // equal text and stops.
    m_settings.set(EverydaySettings::stickyText, kept);
}

void NoteEditor::follow()
{
    const QString stored = m_settings.value(EverydaySettings::stickyText);
    // Without this test, each keystroke saved by edited() could come back and throw the cursor to
    // the end.
    if (stored == toPlainText())
        return;
    m_applying = true;
    setPlainText(stored);
    moveCursor(QTextCursor::End);
    m_applying = false;
}

Counter::Counter(EverydaySettings& settings, const QFont& font, QWidget* parent)
    : QLabel(parent)
    , m_settings(settings)
{
    setFont(font);
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::stickyText.key)
            refresh();
    });
    refresh();
}

void Counter::refresh()
{
    // Counts the stored note, not the field, so it shows what has been kept.
    const int count = StickyNote::characterCount(m_settings.value(EverydaySettings::stickyText));
    setText(QString::number(count) + u'/' + QString::number(StickyNote::kLimit));
    QPalette colours = palette();
    // The count turns orange at 280 itself, when no more fits, and stays so for a longer stored
    // note.
    colours.setColor(QPalette::WindowText,
        count >= StickyNote::kLimit ? QColor(255, 149, 0) : QApplication::palette().color(QPalette::PlaceholderText));
    setPalette(colours);
}

QWidget* paperRow(EverydaySettings& settings, int side, int spacing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each swatch carries 4 points of ring space on either side, so neighbouring faces are already
    // 8 apart. A spacing of 12 needs only 4 more; below 8 the faces stay 8 apart.
    layout->setSpacing(std::max(0, spacing - 8));
    QList<Swatch*> swatches;
    for (const StickyNote::Paper paper : StickyNote::papers()) {
        auto* swatch = new Swatch(paper, side, row);
        swatches.append(swatch);
        layout->addWidget(swatch);
        // The row is the context, so the connection ends with it. The settings are captured by
        // reference and must outlive the row.
        QObject::connect(swatch, &QAbstractButton::clicked, row,
            [&settings, paper] { settings.set(EverydaySettings::stickyColor, StickyNote::rawValue(paper)); });
    }
    // Copies the list because it runs long after this function returns. The pointers stay good
    // since the swatches are children of the row that owns the connection.
    const auto mark = [&settings, swatches] {
        const QString stored = settings.value(EverydaySettings::stickyColor);
        for (Swatch* swatch : swatches)
            swatch->setSelected(StickyNote::rawValue(swatch->paper()) == stored);
    };
    QObject::connect(&settings, &EverydaySettings::changed, row, [mark](const QString& key) {
        if (key == EverydaySettings::stickyColor.key)
            mark();
    });
    // Sets the first selection, before any change has been signalled.
    mark();
    return row;
}

QWidget* handPicker(EverydaySettings& settings, QWidget* parent)
{
    auto* picker = new QWidget(parent);
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QPushButton*> segments;
    for (const StickyNote::Hand hand : StickyNote::hands()) {
        auto* segment = new QPushButton(StickyNote::handLabel(hand), picker);
        segment->setCheckable(true);
        segment->setProperty("rawValue", StickyNote::rawValue(hand));
        segments.append(segment);
        layout->addWidget(segment);
        // Connected before mark() is, and slots run in the order of connection, so on a click
        // mark() already reads the new choice.
        QObject::connect(segment, &QPushButton::clicked, picker,
            [&settings, hand] { settings.set(EverydaySettings::stickyFont, StickyNote::rawValue(hand)); });
    }
    // Clicking the chosen segment would uncheck it, and this checks it again from the stored
    // value. setChecked() does not raise clicked, so marking cannot start another write.
    const auto mark = [&settings, segments] {
        const QString stored = settings.value(EverydaySettings::stickyFont);
        for (QPushButton* segment : segments)
            segment->setChecked(segment->property("rawValue").toString() == stored);
    };
    // Clicking re-checks a segment on its own; the stored value decides.
    for (QPushButton* segment : segments)
        QObject::connect(segment, &QPushButton::clicked, picker, mark);
    QObject::connect(&settings, &EverydaySettings::changed, picker, [mark](const QString& key) {
        if (key == EverydaySettings::stickyFont.key)
            mark();
    });
    mark();
    return picker;
}

} // namespace StickyNoteControls
