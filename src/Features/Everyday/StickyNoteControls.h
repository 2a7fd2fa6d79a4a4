#pragma once

#include "Features/Everyday/StickyNote.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

class EverydaySettings;
class QButtonGroup;
class QPushButton;

// The controls the sticky note's options panel and editor window share, each
// bound to its key in the everyday settings and following changes made
// anywhere else at once.
namespace StickyNoteControls {

// A round paper swatch with a ring while the stored colour is exactly its own.
class Swatch : public QAbstractButton
{
    Q_OBJECT
public:
    Swatch(StickyNote::Paper paper, int side, QWidget* parent = nullptr);
    StickyNote::Paper paper() const { return m_paper; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StickyNote::Paper m_paper;
    int m_side;
    bool m_selected = false;
};

// The note's text: every change the user makes stores the first 280
// characters of it; a change that leaves the text as stored writes nothing,
// so opening or focusing the editor never cuts a longer note.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    NoteEditor(EverydaySettings& settings, QWidget* parent = nullptr);

private:
    void edited();
    void follow();

    EverydaySettings& m_settings;
    bool m_applying = false;
};

// "12/280", orange from 280 on.
class Counter : public QLabel
{
    Q_OBJECT
public:
    Counter(EverydaySettings& settings, const QFont& font, QWidget* parent = nullptr);
    void refresh();

private:
    EverydaySettings& m_settings;
};

// The seven swatches in a row, spacing apart.
QWidget* paperRow(EverydaySettings& settings, int side, int spacing, QWidget* parent = nullptr);
// The two hands as a segmented choice; no segment is marked while the stored
// hand is neither raw value.
QWidget* handPicker(EverydaySettings& settings, QWidget* parent = nullptr);

} // namespace StickyNoteControls
